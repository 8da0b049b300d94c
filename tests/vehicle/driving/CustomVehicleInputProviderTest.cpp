/*
 * Exercises the component that turns on-screen controls, tilt and keys into driving input. The
 * controls and keys write values into the provider, the gas knob is read in physics steps, and the
 * vehicle polls the provider for the result. Shift and trailer requests are one-shot: they stay
 * until a poll has seen them or a short wait has passed, so several tests depend on exactly how
 * many frames run. The later tests bind a vehicle to check that a shift request arrives once and
 * that steering by buttons weakens with speed.
 */
#include "vehicle/driving/CustomVehicleInputProvider.h"

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiTypes.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/driving/SteeringBySpeed.h"

namespace offroad {
namespace {

using Steering = CustomVehicleInputProvider::SteeringType;

// A canvas with a gas knob, its label, a steering wheel and the provider. Types are registered
// before components of them are attached, and the input is cleared at both ends because its state
// is shared by all tests in the process.
struct ProviderFixture {
    ProviderFixture() {
        test::RegisterAllTypes();
        eng::ui::RegisterUiTypes();
        eng::Input::Install();
        eng::Input::Clear();
        root = eng::GameObject::Create("Controls");
        auto* c = root->AttachComponent<eng::ui::Canvas>();
        c->screenSizeOverride = c->designSize * 2.0f;  // a canvas scaled by 2
        eng::GameObject* knob = eng::GameObject::Create("GasKnob", root->transform());
        knobRect = eng::ui::AddRectTransform(knob);
        label = eng::GameObject::Create("GasLevel", root->transform())->AttachComponent<eng::ui::Text>();
        wheel = eng::GameObject::Create("Wheel", root->transform())->AttachComponent<eng::ui::SteeringWheel>();
        provider = root->AttachComponent<CustomVehicleInputProvider>();
        // The knob and label are bound before the first step, so the provider has them when it
        // starts.
        provider->uiGasSliderPedal = knobRect;
        provider->uiThrottleLevel = label;
        rt.Step();
    }
    // Keys or tilt left by one test would otherwise reach the next.
    ~ProviderFixture() { eng::Input::Clear(); }

    // A drag of the knob by dy screen pixels, as the pointer routing delivers it.
    void Drag(float dy) {
        eng::ui::PointerEvent e;
        e.delta = eng::Vector2(0.0f, dy);
        knobRect->gameObject->FindComponent<eng::ui::PointerEvents>()->OnDrag(e);
    }

