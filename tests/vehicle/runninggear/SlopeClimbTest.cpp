// The starter truck as it is sold climbs a 20° slope of grass from the flat before it; its tyres'
// grip acts on the grass preset, so the same slope is harder on a surface that grips less. In low
// range with its differentials locked it climbs 30° of dirt.
#include <cmath>

#include "platform/core/Time.h"
#include "platform/vehiclephysics/Differential.h"
#include "tests/vehicle/GroundStrips.h"

namespace offroad {
namespace {

struct Climb {
    float risen = 0.0f;   // m the truck rose
    float worstBack = 0.0f;  // m it rolled back at most, along the way
    bool upright = true;
};

// From rest 12 m before the foot of a slope of that angle and tag, full throttle for 25 s; stock,
// or in low range with every differential locked.
Climb ClimbSlope(const char* tag, float degrees, bool lowRangeLocked = false) {
    test::VehicleWorld world;
    VehicleMain* v = world.CreateDefault("scout_4x4");
    EXPECT_NE(v, nullptr);
    if (!v) return {};
    eng::VehicleController* vc = v->vehicleController.Get();
    const float way = v->transform()->forward().z < 0.0f ? -1.0f : 1.0f;
    const float foot = 12.0f, grade = std::tan(degrees * 3.14159265f / 180.0f);
    test::MakeStrip(tag, 16.0f, 120.0f, 1.0f,
                    [&](float, float z) { return std::max(0.0f, z * way - foot) * grade; });
    vc->input.automaticInputFromProviders = false;
    if (lowRangeLocked) {
        vc->transferCase.lowRange = true;
        for (auto& d : vc->differentials) d.type = eng::DifferentialType::Locked;
    }
    vc->engine.Start();
    world.rt.RunFor(1.0);
    vc->transmission.ShiftInto(1);
    const eng::Vector3 start = v->transform()->position();
    Climb c;
    float best = 0.0f;
    const int steps = static_cast<int>(std::lround(25.0f / eng::Time::fixedStepSeconds));
    for (int i = 0; i < steps; ++i) {
        vc->input.throttleInput = 1.0f;
        world.rt.Step(eng::Time::fixedStepSeconds);
        const float along = (v->transform()->position().z - start.z) * way;
        best = std::max(best, along);
        c.worstBack = std::max(c.worstBack, best - along);
        if (v->transform()->up().y < 0.5f) c.upright = false;
        if (v->transform()->position().y - start.y > 14.0f) break;  // well up the slope
    }
    c.risen = v->transform()->position().y - start.y;
    return c;
}

TEST(SlopeClimbTest, TheStockStarterTruckClimbsTwentyDegreesOfGrass) {
    const Climb c = ClimbSlope("GrassSurface", 20.0f);
    EXPECT_TRUE(c.upright);
    EXPECT_GT(c.risen, 12.0f) << "rose " << c.risen << " m on the slope";
    EXPECT_LT(c.worstBack, 1.0f) << "it never slid back down";
}

TEST(SlopeClimbTest, InLowRangeWithItsDifferentialsLockedTheStarterTruckClimbsThirtyDegreesOfDirt) {
    const Climb c = ClimbSlope("DirtSurface", 30.0f, true);
    EXPECT_TRUE(c.upright);
    EXPECT_GT(c.risen, 12.0f) << "rose " << c.risen << " m on the slope";
    EXPECT_LT(c.worstBack, 1.0f) << "it never slid back down";
}

TEST(SlopeClimbTest, OnSandThatGripsLessAndRollsHeavierTheSameTruckGetsLessFarUpASteeperSlope) {
    const Climb grass = ClimbSlope("GrassSurface", 26.0f);
    const Climb sand = ClimbSlope("SandSurface", 26.0f);
    EXPECT_LT(sand.risen, grass.risen) << "sand " << sand.risen << " m, grass " << grass.risen << " m";
}

}  // namespace
}  // namespace offroad
