#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::MakeTruck;

// Works like a touch-screen provider: requests are set by buttons and cleared after each frame.
class ButtonProvider : public VehicleInputProvider {
public:
    ButtonProvider() { Create(); }
    float throttle = 0.0f, brakes = 0.0f, steering = 0.0f, handbrake = 0.0f;
    bool shiftUp = false, shiftDown = false, trailer = false, flip = false;
    std::vector<std::string> asked;

    float Throttle() override { return asked.push_back("Throttle"), throttle; }
    float Brakes() override { return asked.push_back("Brakes"), brakes; }
    float Steering() override { return asked.push_back("Steering"), steering; }
    float Handbrake() override { return asked.push_back("Handbrake"), handbrake; }
    bool ShiftDown() override { return asked.push_back("ShiftDown"), shiftDown; }
    bool ShiftUp() override { return asked.push_back("ShiftUp"), shiftUp; }
    bool TrailerAttachDetach() override { return asked.push_back("TrailerAttachDetach"), trailer; }
    bool FlipOver() override { return asked.push_back("FlipOver"), flip; }
    void AfterFrame() { shiftUp = shiftDown = trailer = false; }
};

// One frame: poll, then the physics steps that fall in it, then the after-frame clear.
void Frame(PhysicsWorld& world, VehicleSimulation& v, ButtonProvider& p, int steps) {
    v.PollInput();
    for (int i = 0; i < steps; ++i) world.Step();
    p.AfterFrame();
}

TEST(InputProviderTest, QueriesAreAskedInSlotOrderOncePerPoll) {
    PhysicsWorld world;
    test::Truck t = MakeTruck(world);
    ButtonProvider p;
    t.vehicle->PollInput();
    const std::vector<std::string> order = {"Throttle", "Brakes", "Steering", "Handbrake", "ShiftDown", "ShiftUp",
                                            "TrailerAttachDetach", "FlipOver"};
    EXPECT_EQ(p.asked, order);
    world.Step();
    EXPECT_EQ(p.asked.size(), order.size());  // the physics step does not ask
}

TEST(InputProviderTest, OneShotRequestsSurviveUntilAStepHasReadThem) {
    // Steps per frame, frame by frame; a shift-up pressed in the first frame only.
    struct Case {
        std::vector<int> stepsPerFrame;
        int expectedGear;
    } cases[] = {
        {{1, 1, 1}, 2},  // ordinary frames
        {{0, 1, 1}, 2},  // the press lands in a frame without a physics step: not lost
        {{3, 1, 1}, 2},  // a frame with three steps: acted on once
        {{0, 0, 2}, 2},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::TruckOptions o;
        o.transmission = TransmissionType::Manual;
        test::Truck t = MakeTruck(world, o);
        VehicleSimulation& v = *t.vehicle;
        v.transmission.settings.shiftDurationS = 0.0f;
        v.input.RequestShiftInto(1);
        world.Step();
        ASSERT_EQ(v.transmission.Gear(), 1);
        ButtonProvider p;
        p.shiftUp = true;
        p.shiftUp = true;  // pressed twice in the frame: still one request
        for (int steps : c.stepsPerFrame) Frame(world, v, p, steps);
        EXPECT_EQ(v.transmission.Gear(), c.expectedGear);
        EXPECT_EQ(v.input.shiftUpRequests, 0);
    }
}

TEST(InputProviderTest, AxesAreHeldBetweenPollsAndClampedAndAutomaticInputCanBeOff) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    ButtonProvider p;
    p.throttle = 0.7f;
    p.steering = 1.2f * 1.5f;  // tilt steering arrives unclamped
    p.handbrake = 1.0f;
    v.PollInput();
    p.throttle = 0.0f;  // changed after the poll: the steps keep what was polled
    world.Step();
    world.Step();
    EXPECT_FLOAT_EQ(v.input.throttleInput, 0.7f);
    EXPECT_FLOAT_EQ(v.input.steeringInput, 1.0f);
    EXPECT_FLOAT_EQ(v.input.handbrakeInput, 1.0f);
    EXPECT_NEAR(t.fr->steerAngle, t.fr->settings.maxSteerAngleDeg * 0.04f * 160.0f / 35.0f, 0.01f);
    v.input.automaticInputFromProviders = false;
    v.input.throttleInput = 0.25f;
    p.throttle = 1.0f;
    v.PollInput();
    EXPECT_FLOAT_EQ(v.input.throttleInput, 0.25f);
}

TEST(InputProviderTest, EngineStartRequestStartsTheEngineAfterItsCrank) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::TruckOptions o;
    o.engineRunning = false;
    test::Truck t = MakeTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    world.Step();
    EXPECT_FALSE(v.engine.IsRunning());
    v.input.RequestEngineStart();
    world.Step();
    EXPECT_TRUE(v.engine.IsStarting());
    EXPECT_FALSE(v.input.engineStartRequest);
    for (int i = 0; i < 40; ++i) world.Step();  // 0.8 s, past the 0.6 s crank
    EXPECT_TRUE(v.engine.IsRunning());
    EXPECT_NEAR(v.engine.Rpm(), v.engine.settings.idleRpm, 150.0f);
    v.input.engineStartStopRequest = true;
    world.Step();
    EXPECT_FALSE(v.engine.IsRunning());
}

}  // namespace
}  // namespace eng