    // Declared first, so the runtime is there before the constructor body creates objects and is
    // the last member destroyed.
    eng::HeadlessRuntime rt;
    eng::GameObject* root = nullptr;
    eng::ui::RectTransform* knobRect = nullptr;
    eng::ui::Text* label = nullptr;
    eng::ui::SteeringWheel* wheel = nullptr;
    CustomVehicleInputProvider* provider = nullptr;
};

TEST(CustomVehicleInputProviderTest, AnswersEachQueryFromItsValues) {
    ProviderFixture f;
    auto* p = f.provider;
    p->SetThrottle(0.6f);
    p->SetBrakes(0.3f);
    p->SetHandrabe(1.0f);
    p->SetSteering(-0.4f);
    p->SetFlipOver(true);
    EXPECT_FLOAT_EQ(p->Throttle(), 0.6f);
    EXPECT_FLOAT_EQ(p->Brakes(), 0.3f);
    EXPECT_FLOAT_EQ(p->Handbrake(), 1.0f);
    EXPECT_FLOAT_EQ(p->Steering(), -0.4f);
    EXPECT_TRUE(p->FlipOver());
    // The one-shot requests read false until they are made, unlike the values above, which simply
    // answer what was set.
    EXPECT_FALSE(p->ShiftUp());
    EXPECT_FALSE(p->ShiftDown());
    EXPECT_FALSE(p->TrailerAttachDetach());
    p->SetShiftUp();
    p->SetShiftDown();
    p->SetTrailerAttach();
    EXPECT_TRUE(p->ShiftUp());
    EXPECT_TRUE(p->ShiftDown());
    EXPECT_TRUE(p->TrailerAttachDetach());
    // What the game leaves to the base stays neutral.
    EXPECT_FALSE(p->EngineStartStop());
    // An empty optional says that no gear is asked for, which differs from asking for gear 0.
    EXPECT_FALSE(p->ShiftInto().has_value());
    EXPECT_TRUE(p->IsCreated());
}

TEST(CustomVehicleInputProviderTest, SteeringComesFromItsSource) {
    struct Case {
        const char* what;
        Steering type;
        bool wheelSet;
        float wheelAngle;  // of a wheel with a 200 degree range
        float tiltX;
        float stored;
        float expected;
    } cases[] = {
        {"buttons answer the stored value", Steering::Button, true, 100.0f, 0.8f, -0.3f, -0.3f},
        {"the wheel's clamped value", Steering::SteeringWheel, true, 100.0f, 0.0f, -0.3f, 0.5f},
        {"the wheel at its stop", Steering::SteeringWheel, true, -250.0f, 0.0f, 0.0f, -1.0f},
        {"no wheel set: the stored value", Steering::SteeringWheel, false, 100.0f, 0.0f, 0.7f, 0.7f},
        {"tilt times 1.5, unclamped", Steering::Accelerometer, true, 100.0f, 0.8f, 0.0f, 1.2f},
        {"tilt to the left", Steering::Accelerometer, false, 0.0f, -0.2f, 0.9f, -0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProviderFixture f;
        // Queued before the step, so that the tilt is current when the steering is asked for.
        eng::Input::QueueAcceleration(eng::Vector3(c.tiltX, 0.0f, 0.0f));
        f.rt.Step();
        // The angle is divided by the 200 degree range and clamped: 100 gives 0.5, and -250 stops
        // at -1. Tilt has no such stop: 0.8 * 1.5 = 1.2.
        f.wheel->SetAngle(c.wheelAngle);
        f.provider->steeringInputType = c.type;
        // With the wheel chosen but none set, the provider must answer its stored value and not
        // follow a null handle.
        f.provider->steeringWheel = c.wheelSet ? f.wheel : nullptr;
        f.provider->SetSteering(c.stored);
        EXPECT_NEAR(f.provider->Steering(), c.expected, 1e-5f);
        // The answer is kept: switching back to buttons answers what the last source left.
        f.provider->steeringInputType = Steering::Button;
        EXPECT_NEAR(f.provider->Steering(), c.expected, 1e-5f);
    }
}

TEST(CustomVehicleInputProviderTest, GasSliderSetsTheThrottleAndItsLabelWithinItsTravel) {
    struct Case {
        std::vector<float> drags;  // screen pixels, on a canvas scaled by 2
        float knobY;
        float throttle;
        const char* label;
    } cases[] = {
        {{}, 0.0f, 0.0f, "0%"},
        {{300.0f}, 150.0f, 0.5f, "50%"},
        {{200.0f, 100.0f, 300.0f}, 300.0f, 1.0f, "100%"},
        {{1000.0f}, 300.0f, 1.0f, "100%"},
        {{100.0f, -400.0f}, 0.0f, 0.0f, "0%"},
        {{20.0f}, 10.0f, 10.0f / 300.0f, "3%"},
    };
    for (const Case& c : cases) {
        ProviderFixture f;
        // The slider works only with a vehicle bound; a bare controller is enough for that.
        auto* vehicle = eng::GameObject::Create("Vehicle")->AttachComponent<eng::VehicleController>();
        f.provider->vehicleController = vehicle;
        f.provider->useGasSlider = true;
        // Screen pixels are halved by the canvas scale and the knob is held within 0..300. So 1000
        // pixels would be 500 and stops at 300, while 20 pixels give 10, a throttle of 0.033 and
        // the label "3%".
        for (float d : c.drags) f.Drag(d);
        f.rt.RunFor(0.05);  // physics steps read the knob
        EXPECT_FLOAT_EQ(f.knobRect->anchorOffset.y, c.knobY);
        EXPECT_EQ(f.provider->gasSliderPos, eng::Vector2(0.0f, c.knobY));
        EXPECT_NEAR(f.provider->Throttle(), c.throttle, 1e-5f);
        EXPECT_EQ(f.label->text, c.label);
        // Letting go puts the knob back at once, but the throttle follows only when the next
        // physics steps read it.
        f.provider->OnGasSliderUp({});
        EXPECT_EQ(f.knobRect->anchorOffset, eng::Vector2(0.0f));
        f.rt.RunFor(0.05);
        EXPECT_FLOAT_EQ(f.provider->Throttle(), 0.0f);
    }
}

TEST(CustomVehicleInputProviderTest, WithoutTheSliderOrAVehicleOnlySetThrottleCounts) {
    // Each pass lacks one of the two conditions: first the slider is off with a vehicle bound,
    // then it is on with none.
    for (bool sliderOn : {false, true}) {
        ProviderFixture f;
        f.provider->useGasSlider = sliderOn;  // with the slider on but no vehicle bound
        f.provider->vehicleController = sliderOn ? nullptr
                                                 : eng::GameObject::Create("V")->AttachComponent<eng::VehicleController>();
        // If the drag counted, its 200 canvas units would give a throttle of about 0.67 and a
        // label, and overwrite the 0.25 set next.
        f.Drag(400.0f);
        f.provider->SetThrottle(0.25f);
        f.rt.RunFor(0.1);
        EXPECT_FLOAT_EQ(f.provider->Throttle(), 0.25f);
        EXPECT_EQ(f.label->text, "");
    }
}

TEST(CustomVehicleInputProviderTest, OneShotRequestsLastOneFrameAndFlipOverIsHeld) {
    ProviderFixture f;
    auto* p = f.provider;
    p->SetShiftUp();
    p->SetShiftUp();  // twice in one frame: one request
    p->SetTrailerAttach();
    p->SetFlipOver(true);
    EXPECT_TRUE(p->ShiftUp());  // a poll sees them this frame
    EXPECT_TRUE(p->TrailerAttachDetach());
    f.rt.Step();
    // The fields are read directly because calling ShiftUp() counts as a poll and would change how
    // long a request lives.
    EXPECT_FALSE(p->shift_up);
    EXPECT_FALSE(p->trailer_attach);
    EXPECT_TRUE(p->flip_over);
    // Unseen, a request waits one more frame for a poll, then goes.
    p->SetShiftDown();
    // No poll comes between these two steps, so the request outlives the first and is dropped by
    // the second.
    f.rt.Step();
    EXPECT_TRUE(p->shift_down);
    f.rt.Step();
    EXPECT_FALSE(p->shift_down);
}

// Requests the shift after the vehicles' poll of the frame, as a control updated after them does.
class LateShifter : public eng::Component {
    ENG_COMPONENT(LateShifter)
    eng::Handle<CustomVehicleInputProvider> provider;
    // Set by the test for one request. It is cleared after each update, so a request is made only
    // once, and it does not linger if there is no provider.
    bool fire = false;
    void Update() override {
        if (fire && provider.Get()) provider->SetShiftUp();
        fire = false;
    }
};

TEST(CustomVehicleInputProviderTest, ShiftRequestsReachTheVehicleOnceWhateverTheFrames) {
    test::VehicleWorld w;
    eng::ui::RegisterUiTypes();
    VehicleMain* v = w.Create(w.Item("scout_4x4"), test::VehicleWorld::CopyOfDefault(*w.Item("scout_4x4")));
    ASSERT_TRUE(v);
    eng::VehicleController* vc = v->vehicleController.Get();
    ASSERT_TRUE(vc);
    // In manual the gearbox does not pick gears by itself, so each change of the target gear comes
    // from a request.
    vc->transmission.settings.type = eng::TransmissionType::Manual;
    // With no shift duration the first gear is engaged at once.
    vc->transmission.settings.shiftDurationS = 0.0f;
    vc->transmission.ShiftInto(1);
    w.rt.RunFor(0.1);
    ASSERT_EQ(vc->transmission.Gear(), 1);
    auto* provider = eng::GameObject::Create("Controls")->AttachComponent<CustomVehicleInputProvider>();
    // Attached after the vehicle and the provider exist, so that its update follows the vehicle's
    // poll.
    auto* shifter = eng::GameObject::Create("Shifter")->AttachComponent<LateShifter>();
    shifter->provider = provider;
    w.rt.Step();

    // Pressed in a frame without a physics step (time stands still): latched, acted on once by
    // the next step.
    provider->SetShiftUp();
    // The scale is global, so it is put back right after the single frame that needs it.
    eng::Time::timeScale = 0.0f;
    w.rt.Step();
    eng::Time::timeScale = 1.0f;
    EXPECT_FALSE(provider->shift_up);
    // The poll has turned the request into a count on the vehicle, but the gear waits for a
    // physics step.
    EXPECT_EQ(vc->input.shiftUpRequests, 1);
    EXPECT_EQ(vc->transmission.TargetGear(), 1);
    // Three frames but one request: the target goes from 1 to 2 and no further.
    w.rt.Frames(3);
    EXPECT_EQ(vc->transmission.TargetGear(), 2);

    // Requested after the poll of its frame: the next frame's poll sees it.
    shifter->fire = true;
    // The request is made in the first of these frames, polled in the second, and the rest leave
    // time for a physics step.
    w.rt.Frames(4);
    EXPECT_EQ(vc->transmission.TargetGear(), 3);
    // The count is used up, so nothing is left to shift again later.
    EXPECT_EQ(vc->input.shiftUpRequests, 0);
}

TEST(CustomVehicleInputProviderTest, KeysStandInForTheControls) {
    ProviderFixture f;
    auto* p = f.provider;
    // One step for each change, because a queued key takes effect in the frame that follows.
    auto key = [&](const char* name, bool down) {
        eng::Input::QueueKey(name, down);
        f.rt.Step();
    };
    key("w", true);
    EXPECT_FLOAT_EQ(p->throttle, 1.0f);
    key("w", false);
    EXPECT_FLOAT_EQ(p->throttle, 0.0f);
    key("down", true);
    EXPECT_FLOAT_EQ(p->brakes, 1.0f);
    key("down", false);
    key("a", true);
    EXPECT_FLOAT_EQ(p->steering, -1.0f);
    // Opposite keys cancel out while both are held, and releasing one leaves the other in force:
    // -1, then 0, then 1.
    key("right", true);
    EXPECT_FLOAT_EQ(p->steering, 0.0f);
    key("a", false);
    EXPECT_FLOAT_EQ(p->steering, 1.0f);
    key("right", false);
    EXPECT_FLOAT_EQ(p->steering, 0.0f);
    key("space", true);
    EXPECT_FLOAT_EQ(p->handbrake, 1.0f);
    key("space", false);
    // Held keys do not hold against an on-screen pedal.
    key("up", true);
    // The key is still down, yet the later set wins and survives the next frame. The keys must
    // therefore act when they change and not write their value each frame.
    p->SetThrottle(0.4f);
    f.rt.Step();
    EXPECT_FLOAT_EQ(p->throttle, 0.4f);
    key("up", false);
    key("f", true);
    EXPECT_TRUE(p->flip_over);
    key("f", false);
    EXPECT_FALSE(p->flip_over);
    eng::Input::QueueKey("e", true);
    f.rt.Step();
    EXPECT_TRUE(p->shift_up);  // unseen yet: kept for a poll
    eng::Input::QueueKey("q", true);
    eng::Input::QueueKey("t", true);
    f.rt.Step();
    // Two requests made in one frame are kept apart, so neither replaces the other.
    EXPECT_TRUE(p->shift_down);
    EXPECT_TRUE(p->trailer_attach);
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

// A bare body that coasts at a set speed with no ground under it.
eng::VehicleController* CoastingVehicle(eng::HeadlessRuntime& rt, float speedMps) {
    eng::GameObject* go = eng::GameObject::Create("Coaster");
    auto* rb = go->AttachComponent<eng::Rigidbody>();
    rb->mass = 1000.0f;
    // Gravity, air drag and driver input are all switched off, so that nothing changes the speed
    // the test asks for.
    rb->gravityOn = false;
    go->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(2.0f, 1.0f, 4.0f);
    auto* vc = go->AttachComponent<eng::VehicleController>();
    vc->settings.aeroDragNsPerM2 = 0.0f;
    vc->input.automaticInputFromProviders = false;
    // The first step lets the new components start before the velocity is set, and the short one
    // after it lets the controller see that speed.
    rt.Step();
    rb->SetVelocity(eng::Vector3(0.0f, 0.0f, speedMps));
    rt.Step(0.02);
    return vc;
}

TEST(CustomVehicleInputProviderTest, KeysAndButtonsAskForLessLockAtSpeedTheWheelAndTiltDoNot) {
    // The bounds apply to the signed answer, so for a left turn atMost is the weaker lock: between
    // -0.34 and -0.2.
    struct Case {
        const char* name;
        Steering type;
        float kmh;
        float stored;
        float atMost, atLeast;
    };
    const Case cases[] = {
        {"keys at rest: the full lock", Steering::Button, 0.0f, 1.0f, 1.0f, 1.0f},
        {"keys at 30 km/h", Steering::Button, 30.0f, 1.0f, 0.75f, 0.5f},
        {"keys at 60 km/h: a third of the lock or less", Steering::Button, 60.0f, -1.0f, -0.2f, -0.34f},
        {"keys at 90 km/h", Steering::Button, 90.0f, 1.0f, 0.2f, 0.05f},
        {"the wheel at 60 km/h: as turned", Steering::SteeringWheel, 60.0f, 0.0f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProviderFixture f;
        // The table is in km/h and the body moves in m/s: 60 / 3.6 is about 16.7.
        f.provider->vehicleController = CoastingVehicle(f.rt, c.kmh / 3.6f);
        f.provider->steeringWheel = f.wheel;
        // Half of the wheel's range, so the wheel case must answer 0.5 at 60 km/h although its
        // stored value is 0. The button cases ignore this angle.
        f.wheel->SetAngle(100.0f);
        f.provider->steeringInputType = c.type;
        f.provider->SetSteering(c.stored);
        const float asked = f.provider->Steering();
        EXPECT_LE(asked, c.atMost + 1e-4f);
        EXPECT_GE(asked, c.atLeast - 1e-4f);
        // The stored value, what the on-screen controls show, is left as it was set.
        if (c.type == Steering::Button) EXPECT_EQ(f.provider->steering, c.stored);
    }
}

TEST(CustomVehicleInputProviderTest, SteeringBySpeedKeepsTheSignAndAZeroHalfSpeedTurnsItOff) {
    // The arguments are the steering, the speed and the speed at which half the lock remains: at
    // 11 of 11 a full turn becomes 0.5. At rest, or with a half speed of zero, the steering passes
    // through unchanged, so the zero must not end up as a divisor.
    EXPECT_FLOAT_EQ(SteeringBySpeed(1.0f, 11.0f, 11.0f), 0.5f);
    EXPECT_FLOAT_EQ(SteeringBySpeed(-1.0f, 11.0f, 11.0f), -0.5f);
    EXPECT_FLOAT_EQ(SteeringBySpeed(0.7f, 30.0f, 0.0f), 0.7f);
    EXPECT_FLOAT_EQ(SteeringBySpeed(0.7f, 0.0f, 11.0f), 0.7f);
}

}  // namespace
}  // namespace offroad
