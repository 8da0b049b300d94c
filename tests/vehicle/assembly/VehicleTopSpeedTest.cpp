// Top speed at full throttle on flat ground, from each template's air drag and frontal area: a
// pickup reaches what a real one of its power does, a heavy truck far less.
#include <algorithm>

#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad {
namespace {

using test::VehicleWorld;

struct TopSpeed {
    std::string vehicle;
    float lowKmh, highKmh;
};

class FullThrottleOnTheFlat : public ::testing::TestWithParam<TopSpeed> {};

TEST_P(FullThrottleOnTheFlat, ReachesItsTopSpeed) {
    const TopSpeed c = GetParam();
    VehicleWorld world;
    test::MakeWideGround();
    VehicleMain* v = world.CreateDefault(c.vehicle);
    ASSERT_NE(v, nullptr);
    eng::VehicleController* vc = &test::TakeTheWheel(*v);
    vc->input.throttleInput = 1.0f;
    // Two minutes flat out covers the ground's 2 km from the middle only below 60 m/s.
    float top = 0.0f;
    world.rt.RunUntil([&] {
        test::ShiftUpNearTheLimit(*vc);
        top = std::max(top, vc->Speed() * 3.6f);
        return std::fabs(v->transform()->position().z) > 1900.0f;
    }, 120.0);
    EXPECT_GE(top, c.lowKmh);
    EXPECT_LE(top, c.highKmh);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FullThrottleOnTheFlat,
                         ::testing::Values(TopSpeed{"pickup_classic", 160.0f, 175.0f}, TopSpeed{"hauler_6x6", 60.0f, 125.0f}),
                         [](const ::testing::TestParamInfo<TopSpeed>& info) { return info.param.vehicle; });

}  // namespace
}  // namespace offroad
