/*
 * Checks that upgrades, drive modes and recovery reach the physics of a live vehicle. Most tests
 * build a scout from a private catalogue entry, call one of the vehicle's methods and read the
 * result back from its vehicle controller or rigid body. Mass and flip recovery run over tables of
 * cases, while the pivot test also needs time to pass, because the move is a tween. Creation can
 * fail, so each test asserts the vehicle before using it.
 */
#include <cmath>

#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/parts/UpgradesList.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"

namespace offroad {
namespace {

using test::VehicleWorld;
using Stage = VehicleUpgrades::Engine::Stage;

// A scout whose catalogue entry is its own copy, so that its numbers can be set.
struct OwnScout {
    // Declared first, so the world exists before the constructor body creates the vehicle in it
    // and is destroyed after the other members.
    VehicleWorld world;
    std::shared_ptr<VehicleItem> item;
    VehicleMain* v = nullptr;
    explicit OwnScout(float power = 110.0f, float weight = 1650.0f) {
        item = std::make_shared<VehicleItem>(*world.Item("scout_4x4"));
        // The numbers are set before the vehicle is created, so it has them from the start.
        item->power = power;
        item->weight = weight;
        v = world.Create(item, VehicleWorld::CopyOfDefault(*item));
    }
};

TEST(VehicleUpgrades, PowerIsTheBasePlusTheStageAndCpuShares) {
    OwnScout s(100.0f);
    ASSERT_NE(s.v, nullptr);
    auto stage = std::make_shared<Stage>();
    stage->power_add = 0.2f;
    auto cpu = std::make_shared<VehicleUpgrades::CPU>();
    cpu->power_add = 0.1f;
    s.v->InstallEngineStage(stage);
    s.v->InstallCPU(cpu);
    // The shares are added together before they are applied to the base: 100 * (1 + 0.2 + 0.1) =
    // 130. Applied one after the other they would give 132.
    EXPECT_NEAR(s.v->vehicleController->engine.settings.maxPowerKW, 130.0f, 1e-4f);
}

// The reduction is a signed fraction of the base weight and the custom value an amount added to
// it. The id decides which one counts: "custom" gives 2000 - 150 = 1850 despite its 0.5, and
// "light" gives 2000 * 0.9 = 1800 despite its -150.
struct WeightCase {
    const char* id;
    float reduction;
    float custom;
    float mass;
};

class WeightInstall : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightInstall, SetsTheMassOfTheVehicleAndItsBody) {
    OwnScout s(100.0f, 2000.0f);
    ASSERT_NE(s.v, nullptr);
    auto w = std::make_shared<VehicleUpgrades::Weight>();
    w->name_id = GetParam().id;
    w->weight_reduction = GetParam().reduction;
    // Set before the install, which takes the custom amount from the record.
    s.v->vehicleData->upgradeData.custom_weight = GetParam().custom;
    s.v->InstallWeight(w);
    // The controller and the rigid body must agree on the mass.
    EXPECT_NEAR(s.v->vehicleController->Mass(), GetParam().mass, 1e-3f);
    EXPECT_NEAR(s.v->rb->mass, GetParam().mass, 1e-3f);
}

// M6: "custom" weighs base + custom here, as the physics mass; the shown weight of a saved
// vehicle is the player-state Part's own sum.
INSTANTIATE_TEST_SUITE_P(Table, WeightInstall,
                         ::testing::Values(WeightCase{"custom", 0.5f, -150.0f, 1850.0f}, WeightCase{"light", -0.1f, -150.0f, 1800.0f},
                                           WeightCase{"stock", 0.0f, 0.0f, 2000.0f}));

TEST(VehicleUpgrades, LowRangeMultipliesTheFinalRatioAndHighRangeRestoresIt) {
    OwnScout s;
    ASSERT_NE(s.v, nullptr);
    s.v->finalGearRatio = 3.0f;
    s.v->gearbox.data = std::make_shared<UpgradeData::GearboxData>("g", std::vector<float>{3, 2, 1}, 1.2f);
    s.v->transfercase.data = std::make_shared<UpgradeData::TransfercaseData>("t", std::vector<float>{2.5f, 4.0f});
    // A reference, so each check below reads the current ratio.
    auto& final = s.v->vehicleController->transmission.settings.finalRatio;
    // The argument is an index into the transfer case's ratios: 3.0 * 1.2 * 4.0 = 14.4. Minus one
    // selects the high range, which leaves 3.0 * 1.2 = 3.6.
    s.v->UseLowGear(1);  // "L_2"
    EXPECT_NEAR(final, 14.4f, 1e-4f);
    s.v->UseLowGear(-1);  // "H"
    EXPECT_NEAR(final, 3.6f, 1e-4f);
    // Beyond the transfer case's ratios, or without one, nothing changes.
    s.v->UseLowGear(2);
    EXPECT_NEAR(final, 3.6f, 1e-4f);
    s.v->transfercase.data = nullptr;
    s.v->UseLowGear(0);
    EXPECT_NEAR(final, 3.6f, 1e-4f);
}

TEST(VehicleUpgrades, DriveModesChangeOnlyWhatExists) {
    OwnScout s;
    ASSERT_NE(s.v, nullptr);
    auto* vc = s.v->vehicleController.Get();
    auto* center = vc->FindDifferential("center");
    ASSERT_NE(center, nullptr);
    // The first flag alone puts the split at 1, the second alone at 0, and both together at 0.5.
    // With neither set it reads 0 here, after a split of 0.
    s.v->SelectTraction(true, false);
    EXPECT_EQ(center->torqueSplit, 1.0f);
    s.v->SelectTraction(false, true);
    EXPECT_EQ(center->torqueSplit, 0.0f);
    s.v->SelectTraction(false, false);
    EXPECT_EQ(center->torqueSplit, 0.0f);
    s.v->SelectTraction(true, true);
    EXPECT_EQ(center->torqueSplit, 0.5f);

    // A copy, so that the types can be compared after a call with a name no differential has.
    const auto before = vc->differentials;
    s.v->LockDifferential("bogus", true);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(vc->differentials[i].type, before[i].type);
    s.v->LockAllDifferentials(true);
    for (const auto& d : vc->differentials) {
        EXPECT_EQ(d.type, eng::DifferentialType::Locked);
        EXPECT_EQ(d.stiffness, 1.0f);
    }
    // Unlocking does not treat them all alike: the centre one ends up open and the others with
    // limited slip, all with a stiffness of 0.4.
    s.v->LockAllDifferentials(false);
    for (const auto& d : vc->differentials) {
        EXPECT_EQ(d.type, d.name == "center" ? eng::DifferentialType::Open : eng::DifferentialType::LimitedSlip) << d.name;
        EXPECT_EQ(d.stiffness, 0.4f);
    }
    s.v->TractionControlTCS(true);
    EXPECT_TRUE(vc->tractionControl.enabled);
    s.v->TractionControlTCS(false);
    EXPECT_FALSE(vc->tractionControl.enabled);
}

TEST(VehicleUpgrades, ARearDrivenVehicleWithoutCentreDifferentialKeepsItsDriveMode) {
    VehicleWorld world;
    auto item = world.Item("buggy_rwd");
    VehicleMain* v = world.Create(item, VehicleWorld::CopyOfDefault(*item));
    ASSERT_NE(v, nullptr);
    const auto before = v->vehicleController->differentials;
    // Asking for both would set a centre differential to an even split. Without one, the split of
    // the first differential must not be changed in its place.
    v->SelectTraction(true, true);
    ASSERT_EQ(v->vehicleController->differentials.size(), before.size());
    EXPECT_EQ(v->vehicleController->differentials[0].torqueSplit, before[0].torqueSplit);
}

struct FlipCase {
    eng::Vector3 euler;
    float expectedYaw;
};

class FlipRecovery : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipRecovery, KeepsTheHeadingAndClearsPitchAndRoll) {
    OwnScout s;
    ASSERT_NE(s.v, nullptr);
    s.v->rb->SetRotation(eng::Quat::Euler(GetParam().euler));
    // The rotation is set and read on the rigid body with no physics step between, so only this
    // call can have changed it.
    s.v->AdjustFlippedOver();
    const eng::Quaternion q = s.v->rb->rotation();
    const eng::Vector3 up = q * eng::Vector3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    const eng::Vector3 fwd = q * eng::Vector3(0, 0, 1);
    // The heading in degrees, 0 along +z and 90 along +x; the factor turns radians into degrees.
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * 57.29578f, GetParam().expectedYaw, 0.05f);
}

