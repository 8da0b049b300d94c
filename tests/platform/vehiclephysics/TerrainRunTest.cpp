#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

#include <cstring>

namespace eng {
namespace {

using test::MakeTruck;
using test::Simulate;

// Depends on position alone and stays within 5.5 m of zero, so each run gets the same ground.
float Hills(float x, float z) {
    return 4.0f * std::sin(x * 0.035f) * std::cos(z * 0.028f) + 1.5f * std::sin(x * 0.11f + z * 0.07f);
}

struct RunTrace {
    std::vector<Vector3> positions;  // once a second
    Vector3 finalPosition{0.0f};
    Quaternion finalRotation{1, 0, 0, 0};
    float finalRpm = 0.0f;
    bool allFinite = true;
    // Starts far above any real clearance so that the first step replaces it.
    float worstClearance = 1e9f;  // lowest chassis-origin height above the ground under it, m
};

// Nothing outlives the call except the returned trace, so a difference between two calls can only
// come from the simulation itself.
RunTrace DriveOverHills() {
    PhysicsWorld world;
    auto hf = test::Terrain(97, 4.0f, Hills);
    test::AddTerrain(world, hf);
    // 97 samples 4 m apart span 96 cells, or 384 m, so half is 192. The map is centred on the
    // world's origin while heights are looked up from its corner, hence half is added to x and z
    // in each lookup.
    const float half = 96.0f * 4.0f * 0.5f;
    test::TruckOptions o;
    o.position = Vector3(0.0f, Hills(half, half) + 1.5f, 0.0f);
    test::Truck t = MakeTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    for (WheelSimulation* w : v.Wheels()) {
        w->settings.scanResolutionForward = 5;
        w->settings.scanResolutionSide = 3;
    }
    RunTrace trace;
    Simulate(world, v, 60.0f, [&](VehicleSimulation& c, float time) {
        // A scripted driver: throttle with lifts, weaving, a stop and a reverse, keeping to the map.
        const Vector3 p = t.body->Position();
        // Measured from +z like the truck's own heading, so the two angles can be subtracted.
        const float toCentre = std::atan2(-p.x, -p.z);
        const Vector3 f = t.body->LocalToWorldDirection(Vector3(0, 0, 1));
        const float heading = std::atan2(f.x, f.z);
        // Wraps the difference so the truck turns the shorter way: from a heading of 170 degrees
        // to -170 the raw difference is -340, which becomes 20.
        const float err = std::remainder(toCentre - heading, 2.0f * Scalar::PI);
        const bool farOut = glm::length(Vector2(p.x, p.z)) > 120.0f;
        // Past 120 m from the centre the driver steers back, with full lock from an error of 0.5
        // rad, which leaves 72 m to the nearest edge. Inside that it weaves with a period of about
        // 9 s.
        c.input.steeringInput = farOut ? Scalar::Clamp(2.0f * err, -1.0f, 1.0f) : 0.6f * std::sin(time * 0.7f);
        // Full throttle for 7 s of every 9, then a lift to 0.3. The stop from 40 to 44 s overrides
        // this and applies the brake instead.
        c.input.throttleInput = (time > 40.0f && time < 44.0f) ? 0.0f : (std::fmod(time, 9.0f) < 7.0f ? 1.0f : 0.3f);
        c.input.brakeInput = (time > 40.0f && time < 44.0f) ? 1.0f : 0.0f;
        const Vector3 q = t.body->Position();
        // Checked throughout the run, since a bad value could be gone again by the end.
        for (float k : {q.x, q.y, q.z, c.engine.Rpm(), c.Speed()})
            if (!std::isfinite(k)) trace.allFinite = false;
        for (WheelSimulation* w : c.Wheels())
            if (!std::isfinite(w->angularVelocity) || !std::isfinite(w->visualPosition.y)) trace.allFinite = false;
        const float ground = hf->HeightAt(q.x + half, q.z + half);
        trace.worstClearance = std::min(trace.worstClearance, q.y - ground);
        if (std::fmod(time, 1.0f) < 0.01f) trace.positions.push_back(q);
    });
    trace.finalPosition = t.body->Position();
    trace.finalRotation = t.body->Rotation();
    trace.finalRpm = v.engine.Rpm();
    return trace;
}

TEST(TerrainRunTest, SixtySecondsOverHillsStayFiniteOnTheGroundAndRepeatExactly) {
    const RunTrace a = DriveOverHills();
    const RunTrace b = DriveOverHills();
    EXPECT_TRUE(a.allFinite);
    // The body origin sits at the chassis floor: it may dip a little into a hollow, never through.
    EXPECT_GT(a.worstClearance, -0.6f);
    ASSERT_GE(a.positions.size(), 59u);
    float travelled = 0.0f;
    // Sums the straight lines between one-second samples, so weaving makes the result slightly
    // less than the path really driven.
    for (size_t i = 1; i < a.positions.size(); ++i) travelled += Vec3::Distance(a.positions[i], a.positions[i - 1]);
    EXPECT_GT(travelled, 200.0f);
    // Same inputs, same world: the very same bits.
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (size_t i = 0; i < a.positions.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.positions[i], &b.positions[i], sizeof(Vector3)), 0) << i;
    // Comparing bytes is stricter than comparing values: even 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(&a.finalRotation, &b.finalRotation, sizeof(Quaternion)), 0);
    EXPECT_EQ(a.finalRpm, b.finalRpm);
}

TEST(TerrainRunTest, BrokenSettingsGiveNoNaN) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    // Each wheel gets a different bad value and the drivetrain several more. They are written
    // after the truck is built, so the stepping code has to cope with them, not just the setup.
    t.fl->settings.radius = 0.0f;
    t.fr->settings.springMaxLength = 0.0f;
    t.rl->settings.massKg = NAN;
    t.rr->settings.springMaxForce = INFINITY;
    v.transmission.settings.finalRatio = 0.0f;
    v.transmission.settings.gearing.forwardRatios = {0.0f, NAN, 1.0f};
    v.transferCase.settings.highRatio = 0.0f;
    v.engine.settings.maxRpm = 0.0f;
    v.input.steeringInput = NAN;
    Simulate(world, v, 5.0f, [](VehicleSimulation& c, float) { c.input.throttleInput = 1.0f; });
    const Vector3 p = t.body->Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    for (WheelSimulation* w : v.Wheels()) {
        // The wheels are checked as well as the body, because a bad value may stay in one wheel's
        // state without reaching the chassis.
        EXPECT_TRUE(std::isfinite(w->angularVelocity));
        EXPECT_TRUE(std::isfinite(w->forwardSlip));
        EXPECT_TRUE(std::isfinite(w->visualPosition.x));
    }
    EXPECT_TRUE(std::isfinite(v.engine.Rpm()));
}

