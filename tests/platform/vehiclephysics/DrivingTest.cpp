/*
 * Drives a truck over flat ground or a long runway and checks what the powertrain and steering
 * make of held pedals, gear requests and steering. Each case builds its own physics world and
 * truck, so no state passes between cases. Inputs are written from a callback that runs as the
 * simulation advances, and the same callback records peaks, samples or sums that the checks
 * afterwards compare. The bounds are mostly wide physical limits rather than exact figures, so
 * moderate tuning of the truck should not break them.
 */
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::MakeTruck;
using test::Simulate;

TEST(DrivingTest, FullThrottleAcceleratesShiftsUpAndSettlesAtATopSpeed) {
    PhysicsWorld world;
    test::AddRunway(world);
    test::TruckOptions o;
    // Forward is +z, so starting far back leaves the run ahead of the truck: a minute at 30 m/s
    // covers 1800 m and ends near z = 350.
    o.position = Vector3(0.0f, 0.6f, -1450.0f);
    test::Truck t = MakeTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    Simulate(world, v, 2.0f);  // settle on the springs
    EXPECT_LT(v.Speed(), 0.05f);
    int highestGear = 0;
    std::vector<float> speeds;
    Simulate(world, v, 60.0f, [&](VehicleSimulation& c, float time) {
        c.input.throttleInput = 1.0f;
        highestGear = std::max(highestGear, c.transmission.Gear());
        // The window of 0.01 s is shorter than a 0.02 s physics step, so each multiple of 5 s
        // gives at most one sample.
        if (std::fmod(time, 5.0f) < 0.01f) speeds.push_back(c.ForwardVelocity());
    });
    // Only the first six samples must keep rising, by more than 0.5 m/s each; later ones flatten
    // out as the truck nears its top speed.
    for (size_t i = 1; i < 6; ++i) EXPECT_GT(speeds[i], speeds[i - 1] + 0.5f) << i;
    EXPECT_GE(highestGear, 4);
    EXPECT_GT(v.ForwardVelocity(), 20.0f);
    EXPECT_LT(v.ForwardVelocity(), 50.0f);
    EXPECT_LT(std::fabs(speeds.back() - speeds[speeds.size() - 2]), 1.0f);  // settled
    EXPECT_LT(std::fabs(t.body->Position().x), 2.0f);                         // kept straight
    // Braking from top speed stops it (and then, still held, the automatic selects reverse).
    const float top = v.ForwardVelocity();
    // A negative time means the truck has not stopped yet.
    float stopTime = -1.0f;
    Simulate(world, v, 10.0f, [&](VehicleSimulation& c, float time) {
        c.input.throttleInput = 0.0f;
        c.input.brakeInput = 1.0f;
        // The velocity is signed, so it stays below 0.05 once the truck rolls backwards too.
        // Testing stopTime first makes this branch run once, at the moment of stopping, while the
        // gear is not yet reverse.
        if (stopTime < 0.0f && c.ForwardVelocity() < 0.05f) {
            stopTime = time;
            EXPECT_TRUE(c.input.brakesEngaged);
            EXPECT_GE(c.transmission.Gear(), 0);
        }
    });
    ASSERT_GT(stopTime, 0.0f);
    // At most what 0.6 g of deceleration needs, at least what 1.2 g would.
    EXPECT_LT(stopTime, top / (0.6f * 9.81f));
    // Stopping takes speed divided by deceleration. From 30 m/s that is about 5.1 s at 0.6 g and
    // about 2.5 s at 1.2 g, so the result must fall between the two.
    EXPECT_GT(stopTime, top / (1.2f * 9.81f));
    EXPECT_LT(v.transmission.Gear(), 0);
}

