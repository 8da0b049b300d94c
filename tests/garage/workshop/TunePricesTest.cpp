// The tune prices in single precision with halves to the even neighbour.
#include <gtest/gtest.h>

#include "garage/workshop/TunePrices.h"

namespace {

using namespace offroad;

TEST(TunePrices, WheelsTermsAreWorkedInSinglePrecision) {
    AxleData saved;
    saved.wheel_width = 0.30f, saved.wheel_radius = 0.50f, saved.rims_radius = 0.20f;
    AxleData tuned = saved;
    tuned.wheel_width = 0.35f, tuned.wheel_radius = 0.55f, tuned.rims_radius = 0.25f;
    // |0.25 - 0.20| * 50 is just under 2.5 in single precision: the rims term is 2.
    EXPECT_EQ(TunePrices::Wheels(saved, tuned), 24);
    EXPECT_EQ(TunePrices::PromotionPrice(24), 8);
    EXPECT_EQ(TunePrices::Wheels(saved, saved), 5);
    EXPECT_EQ(TunePrices::PromotionPrice(5), 3);
}

TEST(TunePrices, SuspensionHalvesGoToTheEvenNeighbour) {
    SuspensionsData base("s", 1.0f, 0.3f, 20000.0f, 3000.0f, 2000.0f, 0.5f);
    SuspensionsData tuned = base;
    tuned.stiffness += 2500.0f;  // r(2.5) = 2
    tuned.damping += 1500.0f;    // r(1.5) = 2
    EXPECT_EQ(TunePrices::Suspensions(base, tuned), 9);
    EXPECT_EQ(TunePrices::PromotionPrice(9), 4);
}

TEST(TunePrices, WeightIsCappedAtThirty) {
    struct Case {
        float saved, tuned;
        int price, charged;
    };
    for (const Case c : {Case{0, 125, 17, 6}, Case{0, 250, 30, 9}, Case{0, 300, 30, 9}, Case{0, -240, 29, 9},
                         Case{50, 50, 5, 3}}) {
        EXPECT_EQ(TunePrices::Weight(c.saved, c.tuned), c.price) << c.tuned;
        EXPECT_EQ(TunePrices::PromotionPrice(TunePrices::Weight(c.saved, c.tuned)), c.charged) << c.tuned;
    }
}

VehicleUpgrades::Gearbox SixSpeed() {
    VehicleUpgrades::Gearbox g;
    g.name_id = "six";
    for (float r : {4.2f, 2.6f, 1.7f, 1.25f, 1.0f, 0.82f}) g.ratios.push_back({r, r - 0.5f, r + 0.5f});
    g.finalRatioMlp = 1.0f;
    return g;
}

TEST(TunePrices, GearboxAgainstASavedTuneShorterThanTheGearboxReadsTheGearboxPastItsEnd) {
    const VehicleUpgrades::Gearbox six = SixSpeed();
    UpgradeData::GearboxData saved("six", {4.2f, 2.6f, 1.7f, 1.25f, 1.0f}, 1.0f);
    UpgradeData::GearboxData tuned("six", {4.2f, 2.6f, 1.7f, 1.25f, 1.0f, 0.82f}, 1.0f);
    EXPECT_EQ(TunePrices::Gearbox(six, &saved, tuned), 5);
    tuned.ratios[5] = 1.12f;  // 0.3 from the gearbox's own sixth ratio: r(3) more
    EXPECT_EQ(TunePrices::Gearbox(six, &saved, tuned), 8);
    tuned.final_mlp = 1.5f;  // r(10) more
    EXPECT_EQ(TunePrices::Gearbox(six, &saved, tuned), 18);
    // No saved tune at all: the gearbox's ratios and multiplier are the base.
    EXPECT_EQ(TunePrices::Gearbox(six, nullptr, tuned), 18);
    // A saved multiplier of 0 runs as 1.
    saved.final_mlp = 0.0f;
    EXPECT_EQ(TunePrices::Gearbox(six, &saved, tuned), 18);
}

TEST(TunePrices, TransfercaseStepsTwiceAsFine) {
    VehicleUpgrades::Transfercase t;
    t.ratios = {{1.0f, 0.8f, 1.2f}, {2.0f, 1.5f, 3.0f}};
    UpgradeData::TransfercaseData saved("t", {1.0f});
    UpgradeData::TransfercaseData tuned("t", {1.1f, 2.0f});
    EXPECT_EQ(TunePrices::Transfercase(t, &saved, tuned), 7);
}

}  // namespace