TEST(TerrainRunTest, RemovingAWheelControllerLeavesTheRestWorking) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    Simulate(world, v, 1.0f);
    v.RemoveWheel(t.fl);
    EXPECT_EQ(v.Wheels().size(), 3u);
    EXPECT_EQ(v.FindWheelGroup("front")->left, nullptr);
    EXPECT_EQ(v.FindWheelGroup("front")->right, t.fr);
    EXPECT_EQ(v.IndexOf(t.rr), 2);
    // Removing one twice, or one it never had, changes nothing.
    v.RemoveWheel(nullptr);
    EXPECT_EQ(v.Wheels().size(), 3u);
    // The wheel left alone on its axle hangs in the air: open differentials would send all the
    // drive to it, so they are locked for the drive.
    for (Differential& d : v.Differentials()) d.settings.type = DifferentialType::Locked;
    Simulate(world, v, 2.0f, [](VehicleSimulation& c, float) { c.input.throttleInput = 1.0f; });
    EXPECT_TRUE(std::isfinite(t.body->Position().z));
    // Three wheels and a chassis corner: it rests on at least two of them and still drives.
    int grounded = 0;
    for (WheelSimulation* w : v.Wheels()) grounded += w->isGrounded ? 1 : 0;
    EXPECT_GE(grounded, 2);
    EXPECT_GT(t.body->Position().z, 0.5f);
}

}  // namespace
}  // namespace eng
