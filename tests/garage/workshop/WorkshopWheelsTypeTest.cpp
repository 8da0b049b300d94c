// An axle's wheel type in the workshop: its price, its revert that waits for the wheels to stand
// again, and paying while that revert waits.
#include <gtest/gtest.h>

#include "frame/save/GameDataController.h"
#include "tests/garage/workshop/WorkshopHome.h"

namespace {

using offroad::WorkshopManager;
using offroad::test::TestName;
using offroad::test::WorkshopHome;

// Changes an axle's wheel type and follows it through loading, pricing, reverting and applying.
// OnWheelsType and RemoveMod both start work that spans frames, so the tests run until
// PendingInstalls is zero before they look at the axle. A reverted row stops counting towards the
// price at once, though its wheels are still loading. HasTracks looks at the vehicle's axle
// itself, so the model can be checked apart from the wheelsType in the record.
bool HasTracks(const offroad::VehicleMain* v, int axle) {
    return !v->drivetrainVehicle->axles[static_cast<size_t>(axle)].tracksVehicle.empty();
}

TEST(WorkshopWheelsType, TracksCostAHundredGoldAndTheirRevertPutsTheWheelsBack) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    offroad::VehicleMain* v = w->workshopVehicle.Get();
    // The argument names the axle and the wanted type, joined by a slash.
    w->OnWheelsType("front/tracks");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    ASSERT_NE(w->FindMod("wheels_type_front"), nullptr);
    EXPECT_EQ(w->FindMod("wheels_type_front")->label->text, "WHEELS TYPE FRONT\nTracks\n");
    EXPECT_EQ(w->mods_price_gold, 100);
    EXPECT_TRUE(HasTracks(v, 0));
    // Tracks take the place of the wheels, so the axle must have no rims left while they stand.
    EXPECT_TRUE(v->drivetrainVehicle->axles[0].rimsVehicle.empty());
    EXPECT_EQ(w->WorkingAxle(0)->wheelsType, "tracks");

    w->OnWheelsType("front/wheels_dually");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    // Both choices share the row wheels_type_front, so the second replaces the first: the total is
    // 80, not 100 + 80 = 180.
    EXPECT_EQ(w->mods_price_gold, 80);
    EXPECT_FALSE(HasTracks(v, 0));

    w->RemoveMod("wheels_type_front");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    home.runtime.RunFor(0.1);
    EXPECT_EQ(w->FindMod("wheels_type_front"), nullptr);
    EXPECT_EQ(w->WorkingAxle(0)->wheelsType, "wheels");
    EXPECT_FALSE(HasTracks(v, 0));
    // The revert has to bring the saved rims back too, since the axle had none while it stood on
    // tracks.
    EXPECT_EQ(WorkshopHome::RimsOn(v, 0), "Rims_steel");
    EXPECT_EQ(w->mods_price_gold, 0);
}

// While the revert of a wheel type waits for the wheels, paying charges the other rows only and
// stores nothing of the reverted one.
TEST(WorkshopWheelsType, PayingWhileAWheelTypeRevertWaitsChargesTheOtherRowsOnly) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    // The rims go on the rear axle so that reverting the front wheel type leaves their row alone.
    // Together the rows make 60 + 100 = 160 gold.
    home.Pick("rims_rear", "rims_chrome");
    w->OnWheelsType("front/tracks");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    ASSERT_EQ(w->mods_price_gold, 160);
    const int gold = WorkshopHome::Data().gold;
    w->RemoveMod("wheels_type_front");
    ASSERT_GT(w->PendingInstalls(), 0) << "the wheels load over frames";
    EXPECT_EQ(w->mods_price_gold, 60) << "the reverted row no longer counts";
    // No frames are run between the revert and this call, so Apply has to leave out a row whose
    // wheels are still on their way.
    ASSERT_TRUE(w->Apply(false));
    EXPECT_EQ(WorkshopHome::Data().gold, gold - 60);
    auto record = offroad::GameDataController::GetVehicleDataByID(w->workingVehicleData->id);
    EXPECT_EQ(record->axleDatas[0]->wheelsType, "wheels");
    // wheelsTracks records that tracks are owned. It must stay false here, or the player would get
    // them without paying.
    EXPECT_FALSE(record->axleDatas[0]->wheelsTracks);
    EXPECT_EQ(record->axleDatas[1]->rimsInstalled, "rims_chrome");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    home.runtime.RunFor(0.1);
    // Apply took the rims row, and the reverted row must be gone once the wheels stand; it must
    // not come back as a pending choice.
    EXPECT_TRUE(w->modElements.empty());
    EXPECT_EQ(w->mods_price_gold, 0);
}

TEST(WorkshopWheelsType, AppliedTracksAreOwnedAndCostNothingTheNextTime) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    w->OnWheelsType("rear/tracks");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    ASSERT_TRUE(w->Apply(false));
    // Ownership and the fitted type are saved separately, so the tracks stay owned after the axle
    // changes to something else.
    EXPECT_TRUE(w->savedVehicleData->axleDatas[1]->wheelsTracks);
    EXPECT_EQ(w->savedVehicleData->axleDatas[1]->wheelsType, "tracks");
    w->OnWheelsType("rear/wheels");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    w->OnWheelsType("rear/tracks");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    EXPECT_EQ(w->FindMod("wheels_type_rear"), nullptr) << "back at the saved type";
    w->OnWheelsType("rear/wheels");
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    // With tracks saved, plain wheels are now the difference and get a row. It costs nothing,
    // which is why Apply is shown.
    ASSERT_NE(w->FindMod("wheels_type_rear"), nullptr);
    EXPECT_EQ(w->mods_price_gold, 0);
    EXPECT_TRUE(w->buttonApply->LocallyActive());
}

}  // namespace