// Straight up or down there is no heading: upright, facing world forward.
INSTANTIATE_TEST_SUITE_P(Table, FlipRecovery,
                         ::testing::Values(FlipCase{{0, 40, 170}, 40.0f}, FlipCase{{30, -70, 95}, -70.0f},
                                           FlipCase{{-90, 25, 0}, 0.0f}, FlipCase{{90, 0, 0}, 0.0f}));

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

TEST(VehicleMainPivot, TweensToAWorldPointAndBackUnderTheVehicle) {
    OwnScout s;
    ASSERT_NE(s.v, nullptr);
    const eng::Vector3 target = s.v->transform()->position() + eng::Vector3(1, 2, 0);
    s.v->SetPivotPos(target);
    // The two waits bracket the tween: it must still be moving after 0.1 s and have arrived after
    // 0.3 s in all.
    s.world.rt.RunFor(0.1);
    EXPECT_GT(glm::length(s.v->pivotPoint->position() - target), 0.01f);  // on its way
    s.world.rt.RunFor(0.2);
    EXPECT_LT(glm::length(s.v->pivotPoint->position() - target), 0.02f);  // the body still settles under it
    s.v->ResetPivotPos();
    s.world.rt.RunFor(0.3);
    // Measured in the vehicle's space, where the body's own movement does not count, so the
    // tolerance can be far tighter than for the world point.
    EXPECT_LT(glm::length(s.v->pivotPoint->localPosition() - eng::Vector3(0, 0.5f, 0)), 1e-4f);
}

}  // namespace
}  // namespace offroad