TEST(DrivingTest, ReverseGoesBackwards) {
    struct Case {
        TransmissionType type;
        bool holdBrake;  // the automatic reverses on the brake pedal; the manual is put in reverse
    } cases[] = {{TransmissionType::Automatic, true}, {TransmissionType::AutomaticSequential, true},
                 {TransmissionType::Manual, false}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::TruckOptions o;
        o.transmission = c.type;
        test::Truck t = MakeTruck(world, o);
        VehicleSimulation& v = *t.vehicle;
        Simulate(world, v, 1.0f);
        // The manual needs one explicit request before the throttle is applied. The automatics get
        // none and must find reverse from the held brake alone.
        if (!c.holdBrake) v.input.RequestShiftInto(-1);
        Simulate(world, v, 6.0f, [&](VehicleSimulation& car, float) {
            if (c.holdBrake) car.input.brakeInput = 1.0f;
            else car.input.throttleInput = 1.0f;
        });
        EXPECT_EQ(v.transmission.Gear(), -1) << static_cast<int>(c.type);
        EXPECT_EQ(v.transmission.GearName(), "R");
        // Forward velocity is measured along the truck, so reversing makes it negative; the truck
        // faces +z, so its z position falls as well.
        EXPECT_LT(v.ForwardVelocity(), -3.0f) << static_cast<int>(c.type);
        EXPECT_LT(t.body->Position().z, -5.0f) << static_cast<int>(c.type);
        EXPECT_LT(v.engine.Rpm(), v.engine.settings.maxRpm);
    }
}

