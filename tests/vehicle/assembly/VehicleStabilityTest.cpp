// Every wheeled catalogue vehicle, built from its default record on the flat ground, stands wide
// enough for its centre of mass: track / (2 x centre-of-mass height) of at least 1.1, as a road
// vehicle's static stability is; its inertia is that of its template's mass layout.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad {
namespace {

using test::VehicleWorld;

struct Stance {
    float trackM = std::numeric_limits<float>::max();  // the narrowest axle's, between contact points
    float massCentreHeightM = 0.0f;
};

// Wheel groups pair the wheels of an axle; the contact points are where the tyres meet y = 0.
Stance Measure(VehicleMain& v) {
    Stance s;
    eng::VehicleController* vc = v.vehicleController.Get();
    for (const auto& g : vc->wheelGroups) {
        const eng::WheelController* l = g.left.Get();
        const eng::WheelController* r = g.right.Get();
        if (!l || !r || !l->isGrounded || !r->isGrounded) continue;
        s.trackM = std::min(s.trackM, glm::length(l->hitPoint - r->hitPoint));
    }
    s.massCentreHeightM = v.rb->worldMassCentre().y;
    return s;
}

class WheeledCatalogueVehicle : public ::testing::TestWithParam<std::string> {};

TEST_P(WheeledCatalogueVehicle, StandsWideEnoughForItsCentreOfMass) {
    VehicleWorld world;
    VehicleMain* v = world.CreateDefault(GetParam());
    ASSERT_NE(v, nullptr);
    world.rt.RunFor(4.0);
    const Stance s = Measure(*v);
    ASSERT_LT(s.trackM, 10.0f) << "no axle with both wheels down";
    const float stability = s.trackM / (2.0f * s.massCentreHeightM);
    std::printf("%-16s track %.2f m, centre of mass %.2f m up: static stability %.2f\n", GetParam().c_str(), s.trackM,
                s.massCentreHeightM, stability);
    EXPECT_GE(stability, 1.1f) << "track " << s.trackM << " m, centre of mass " << s.massCentreHeightM << " m up";
    // The stand's fix-up recomputes the inertia after assembly: it comes from the template's mass
    // layout, not from the hollow chassis box.
    const eng::VehicleMassLayout& layout = v->vehicleController->massLayout;
    ASSERT_TRUE(layout.enabled);
    const eng::Vector3 r = layout.gyrationRadiiM;
    const eng::Vector3 expected = eng::Vector3(r.x * r.x, r.y * r.y, r.z * r.z) * v->rb->mass;
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(v->rb->inertiaTensor()[axis], expected[axis], expected[axis] * 0.01f) << "axis " << axis;
    // Each axle has its anti-roll bar: the springs alone let the body lean far in a hard turn.
    for (const auto& g : v->vehicleController->wheelGroups) EXPECT_GT(g.antiRollStiffness, 0.0f) << g.name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, WheeledCatalogueVehicle,
                         ::testing::Values("scout_4x4", "buggy_rwd", "crawler_proto", "hauler_6x6", "pickup_classic"));

}  // namespace
}  // namespace offroad
