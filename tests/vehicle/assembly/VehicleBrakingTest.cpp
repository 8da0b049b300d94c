// Full foot brake from 60 km/h with the tyres each wheeled catalogue vehicle is sold on: on dry
// tarmac within a road vehicle's 17-24 m (a heavy truck, whose brakes carry less per tonne, a
// little more), and longer on dirt and longer again on grass.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"
#include "tests/vehicle/GroundStrips.h"

namespace offroad {
namespace {

using test::VehicleWorld;

// Metres from 60 km/h to rest on a flat strip of that tag, or -1 if it never got going or stopped.
float BrakingFrom60(const std::string& vehicle, const char* tag) {
    VehicleWorld world;
    test::MakeStrip(tag, 20.0f, 900.0f, 4.0f, [](float, float) { return 0.0f; });
    VehicleMain* v = world.CreateDefault(vehicle);
    if (!v) return -1.0f;
    eng::VehicleController* vc = &test::TakeTheWheel(*v);
    const float dt = eng::Time::fixedStepSeconds;
    bool braking = false;
    eng::Vector3 from{0.0f};
    for (float t = 0.0f; t < 90.0f; t += dt) {
        if (!braking && vc->Speed() >= 60.0f / 3.6f) braking = true, from = v->transform()->position();
        if (!braking) test::ShiftUpNearTheLimit(*vc);
        vc->input.throttleInput = braking ? 0.0f : 1.0f;
        vc->input.brakeInput = braking ? 1.0f : 0.0f;
        world.rt.Step(dt);
        if (braking && vc->Speed() < 0.1f) {
            eng::Vector3 d = v->transform()->position() - from;
            d.y = 0.0f;
            return glm::length(d);
        }
    }
    return -1.0f;
}

struct Braking {
    std::string vehicle;
    float tarmacLowM, tarmacHighM;
};

class BrakingFromSixty : public ::testing::TestWithParam<Braking> {};

TEST_P(BrakingFromSixty, StopsWithinItsDistanceOnTarmacAndLongerOnDirtAndGrass) {
    const Braking& c = GetParam();
    const float road = BrakingFrom60(c.vehicle, "RoadSurface");
    const float dirt = BrakingFrom60(c.vehicle, "DirtSurface");
    const float grass = BrakingFrom60(c.vehicle, "GrassSurface");
    std::printf("%-16s from 60 km/h: tarmac %.1f m, dirt %.1f m, grass %.1f m\n", c.vehicle.c_str(), road, dirt, grass);
    ASSERT_GT(road, 0.0f) << c.vehicle << " never reached 60 km/h or never stopped";
    EXPECT_GE(road, c.tarmacLowM) << c.vehicle;
    EXPECT_LE(road, c.tarmacHighM) << c.vehicle;
    EXPECT_GT(dirt, road * 1.15f) << c.vehicle << ": dirt " << dirt << " m, tarmac " << road << " m";
    EXPECT_GT(grass, dirt) << c.vehicle << ": grass " << grass << " m, dirt " << dirt << " m";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BrakingFromSixty,
                         ::testing::Values(Braking{"scout_4x4", 17.0f, 24.0f}, Braking{"pickup_classic", 17.0f, 24.0f},
                                           Braking{"buggy_rwd", 17.0f, 24.0f}, Braking{"crawler_proto", 17.0f, 24.0f},
                                           Braking{"hauler_6x6", 17.0f, 30.0f}),
                         [](const ::testing::TestParamInfo<Braking>& info) { return info.param.vehicle; });

}  // namespace
}  // namespace offroad
