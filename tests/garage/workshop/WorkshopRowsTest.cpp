// The workshop's pending rows on "Home": choosing, reverting, paying and applying, and leaving.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frame/catalogue/RimsList.h"
#include "frame/save/GameDataController.h"
#include "frame/ui/UIViewsManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/core/Log.h"
#include "tests/garage/workshop/WorkshopHome.h"

namespace {

using offroad::WorkshopManager;
using offroad::test::TestName;
using offroad::test::WorkshopHome;

// Drives the workshop's pending rows from choice to payment, revert or leaving, and checks the
// rows, price totals, buttons, records and vehicle against one another. Every test builds its own
// WorkshopHome and stops if Enter gives null. A pick goes into the working record and onto the
// workshop vehicle, and has a row while it differs from the saved record. Apply takes the price
// and carries the priced rows into the saved record, while a revert puts the saved choice back
// into the working one. Installs can span frames, so tests that start one directly run frames
// until PendingInstalls is zero before reading its outcome.
TEST(WorkshopRows, OtherRimsAddAPricedRowAndStandOnTheVehicleAndARevertTakesThemBack) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    auto* views = offroad::UIViewsManager::instance.Get();
    ASSERT_TRUE(views && views->currentView);
    EXPECT_EQ(views->currentView->menu_id, "workshop");
    EXPECT_EQ(WorkshopHome::RimsOn(w->workshopVehicle.Get(), 0), "Rims_steel");

    home.Pick("rims_front", "rims_chrome");
    WorkshopManager::ModElement* row = w->FindMod("rims_front");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isOwned);
    EXPECT_EQ(row->label->text, "RIMS FRONT\nChrome Rims");
    EXPECT_EQ(row->price->text, "<color=#FFFF58><sprite index=1 color=#FFFF58> 60");
    EXPECT_EQ(w->mods_price_gold, 60);
    EXPECT_TRUE(w->buttonBuy->LocallyActive());
    EXPECT_FALSE(w->buttonApply->LocallyActive());
    EXPECT_EQ(WorkshopHome::RimsOn(w->workshopVehicle.Get(), 0), "Rims_chrome");
    EXPECT_EQ(WorkshopHome::RimsOn(w->workshopVehicle.Get(), 1), "Rims_steel");
    EXPECT_EQ(w->WorkingAxle(0)->rimsInstalled, "rims_chrome");
    EXPECT_EQ(w->SavedAxle(0)->rimsInstalled, "rims_steel");

    row->buttonRemove->Press();
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    home.runtime.RunFor(0.1);
    EXPECT_TRUE(w->modElements.empty());
    EXPECT_EQ(w->mods_price_gold, 0);
    EXPECT_FALSE(w->buttonBuy->LocallyActive());
    EXPECT_FALSE(w->buttonApply->LocallyActive());
    EXPECT_EQ(w->WorkingAxle(0)->rimsInstalled, "rims_steel");
    EXPECT_EQ(WorkshopHome::RimsOn(w->workshopVehicle.Get(), 0), "Rims_steel");
    EXPECT_TRUE(w->FindElement("rims_front", "rims_steel")->selected);
    EXPECT_FALSE(w->FindElement("rims_front", "rims_chrome")->selected);
}

