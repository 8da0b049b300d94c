// Mud slows a truck hard without stopping it like a wall: the starter truck entering mud at
// 40 km/h on full throttle keeps above 10 km/h, and with its differentials locked it drives
// through a 30 m patch from a standstill before it.
#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"
#include "platform/vehiclephysics/Differential.h"
#include "tests/vehicle/GroundStrips.h"

namespace offroad {
namespace {

constexpr float kKmh = 1.0f / 3.6f;

struct MudRun {
    test::VehicleWorld world;
    VehicleMain* vehicle = nullptr;
    eng::VehicleController* vc = nullptr;
    eng::Vector3 forward{0.0f};

    // The starter truck, stock, on a 1.2 km strip of road.
    bool Start() {
        test::MakeStrip("RoadSurface", 20.0f, 600.0f, 4.0f, [](float, float) { return 0.0f; });
        world.rt.Step(eng::Time::fixedStepSeconds);
        vehicle = world.CreateDefault("scout_4x4");
        if (!vehicle) return false;
        vc = vehicle->vehicleController.Get();
        vc->input.automaticInputFromProviders = false;
        vc->engine.Start();
        world.rt.RunFor(1.0);
        vc->transmission.ShiftInto(1);
        forward = vehicle->transform()->forward();
        forward.y = 0.0f;
        forward = glm::normalize(forward);
        return true;
    }
    // Metres along the way it faced at the start.
    float Along() const { return glm::dot(vehicle->transform()->position(), forward); }
    float SpeedKmh() const { return vc->Speed() / kKmh; }
    bool AnyWheelInMud() const {
        for (auto* w : vc->PowertrainWheels())
            if (w->isGrounded && w->ActiveFrictionPresetName() == "MudTireFrictionPreset") return true;
        return false;
    }
    // Mud across the strip from `from` to `to` metres ahead of the start.
    void LayMud(float from, float to) {
        test::MakePatch("MudSurface", 20.0f, forward.z * from, forward.z * to);
        world.rt.Step(eng::Time::fixedStepSeconds);
    }
    void Step(float throttle) {
        vc->input.throttleInput = throttle;
        world.rt.Step(eng::Time::fixedStepSeconds);
    }
};

TEST(MudDriveTest, EnteringMudAtFortyTheStarterTruckSlowsHardButKeepsAboveTenForThreeSeconds) {
    MudRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_GT(std::fabs(run.forward.z), 0.99f) << "it stands along the strip";
    // Up to 40 km/h on the road, then mud from there on.
    float guard = 0.0f;
    while (run.SpeedKmh() < 40.0f && guard < 30.0f) {
        run.Step(1.0f);
        guard += eng::Time::fixedStepSeconds;
    }
    ASSERT_GE(run.SpeedKmh(), 40.0f) << "the truck reaches 40 km/h on the road";
    const float at = run.Along();
    run.LayMud(at + 4.0f, at + 200.0f);
    while (!run.AnyWheelInMud() && guard < 40.0f) {
        run.Step(1.0f);
        guard += eng::Time::fixedStepSeconds;
    }
    ASSERT_TRUE(run.AnyWheelInMud());
    const float entry = run.SpeedKmh();
    EXPECT_GT(entry, 36.0f) << "it enters the mud at about 40 km/h";
    float slowest = entry, after1s = 0.0f;
    const int steps = static_cast<int>(std::lround(3.0f / eng::Time::fixedStepSeconds));
    for (int i = 1; i <= steps; ++i) {
        run.Step(1.0f);
        slowest = std::min(slowest, run.SpeedKmh());
        if (i * eng::Time::fixedStepSeconds <= 1.0f) after1s = run.SpeedKmh();
    }
    std::printf("into mud at %.1f km/h: %.1f km/h after 1 s, %.1f after 3 s, slowest %.1f\n", entry, after1s, run.SpeedKmh(), slowest);
    EXPECT_GT(slowest, 10.0f) << "no wall: the slowest over 3 s in the mud";
    EXPECT_LT(after1s, entry - 8.0f) << "the mud takes speed off hard within a second";
    EXPECT_LT(run.SpeedKmh(), 30.0f) << "after 3 s it drives at a mud pace";
    EXPECT_GT(run.vehicle->dirtLevel, 0.0f) << "the mud tick ran";
}

TEST(MudDriveTest, WithItsDifferentialsLockedTheStarterTruckDrivesThroughAThirtyMetrePatchFromAStandstill) {
    MudRun run;
    ASSERT_TRUE(run.Start());
    for (auto& d : run.vc->differentials) d.type = eng::DifferentialType::Locked;
    const float start = run.Along();
    run.LayMud(start + 6.0f, start + 36.0f);
    bool reachedMud = false;
    float t = 0.0f;
    // Through when the whole truck is past the far edge: its centre 3 m beyond it.
    while (run.Along() < start + 39.0f && t < 30.0f) {
        run.Step(1.0f);
        reachedMud = reachedMud || run.AnyWheelInMud();
        t += eng::Time::fixedStepSeconds;
    }
    EXPECT_TRUE(reachedMud);
    EXPECT_GE(run.Along(), start + 39.0f) << "stuck after " << t << " s, " << run.Along() - start << " m";
    std::printf("through 30 m of mud from a standstill, differentials locked: %.1f s\n", t);
    EXPECT_LT(t, 20.0f) << "through the patch";
}

}  // namespace
}  // namespace offroad
