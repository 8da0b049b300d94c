/*
 * Checks how drive and braking reach the ground on a wheeled truck: differentials and traction
 * control on a road that is half ice, torque split between the axles, the handbrake on a slope,
 * and the friction preset chosen under each wheel. Every run builds a fresh world and truck and
 * lets it settle before measuring. The split-road tests share one helper that returns a few
 * figures per run, and they compare runs with each other, not with absolute values.
 */
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::MakeTruck;
using test::Simulate;

// Left half of the road is ice, the right half dry.
void AddSplitRoad(PhysicsWorld& world) {
    // The slab is 1 m thick and centred at y = -0.5, so its top lies at y = 0. The ice covers x
    // from -20 to 0 and its dry copy x from 0 to 20, which puts the seam under the truck's
    // centreline.
    ColliderDesc ice = ColliderDesc::Box(Vector3(20.0f, 1.0f, 400.0f));
    ice.localPosition = Vector3(-10.0f, -0.5f, 0.0f);
    ice.tag = "IceSurface";
    world.CreateCollider(ice);
    ColliderDesc dry = ice;
    dry.localPosition = Vector3(10.0f, -0.5f, 0.0f);
    dry.tag = "Road";
    world.CreateCollider(dry);
}

struct SplitResult {
    float distance = 0.0f;       // m travelled in the run
    float iceSpin = 0.0f;        // mean rad/s of the two ice wheels at the end
    float drySpin = 0.0f;        // same for the dry wheels
    float meanIceSlip = 0.0f;    // mean |forward slip| of the ice wheels over the run
};

// Every differential gets the same type and stiffness, since one left open would change how torque
// is shared between the wheels. The truck then runs at full throttle for 5 s with its left wheels
// on ice.
SplitResult DriveOnSplitRoad(DifferentialType type, bool tcs) {
    PhysicsWorld world;
    AddSplitRoad(world);
    test::Truck t = MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    for (Differential& d : v.Differentials()) {
        d.settings.type = type;
        d.settings.stiffness = 1.0f;
    }
    v.tractionControl.enabled = tcs;
    Simulate(world, v, 1.0f);
    // These two checks confirm the setup: if both sides had the same grip, the comparisons between
    // runs would mean nothing.
    EXPECT_EQ(t.fl->ActiveFrictionPresetName(), "IceTireFrictionPreset");
    EXPECT_EQ(t.fr->ActiveFrictionPresetName(), "DefaultTireFrictionPreset");
    const float start = t.body->Position().z;
    SplitResult r;
    int samples = 0;
    Simulate(world, v, 5.0f, [&](VehicleSimulation& c, float) {
        c.input.throttleInput = 1.0f;
        r.meanIceSlip += std::fabs(t.fl->forwardSlip) + std::fabs(t.rl->forwardSlip);
        // Two wheels are added per step, so dividing by this count gives the mean slip of one
        // wheel. Absolute values keep slips of opposite sign from cancelling.
        samples += 2;
    });
    r.meanIceSlip /= static_cast<float>(samples);
    r.distance = t.body->Position().z - start;
    r.iceSpin = 0.5f * (t.fl->angularVelocity + t.rl->angularVelocity);
    r.drySpin = 0.5f * (t.fr->angularVelocity + t.rr->angularVelocity);
    return r;
}

TEST(TractionTest, LockedDifferentialsMoveTheTruckWhereOpenOnesSpinTheIcyWheels) {
    const SplitResult open = DriveOnSplitRoad(DifferentialType::Open, false);
    const SplitResult locked = DriveOnSplitRoad(DifferentialType::Locked, false);
    const SplitResult limited = DriveOnSplitRoad(DifferentialType::LimitedSlip, false);
    // An open differential lets the wheel with less grip run away, and the dry wheel then gets
    // little torque.
    EXPECT_GT(open.iceSpin, 2.0f * open.drySpin);
    EXPECT_GT(locked.distance, 2.0f * open.distance);
    // The tolerance is 5 % of the dry spin plus 0.1 rad/s, so at 20 rad/s the sides may differ by
    // 1.1. The fixed part keeps the check usable at low spin.
    EXPECT_NEAR(locked.iceSpin, locked.drySpin, 0.05f * std::fabs(locked.drySpin) + 0.1f);
    EXPECT_GT(limited.distance, 1.5f * open.distance);
    EXPECT_LT(locked.meanIceSlip, open.meanIceSlip);
}

TEST(TractionTest, TractionControlLowersTheSlipOfTheIcyWheels) {
    // Both runs use open differentials, the case where the icy wheels spin most freely, so that
    // traction control alone makes the difference.
    const SplitResult without = DriveOnSplitRoad(DifferentialType::Open, false);
    const SplitResult with = DriveOnSplitRoad(DifferentialType::Open, true);
    EXPECT_LT(with.meanIceSlip, 0.6f * without.meanIceSlip);
    EXPECT_GT(with.distance, without.distance);
}