// Buys one row in each currency, then picks an owned item, so that the priced and the free way of
// applying are both taken on the same vehicle.
TEST(WorkshopRows, PayingTakesThePriceAndSavesTheRowsAsInstalledAndOwned) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    home.Pick("upgrades_engine_stage", "stage_1");
    // Cash and gold are summed apart: the engine stage gives the 2500 cash and the front rims the
    // 60 gold, and neither is converted into the other.
    EXPECT_EQ(w->mods_price_cash, 2500);
    EXPECT_EQ(w->mods_price_gold, 60);
    // The balances are read just before the purchase and later checks compare differences, so the
    // test doesn't depend on what a new player starts with.
    const int cash = WorkshopHome::Data().cash, gold = WorkshopHome::Data().gold;
    w->buttonBuy->FindComponent<eng::ui::Button>()->Press();
    EXPECT_EQ(WorkshopHome::Data().cash, cash - 2500);
    EXPECT_EQ(WorkshopHome::Data().gold, gold - 60);
    EXPECT_TRUE(w->modElements.empty());
    EXPECT_FALSE(w->buttonBuy->LocallyActive());
    auto record = offroad::GameDataController::GetVehicleDataByID(w->workingVehicleData->id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record, w->savedVehicleData);
    // If the two records were one object, the next pick would change the player's saved vehicle
    // before anything was paid.
    EXPECT_NE(record, w->workingVehicleData) << "the saved record is a copy of its own";
    EXPECT_EQ(record->axleDatas[0]->rimsInstalled, "rims_chrome");
    // Being installed and being owned are stored separately. The chrome rims must be in rimsOwned
    // as well, or they would lose their owner as soon as other rims were installed.
    EXPECT_NE(std::find(record->axleDatas[0]->rimsOwned.begin(), record->axleDatas[0]->rimsOwned.end(), "rims_chrome"),
              record->axleDatas[0]->rimsOwned.end());
    // Only rims_front was picked, so axle 1 keeps its steel rims: a purchase is stored per axle.
    EXPECT_EQ(record->axleDatas[1]->rimsInstalled, "rims_steel");
    EXPECT_EQ(record->upgradeData.engine_stage_selected, "stage_1");
    EXPECT_TRUE(w->FindElement("rims_front", "rims_chrome")->owned);

    std::ifstream in(eng::Analytics::EventsFilePath());
    std::stringstream events;
    events << in.rdbuf();
    EXPECT_NE(events.str().find(R"("event":"workshopBuy")"), std::string::npos) << events.str();
    // This matches a run of raw JSON text, so it depends on the order of the fields as well as
    // their values. Reordering or inserting a field between these three breaks the check.
    EXPECT_NE(events.str().find(R"("cashSpent":2500,"goldSpent":60,"vehicleNameId":"scout_4x4")"), std::string::npos)
        << events.str();

    // Picking the steel rims again is owned: a row without a price, applied for nothing.
    home.Pick("rims_front", "rims_steel");
    // A row appears even though the steel rims are owned, because the saved record now holds
    // chrome. Owning an item removes its price, not its row.
    ASSERT_NE(w->FindMod("rims_front"), nullptr);
    EXPECT_TRUE(w->FindMod("rims_front")->isOwned);
    EXPECT_FALSE(w->buttonBuy->LocallyActive());
    // The two buttons exclude each other: a pending price shows Buy, rows that cost nothing show
    // Apply, and with no rows neither is shown.
    EXPECT_TRUE(w->buttonApply->LocallyActive());
    w->buttonApply->FindComponent<eng::ui::Button>()->Press();
    EXPECT_EQ(WorkshopHome::Data().cash, cash - 2500);
    // The record is looked up again by id, so the check holds whether applying changes the stored
    // object or puts another in its place.
    EXPECT_EQ(offroad::GameDataController::GetVehicleDataByID(record->id)->axleDatas[0]->rimsInstalled, "rims_steel");
}

TEST(WorkshopRows, TooLittleGoldChangesNothing) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    // The gold is set after the pick and is one short of the price of 60, which tests the exact
    // boundary: 59 must be refused.
    WorkshopHome::Data().gold = 59;
    const int cash = WorkshopHome::Data().cash;
    EXPECT_FALSE(w->Apply(false));
    EXPECT_EQ(WorkshopHome::Data().gold, 59);
    EXPECT_EQ(WorkshopHome::Data().cash, cash);
    // A refused payment keeps the row and the working choice, so the player can still pay later or
    // revert; only the saved record stays on steel.
    ASSERT_NE(w->FindMod("rims_front"), nullptr);
    EXPECT_EQ(w->savedVehicleData->axleDatas[0]->rimsInstalled, "rims_steel");
    EXPECT_EQ(w->WorkingAxle(0)->rimsInstalled, "rims_chrome");
}

// Free applying is for rows that cost nothing; with a price pending it is refused and nothing is
// given away.
TEST(WorkshopRows, ApplyingFreeWithAPricePendingIsRefused) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    const int gold = WorkshopHome::Data().gold;
    // The argument true asks for free applying. The 60 gold of the chrome rims is pending, so the
    // call returns false, the row stays and the saved record keeps steel.
    EXPECT_FALSE(w->Apply(true));
    EXPECT_EQ(WorkshopHome::Data().gold, gold);
    ASSERT_NE(w->FindMod("rims_front"), nullptr);
    EXPECT_EQ(w->savedVehicleData->axleDatas[0]->rimsInstalled, "rims_steel");
}

TEST(WorkshopRows, ChoosingTheSavedUpgradeAgainLeavesNoRow) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    // The stage is copied as a string, so it still names the starting choice after the picks
    // below.
    const std::string saved = w->savedVehicleData->upgradeData.engine_stage_selected;
    home.Pick("upgrades_engine_stage", "stage_2");
    ASSERT_NE(w->FindMod("upgrades_engine_stage"), nullptr);
    EXPECT_EQ(w->mods_price_cash, 6000);
    home.Pick("upgrades_engine_stage", saved);
    // Returning to the saved choice removes the row instead of turning it into a free one: the
    // total goes from 6000 to 0 and there is nothing left to apply.
    EXPECT_EQ(w->FindMod("upgrades_engine_stage"), nullptr);
    EXPECT_EQ(w->workingVehicleData->upgradeData.engine_stage_selected, saved);
    EXPECT_EQ(w->mods_price_cash, 0);
}