TEST(DrivingTest, LowRangeGivesMoreWheelTorqueAndALowerTopSpeed) {
    struct Result {
        float wheelTorqueAt3000 = 0.0f;  // summed over the driven wheels, fourth gear held
        float topSpeed = 0.0f;
    };
    // Runs the same truck twice for one range: a manual held in fourth yields the torque at a
    // known engine speed, and an automatic, free to use its gears, yields the top speed.
    auto drive = [](bool low) {
        Result r;
        for (TransmissionType type : {TransmissionType::Manual, TransmissionType::Automatic}) {
            PhysicsWorld world;
            test::AddRunway(world);
            test::TruckOptions o;
            o.position = Vector3(0.0f, 0.6f, -1450.0f);
            o.transmission = type;
            test::Truck t = MakeTruck(world, o);
            VehicleSimulation& v = *t.vehicle;
            v.transferCase.lowRange = low;
            Simulate(world, v, 1.0f);
            if (type == TransmissionType::Manual) v.input.RequestShiftInto(4);
            Simulate(world, v, type == TransmissionType::Manual ? 30.0f : 40.0f, [&](VehicleSimulation& c, float) {
                c.input.throttleInput = 1.0f;
                if (type == TransmissionType::Automatic) {
                    r.topSpeed = std::max(r.topSpeed, c.ForwardVelocity());
                    return;
                }
                // Torque counts only with the clutch fully engaged and the engine between 2850 and
                // 3150 rpm. Slip or a different engine speed would change the torque for reasons
                // other than the transfer case.
                if (c.clutch.Engagement() < 1.0f || std::fabs(c.engine.Rpm() - 3000.0f) > 150.0f) return;
                float sum = 0.0f;
                for (WheelSimulation* w : c.PowertrainWheels()) sum += w->motorTorque;
                // The largest sum inside the window is kept, so the result does not depend on
                // which step happens to hit 3000 rpm.
                r.wheelTorqueAt3000 = std::max(r.wheelTorqueAt3000, sum);
            });
        }
        return r;
    };
    const Result high = drive(false), low = drive(true);
    // The torque stays 0 if a run never passes through the rpm window, so this must hold before
    // the division below means anything.
    ASSERT_GT(high.wheelTorqueAt3000, 500.0f);
    // The low ratio is 2.6: the same engine torque arrives multiplied by it.
    EXPECT_NEAR(low.wheelTorqueAt3000 / high.wheelTorqueAt3000, 2.6f, 0.3f);
    EXPECT_LT(low.topSpeed, 0.75f * high.topSpeed);
    EXPECT_GT(low.topSpeed, 5.0f);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(DrivingTest, SteeringRightTurnsRightAndTheDriverFeelsIt) {
    for (float steer : {1.0f, -1.0f}) {
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::Truck t = test::MakeTruck(world);
        VehicleSimulation& v = *t.vehicle;
        test::Simulate(world, v, 1.0f);
        float sideAcceleration = 0.0f, yawDeg = 0.0f;  // positive yaw turns the nose to the right
        test::Simulate(world, v, 6.0f, [&](VehicleSimulation& c, float time) {
            c.input.throttleInput = 0.5f;
            // The wheels stay straight for the first 2 s so the truck has some speed before it
            // turns.
            c.input.steeringInput = time > 2.0f ? steer : 0.0f;
            // The first 2 s of the turn are left out so that the turn-in does not count. Only the
            // sign of the sum is used, not its size.
            if (time > 4.0f) sideAcceleration += c.LocalAcceleration().x;
            // Adds up yaw rate times step length: 0.5 rad/s over 0.02 s adds about 0.57 degrees.
            // The sum is never wrapped, so more than a full turn still counts as such.
            yawDeg += t.body->AngularVelocity().y * world.FixedStepSeconds() * Scalar::Rad2Deg;
        });
        // Multiplying by the steering sign lets one check serve both directions: a yaw of -100
        // with steer -1 gives 100.
        EXPECT_GT(yawDeg * steer, 90.0f) << steer;
        EXPECT_LT(std::fabs(yawDeg), 720.0f);
        EXPECT_GT(sideAcceleration * steer, 0.0f) << steer;  // pushed towards the inside of the turn
        // The inner wheel takes the full angle, the outer one less (pointing round the same centre).
        WheelSimulation* inner = steer > 0.0f ? t.fr : t.fl;
        WheelSimulation* outer = steer > 0.0f ? t.fl : t.fr;
        EXPECT_NEAR(inner->steerAngle, steer * 35.0f, 1e-3f);
        EXPECT_LT(std::fabs(outer->steerAngle), 30.0f);
        EXPECT_GT(std::fabs(outer->steerAngle), 20.0f);
        EXPECT_EQ(t.rl->steerAngle, 0.0f);  // the rear group has no steer coefficient
    }
}

TEST(DrivingTest, ContinuouslyVariableAndExternalGearboxes) {
    {
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::TruckOptions o;
        o.transmission = TransmissionType::ContinuouslyVariable;
        test::Truck t = test::MakeTruck(world, o);
        VehicleSimulation& v = *t.vehicle;
        test::Simulate(world, v, 1.0f);
        float firstRatio = 0.0f;
        test::Simulate(world, v, 12.0f, [&](VehicleSimulation& c, float time) {
            c.input.throttleInput = 1.0f;
            // Zero stands for not recorded yet, so the ratio is taken once, just after the first
            // second of throttle.
            if (firstRatio == 0.0f && time > 1.0f) firstRatio = c.transmission.CvtRatio();
        });
        EXPECT_EQ(v.transmission.GearName(), "D");
        EXPECT_GT(v.ForwardVelocity(), 12.0f);
        // The ratio runs from the lowest gear's towards the highest gear's as speed builds.
        EXPECT_LT(v.transmission.CvtRatio(), firstRatio);
        // Both ends of the ratio range, 0.8 and 3.8, get a small allowance for rounding.
        EXPECT_GE(v.transmission.CvtRatio(), 0.8f - 1e-3f);
        EXPECT_LE(firstRatio, 3.8f + 1e-3f);
    }
    {
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::TruckOptions o;
        o.transmission = TransmissionType::External;
        test::Truck t = test::MakeTruck(world, o);
        VehicleSimulation& v = *t.vehicle;
        test::Simulate(world, v, 2.0f, [](VehicleSimulation& c, float) { c.input.throttleInput = 1.0f; });
        EXPECT_EQ(v.transmission.Gear(), 0);  // nothing shifts on its own
        EXPECT_LT(v.Speed(), 0.1f);
        // The gear is set on the transmission itself rather than through an input request, as
        // outside code driving this type would do. The same throttle that left the truck standing
        // in neutral now moves it.
        v.transmission.ShiftInto(2);
        test::Simulate(world, v, 4.0f, [](VehicleSimulation& c, float) { c.input.throttleInput = 1.0f; });
        EXPECT_EQ(v.transmission.Gear(), 2);
        EXPECT_GT(v.ForwardVelocity(), 3.0f);
    }
}

}  // namespace
}  // namespace eng