// A split of 1 sends all the torque to the rear axle, 0 all to the front, and 0.5 drives both.
TEST(TractionTest, TorqueSplitByNameSendsDriveToOneAxle) {
    struct Case {
        float split;
        bool frontDriven, rearDriven;
    } cases[] = {{1.0f, false, true}, {0.0f, true, false}, {0.5f, true, true}};
    for (const Case& c : cases) {
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::Truck t = MakeTruck(world);
        VehicleSimulation& v = *t.vehicle;
        // This has to stop the test on failure, because the result is dereferenced just below.
        ASSERT_NE(v.FindDifferential("center"), nullptr);
        EXPECT_EQ(v.FindDifferential("bogus"), nullptr);
        v.FindDifferential("center")->settings.torqueSplit = c.split;
        Simulate(world, v, 0.5f);
        float front = 0.0f, rear = 0.0f;
        Simulate(world, v, 1.5f, [&](VehicleSimulation& car, float) {
            car.input.throttleInput = 1.0f;
            // The peak over the run is kept, so moments without drive do not hide that an axle is
            // driven. The 10 Nm threshold below ignores small leftovers.
            front = std::max(front, t.fl->motorTorque + t.fr->motorTorque);
            rear = std::max(rear, t.rl->motorTorque + t.rr->motorTorque);
        });
        EXPECT_EQ(front > 10.0f, c.frontDriven) << c.split;
        EXPECT_EQ(rear > 10.0f, c.rearDriven) << c.split;
        // An axle with no share must drop out of the list altogether: two wheels for a split of 0
        // or 1, four for 0.5.
        EXPECT_EQ(v.PowertrainWheels().size(), static_cast<size_t>((c.frontDriven ? 2 : 0) + (c.rearDriven ? 2 : 0)));
        EXPECT_GT(t.body->Position().z, 1.0f);
    }
}

// A stopped truck with the handbrake on must not creep, whichever way it faces on the slope.
TEST(TractionTest, HandbrakeHoldsOnAFifteenDegreeSlopeWithoutCreeping) {
    const float slope = std::tan(15.0f * Scalar::Deg2Rad);
    for (float heading : {0.0f, 180.0f, 90.0f, -90.0f, 45.0f}) {
        PhysicsWorld world;
        // Rises along +z.
        test::AddTerrain(world, test::Terrain(33, 4.0f, [slope](float, float z) { return z * slope; }));
        test::TruckOptions o;
        o.rotation = Quat::Euler(-15.0f, heading, 0.0f);
        // World z = 0 is 64 m from the grid's edge, where the ground is 64 * 0.268 = 17.1 m high;
        // the truck starts 1 m above that.
        o.position = Vector3(0.0f, 64.0f * slope + 1.0f, 0.0f);
        // With the engine off, no drive torque can help hold the truck or push it along.
        o.engineRunning = false;
        test::Truck t = MakeTruck(world, o);
        VehicleSimulation& v = *t.vehicle;
        v.input.handbrakeInput = 1.0f;
        Simulate(world, v, 4.0f);
        // Taken after 4 s, so the drop onto the slope and the settling of the springs do not count
        // as creep.
        const Vector3 held = t.body->Position();
        Simulate(world, v, 20.0f);
        const Vector3 moved = t.body->Position() - held;
        // 2 cm in 20 s is a mean of 1 mm/s, so even a slow, steady slide fails here.
        EXPECT_LT(glm::length(moved), 0.02f) << "heading " << heading << " moved " << moved.x << "," << moved.z;
        EXPECT_LT(v.Speed(), 0.005f) << heading;
        for (WheelSimulation* w : v.Wheels()) EXPECT_TRUE(w->isGrounded) << heading;
    }
}

// The preset can be chosen by the collider's tag or by its material's name: the second case has no
// useful tag and is found through "Mud" alone. The last case matches neither kind of special
// surface and gets the default.
TEST(TractionTest, WheelOverMudReportsTheMudPresetByName) {
    struct Case {
        std::string tag, material, expected;
    } cases[] = {
        {"MudSurface", "", "MudTireFrictionPreset"},
        {"Untagged", "Mud", "MudTireFrictionPreset"},
        {"WaterSurface", "", "WaterTireFrictionPreset"},
        {"Road", "Asphalt", "DefaultTireFrictionPreset"},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        test::AddFlatGround(world);
        ColliderDesc patch = ColliderDesc::Box(Vector3(1.0f, 0.1f, 1.0f));
        // The patch covers x from -1.35 to -0.35 and z from 0.95 to 1.95, and its top is at y =
        // 0.05.
        patch.localPosition = Vector3(-0.85f, 0.0f, 1.45f);  // under the front-left wheel only
        patch.tag = c.tag;
        if (!c.material.empty()) patch.material = std::make_shared<PhysicsMaterial>(PhysicsMaterial{c.material, 0.5f, 0.0f});
        world.CreateCollider(patch);
        test::Truck t = MakeTruck(world);
        Simulate(world, *t.vehicle, 1.0f);
        ASSERT_TRUE(t.fl->isGrounded);
        EXPECT_EQ(t.fl->ActiveFrictionPresetName(), c.expected) << c.tag << "/" << c.material;
        // A missing collider becomes an empty string, so the check fails with a message instead of
        // crashing.
        EXPECT_EQ(t.fl->hitCollider ? t.fl->hitCollider->Tag() : "", c.tag);
        // The other front wheel stands on the plain ground, which shows that the preset is chosen
        // for each wheel and not for the whole truck.
        EXPECT_EQ(t.fr->ActiveFrictionPresetName(), "DefaultTireFrictionPreset");
    }
}

}  // namespace
}  // namespace eng