// A choice still being installed, or one whose install failed, was never priced: paying takes
// the priced rows only, and only they reach the player's record.
TEST(WorkshopRows, ApplyStoresOnlyPricedRowsNotAnInstallStillUnderWay) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    const int cash = WorkshopHome::Data().cash, gold = WorkshopHome::Data().gold;
    w->ShowList("rims_front");
    // The button is pressed directly and no frames are run afterwards, so Apply below meets the
    // alloy rims while they are still loading.
    w->FindElement("rims_front", "rims_alloy")->button->Press();
    // Without this guard the test could pass without covering its case, since an install finished
    // at once would already have its own row.
    ASSERT_GT(w->PendingInstalls(), 0) << "the alloy rims load over frames";
    ASSERT_TRUE(w->Apply(false));
    // The chrome row is charged at 60 gold. The alloy rims cost cash, so an unchanged cash balance
    // shows that the unfinished choice was not billed.
    EXPECT_EQ(WorkshopHome::Data().gold, gold - 60);
    EXPECT_EQ(WorkshopHome::Data().cash, cash);
    auto record = offroad::GameDataController::GetVehicleDataByID(w->workingVehicleData->id);
    EXPECT_EQ(record->axleDatas[0]->rimsInstalled, "rims_chrome");
    const auto& owned = record->axleDatas[0]->rimsOwned;
    EXPECT_EQ(std::find(owned.begin(), owned.end(), "rims_alloy"), owned.end());
    // Once they stand, the alloy rims are a row of their own against the new saved record.
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    // Applying doesn't cancel the pending install. When it ends, alloy is compared with the chrome
    // just saved, and the difference becomes a new row at 1800 cash.
    ASSERT_NE(w->FindMod("rims_front"), nullptr);
    EXPECT_EQ(w->FindMod("rims_front")->item_object->name_id, "rims_alloy");
    EXPECT_EQ(w->mods_price_cash, 1800);
}

TEST(WorkshopRows, AFailedInstallLeavesItsRowAndTheWorkingRecordAsTheyWere) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    auto broken = std::make_shared<offroad::RimsItem>();
    broken->name_id = "rims_broken";
    broken->display_name = "Broken Rims";
    broken->price_gold = 5;
    // No prefab can be loaded under this key, which makes the install fail after it has been
    // started.
    broken->loadablePrefabKey = "no_such_rims";
    auto element = std::make_shared<WorkshopManager::Element>();
    element->list_key = "rims_front";
    element->item = broken;
    element->axle = 0;
    // The element joins the list like the real ones, so the selection is tested with the failing
    // item present.
    w->lists_table["rims_front"].push_back(element);
    // The capture has to exist before the install starts, or the error could be logged before
    // anything listens.
    eng::LogCapture log;
    w->OnItemElement(element);
    ASSERT_TRUE(home.runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "rims_broken could not be installed"));
    // The failure falls back to the last choice that stood, chrome, and not to the saved steel
    // rims.
    EXPECT_EQ(w->WorkingAxle(0)->rimsInstalled, "rims_chrome");
    EXPECT_TRUE(w->FindElement("rims_front", "rims_chrome")->selected);
    ASSERT_NE(w->FindMod("rims_front"), nullptr);
    EXPECT_EQ(w->FindMod("rims_front")->item_object->name_id, "rims_chrome");
    // The chrome row can still be paid for after the failure, and it is chrome that reaches the
    // saved record.
    ASSERT_TRUE(w->Apply(false));
    EXPECT_EQ(w->savedVehicleData->axleDatas[0]->rimsInstalled, "rims_chrome");
}

TEST(WorkshopRows, LeavingWithRowsAsksFirstAndLeavingWithoutThemPutsTheSavedVehicleBack) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    // With a row pending, Leave only opens the question. The visit goes on until
    // LeaveWithoutApplying ends it.
    w->Leave();
    EXPECT_TRUE(w->panelApplyRemainder->LocallyActive());
    EXPECT_TRUE(w->Visiting());
    w->LeaveWithoutApplying();
    auto* garage = offroad::GarageManager::instance.Get();
    // Both conditions are needed: the garage must have its own vehicle ready and the workshop's
    // must be gone before the garage can be checked.
    ASSERT_TRUE(home.runtime.RunUntil([&] { return garage->ReadyToPlay() && !w->workshopVehicle; }, 10.0));
    EXPECT_FALSE(w->Visiting());
    EXPECT_TRUE(w->modElements.empty());
    // The garage vehicle shows the saved steel rims, so the unpaid chrome was dropped with its
    // row.
    EXPECT_EQ(WorkshopHome::RimsOn(garage->spawnedVehicle.Get(), 0), "Rims_steel");
    EXPECT_EQ(offroad::UIViewsManager::instance->currentView->menu_id, "garage");
}

TEST(WorkshopRows, AppliedRimsStandOnTheGarageAfterLeaving) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    home.Pick("rims_front", "rims_chrome");
    ASSERT_TRUE(w->Apply(false));
    w->Leave();
    // Apply has emptied the rows, so Leave doesn't ask and goes straight back to the garage.
    EXPECT_FALSE(w->panelApplyRemainder->LocallyActive());
    auto* garage = offroad::GarageManager::instance.Get();
    ASSERT_TRUE(home.runtime.RunUntil([&] { return garage->ReadyToPlay() && !w->workshopVehicle; }, 10.0));
    // This reads the garage's spawned vehicle, not the workshop's, so it shows that the purchase
    // outlived the vehicle it was tried on.
    EXPECT_EQ(WorkshopHome::RimsOn(garage->spawnedVehicle.Get(), 0), "Rims_chrome");
}

}  // namespace
