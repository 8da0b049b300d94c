// A suspension pair, once set up, is known to its axle's wheel group and gives the group's wheels
// its knuckles: remote wheels read both to tilt with a solid axle and to steer.
#include "tests/vehicle/runninggear/SuspensionFixture.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {
namespace {

class PairBinding : public ::testing::TestWithParam<const char*> {};

TEST_P(PairBinding, EveryWheelGroupHoldsItsPairAndItsWheelsThePairsKnuckles) {
    test::VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, GetParam(), nullptr, 0.2);
    ASSERT_NE(v, nullptr);
    int groups = 0;
    for (const auto& axle : v->drivetrainVehicle->axles) {
        const SuspensionsVehicle* set = axle.suspensionsVehicle.Get();
        ASSERT_NE(set, nullptr);
        for (const auto& g : axle.wheelGroups) {
            ++groups;
            const auto* pair = dynamic_cast<const Suspensions*>(g.suspensions.Get());
            ASSERT_NE(pair, nullptr) << "group of axle " << g.axleIdx;
            EXPECT_EQ(pair->suspensionsVehicle.Get(), set) << "the pair of this axle's own set";
            ASSERT_TRUE(pair->wheelVehicleL);
            EXPECT_EQ(pair->wheelVehicleL->gameObject, g.wheelVehicle_left->gameObject);
            EXPECT_EQ(g.wheelVehicle_left->knuckleBone.Get(), pair->knuckleL.Get());
            EXPECT_EQ(g.wheelVehicle_right->knuckleBone.Get(), pair->knuckleR.Get());
        }
    }
    EXPECT_GT(groups, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PairBinding,
                         ::testing::Values("scout_4x4", "buggy_rwd", "hauler_6x6", "crawler_proto", "pickup_classic"));

// The set with knuckles hands them on; the shaft of a pair whose group names a joint ends there.
TEST(PairBinding, KnucklesReachTheWheelsAndTheShaftEndMovesToTheGroupsJoint) {
    test::VehicleWorld world;
    auto item = world.Item("scout_4x4");
    ASSERT_NE(item, nullptr);
    auto c = world.Start(item, test::VehicleWorld::CopyOfDefault(*item));
    // The pairs set themselves up 0.05 s after they are installed; the joint is there before.
    eng::GameObject* joint = nullptr;
    ASSERT_TRUE(world.rt.RunUntil([&] {
        auto* dv = eng::GameObject::Find("Scout") ? eng::GameObject::Find("Scout")->FindComponentBelow<DrivetrainVehicle>(true) : nullptr;
        if (!dv || !dv->axles[1].suspensionsVehicle) return false;
        joint = eng::GameObject::Create("ShaftJoint", dv->transform());
        joint->transform()->SetLocalPosition(eng::Vector3(0.1f, 0.5f, -0.9f));
        dv->axles[1].wheelGroups[0].shaftJoint = joint->transform();
        return true;
    }, 5.0));
    ASSERT_TRUE(world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 10.0));
    VehicleMain* v = c->task.Result();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(world.rt.RunUntil([&] { return test::AllPairsReady(v); }, 3.0));
    int knuckled = 0;
    for (const auto& axle : v->drivetrainVehicle->axles)
        for (const auto& g : axle.wheelGroups)
            if (g.wheelVehicle_left->knuckleBone) ++knuckled;
    EXPECT_GT(knuckled, 0) << "one of the scout's sets has knuckles";
    const auto* rear = dynamic_cast<const Suspensions*>(v->drivetrainVehicle->axles[1].wheelGroups[0].suspensions.Get());
    ASSERT_NE(rear, nullptr);
    ASSERT_TRUE(rear->transmissionShaftEnd);
    // The joint is 0.6 m from where the set's shaft ends; the axle's rig carries the end a few
    // centimetres with the settling axle after it moved there.
    EXPECT_LT(glm::distance(rear->transmissionShaftEnd->position(), joint->transform()->position()), 0.1f);
}

}  // namespace
}  // namespace offroad
