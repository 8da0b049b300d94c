// The starter truck's automatic gearbox on a slope too steep and loose for it: stopped there with
// its unloaded wheels spinning, it keeps first gear (or comes back down to it) rather than shifting
// up on the spinning wheels' speed, as a gearbox that reads the truck's speed over the ground does.
#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/vehiclephysics/WheelController.h"
#include "tests/vehicle/GroundStrips.h"

namespace offroad {
namespace {

struct SlopeCase {
    const char* tag;
    float degrees;
};

class SpinningWheelShiftTest : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(SpinningWheelShiftTest, WheelsSpinningWhileTheTruckStandsOnTheSlopeNeverShiftItUp) {
    const SlopeCase slope = GetParam();
    test::VehicleWorld world;
    VehicleMain* v = world.CreateDefault("scout_4x4");
    ASSERT_NE(v, nullptr);
    eng::VehicleController* vc = v->vehicleController.Get();
    const float way = v->transform()->forward().z < 0.0f ? -1.0f : 1.0f;
    const float foot = 6.0f, grade = std::tan(slope.degrees * 3.14159265f / 180.0f);
    test::MakeStrip(slope.tag, 16.0f, 120.0f, 1.0f, [&](float, float z) { return std::max(0.0f, z * way - foot) * grade; });
    vc->input.automaticInputFromProviders = false;
    vc->engine.Start();
    world.rt.RunFor(1.0);
    const auto wheels = v->gameObject->FindComponentsBelow<eng::WheelController>();
    ASSERT_FALSE(wheels.empty());

    int spinningSteps = 0, worstGear = 0;
    const int steps = static_cast<int>(std::lround(20.0f / eng::Time::fixedStepSeconds));
    for (int i = 0; i < steps; ++i) {
        vc->input.throttleInput = 1.0f;
        world.rt.Step(eng::Time::fixedStepSeconds);
        const float ground = std::fabs(vc->Speed());
        int spinning = 0;
        for (const eng::WheelController* w : wheels)
            spinning += std::fabs(w->angularVelocity) * w->settings.radius > ground + 3.0f;
        // Standing, or creeping, with two wheels or more running 3 m/s faster than the truck.
        if (ground < 1.0f && spinning >= 2) {
            ++spinningSteps;
            worstGear = std::max(worstGear, vc->transmission.TargetGear());
        }
    }
    ASSERT_GT(spinningSteps, 50) << "the truck never stood with its wheels spinning on " << slope.tag;
    EXPECT_LE(worstGear, 1) << "on " << slope.tag << " at " << slope.degrees << " degrees";
}

INSTANTIATE_TEST_SUITE_P(TooSteepToClimb, SpinningWheelShiftTest,
                         ::testing::Values(SlopeCase{"MudSurface", 24.0f}, SlopeCase{"SandSurface", 32.0f},
                                           SlopeCase{"GrassSurface", 36.0f}),
                         [](const ::testing::TestParamInfo<SlopeCase>& info) {
                             return std::string(info.param.tag) + std::to_string(static_cast<int>(info.param.degrees));
                         });

}  // namespace
}  // namespace offroad
