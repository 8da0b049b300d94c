// The workshop's gear and ballast tuning on "Home": the sliders, the gold price of a tune and its
// revert.
#include <gtest/gtest.h>

#include "tests/garage/workshop/WorkshopHome.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"

namespace {

using offroad::WorkshopManager;
using offroad::test::TestName;
using offroad::test::WorkshopHome;

// Drives the tuning panels: the tune button opens them, OnTabTune chooses a tab, a slider is moved
// and released, and the tune becomes a row priced in gold. The slider acts on the live vehicle or
// the working record before anything is paid. RemoveMod returns to the saved tune within the call,
// so its checks need no extra frames. A row's item holds the full price while mods_price_gold
// holds the promotional one, a quarter in whole numbers plus 2: 8 gives 4, 10 gives 4 and 17 gives
// 6. One test applies its tune and looks for it in the saved record.
TEST(WorkshopTuning, AGearTuneAddsAGoldRowAndItsRevertPutsTheSavedRatiosBack) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    w->OnCustomButtonClick("tune");
    offroad::GearsInterface* gears = w->gearsInterface.Get();
    ASSERT_NE(gears, nullptr);
    offroad::VehicleMain* v = w->workshopVehicle.Get();
    ASSERT_TRUE(v->gearbox.item);
    const std::vector<float> before = v->gearbox.data->ratios;
    ASSERT_EQ(gears->ratioSliders.size(), v->gearbox.item->ratios.size() + 1) << "a slider a ratio and FINAL";
    home.runtime.RunFor(0.1);
    offroad::CustomSlider* first = gears->ratioSliders[0].Get();
    first->SetValue(before[0] + 0.3f);
    first->OnSliderUp();
    EXPECT_FLOAT_EQ(v->gearbox.data->ratios[0], before[0] + 0.3f) << "the slider writes the tune the vehicle runs on";
    WorkshopManager::ModElement* row = w->FindMod("gearbox_tune");
    ASSERT_NE(row, nullptr);
    // 5 + r(0.3 * 10) = 8, on promotion at 8 / 4 + 2.
    EXPECT_EQ(row->item_object->price_gold, 8);
    EXPECT_EQ(w->mods_price_gold, 4);
    EXPECT_EQ(row->price->text, "<color=#FFFF58><sprite index=1 color=#FFFF58> 4 <s color=#000000><alpha=#33>8</s>");
    EXPECT_EQ(row->label->text, "TUNE GEARBOX\nGear ratios");

    w->RemoveMod("gearbox_tune");
    EXPECT_EQ(w->FindMod("gearbox_tune"), nullptr);
    EXPECT_EQ(v->gearbox.data->ratios, before);
    EXPECT_EQ(w->mods_price_gold, 0);
}

// A saved tune shorter than the gearbox's list of ratios (from an older catalogue) is priced,
// shown and reverted without reading past its end.
TEST(WorkshopTuning, ASavedGearboxTuneShorterThanTheGearboxIsTunedAndRevertedWhole) {
    WorkshopHome home(TestName());
    // The saved tune has to be in place before the workshop is entered, so the test waits for the
    // garage vehicle and edits its record first.
    offroad::GarageManager* garage = home.WaitForVehicle();
    ASSERT_NE(garage, nullptr);
    auto record = garage->spawnedVehicle->vehicleData;
    record->upgradeData.gearbox_selected = "gearbox_manual6";
    // Five ratios are saved for a gearbox that has six, so index 5 exists on the gearbox but not
    // in the tune.
    record->upgradeData.gearboxDatas = {std::make_shared<offroad::UpgradeData::GearboxData>(
        "gearbox_manual6", std::vector<float>{4.2f, 2.6f, 1.7f, 1.25f, 1.0f}, 1.0f)};
    // Spawning again builds the vehicle from the edited record; the one already standing was built
    // before the gearbox was changed.
    garage->SpawnVehicle(record);
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    offroad::VehicleMain* v = w->workshopVehicle.Get();
    ASSERT_EQ(v->gearbox.item->name_id, "gearbox_manual6");
    w->OnCustomButtonClick("tune");
    offroad::GearsInterface* gears = w->gearsInterface.Get();
    // The count follows the gearbox and not the saved tune: six ratios and FINAL make seven
    // sliders, where the five saved ones would give six.
    ASSERT_EQ(gears->ratioSliders.size(), 7u);
    home.runtime.RunFor(0.1);
    gears->ratioSliders[5]->SetValue(0.92f);
    gears->ratioSliders[5]->OnSliderUp();
    ASSERT_NE(w->FindMod("gearbox_tune"), nullptr);
    // The sixth ratio is compared with the gearbox's own 0.82: r(1) more than the base.
    EXPECT_EQ(w->FindMod("gearbox_tune")->item_object->price_gold, 6);
    w->RemoveMod("gearbox_tune");
    // The revert fills the missing sixth ratio from the gearbox's own list. Copying the saved tune
    // as it is would leave five ratios for a six-speed gearbox.
    ASSERT_EQ(v->gearbox.data->ratios.size(), 6u);
    EXPECT_FLOAT_EQ(v->gearbox.data->ratios[5], 0.82f);
    // Opening the tab again after the revert reads the ratios once more and must still find all
    // six.
    w->OnTabTune("gearbox");
    EXPECT_EQ(gears->ratioSliders.size(), 7u);
}

TEST(WorkshopTuning, TheBallastTuneIsPricedAndItsRevertWeighsBothBodies) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    // The ballast slider is offered only with the custom weight chosen; with another choice the
    // panel shows its warning instead.
    home.Pick("upgrades_weight", "custom");
    w->OnCustomButtonClick("tune");
    w->OnTabTune("weight");
    offroad::WeightInterface* weight = w->weightInterface.Get();
    ASSERT_NE(weight, nullptr);
    EXPECT_TRUE(weight->uiPanelSlider->LocallyActive());
    EXPECT_FALSE(weight->uiPanelWarning->LocallyActive());
    offroad::VehicleMain* v = w->workshopVehicle.Get();
    const float base = v->vehicleItem->weight;
    // The slider is set quietly and the release is called by hand, so it is OnTouchUp that has to
    // bring the new weight to the vehicle.
    weight->uiSlider->SetValueQuietly(125.0f);
    weight->OnTouchUp();
    // The mass is held in two places, the rigid body and the vehicle controller. Both must change
    // together, on tuning and on revert, or they would simulate different weights.
    EXPECT_FLOAT_EQ(v->rb->mass, base + 125.0f);
    EXPECT_FLOAT_EQ(v->vehicleController->Mass(), base + 125.0f);
    ASSERT_NE(w->FindMod("weight_tune"), nullptr);
    EXPECT_EQ(w->FindMod("weight_tune")->item_object->price_gold, 17);
    // In whole numbers 17 / 4 is 4, plus 2 is 6. The total is no higher, so choosing the custom
    // weight itself adds no gold.
    EXPECT_EQ(w->mods_price_gold, 6);

    w->RemoveMod("weight_tune");
    // The revert goes back to the saved ballast, which need not be zero, so the expected mass is
    // the catalogue weight plus that value.
    const float saved = w->savedVehicleData->upgradeData.custom_weight;
    EXPECT_FLOAT_EQ(w->workingVehicleData->upgradeData.custom_weight, saved);
    EXPECT_FLOAT_EQ(v->rb->mass, base + saved);
    EXPECT_FLOAT_EQ(v->vehicleController->Mass(), base + saved);
}

TEST(WorkshopTuning, WithoutTheCustomWeightTheBallastPanelShowsItsWarning) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    // This is the precondition of the test: if the starting vehicle already had the custom weight,
    // the slider would be shown and not the warning.
    ASSERT_NE(w->workingVehicleData->upgradeData.weight_selected, "custom");
    w->OnCustomButtonClick("tune");
    w->OnTabTune("weight");
    EXPECT_FALSE(w->weightInterface->uiPanelSlider->LocallyActive());
    EXPECT_TRUE(w->weightInterface->uiPanelWarning->LocallyActive());
}

}  // namespace

namespace {

TEST(WorkshopTuning, AWheelTuneIsPricedPerAxleAndItsRevertPutsTheSavedSizesBack) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    w->OnCustomButtonClick("tune");
    w->OnTabTune("wheels");
    offroad::AxlesInterface* axles = w->axlesInterface.Get();
    ASSERT_NE(axles, nullptr);
    home.runtime.RunFor(0.1);
    offroad::CustomSlider* front = axles->SliderOf("front");
    // The slider is found by name, and its axle index must match the one used below to read the
    // working record.
    ASSERT_EQ(axles->AxleOf(front), 0);
    const float width = w->WorkingAxle(0)->wheel_width;
    front->SetValue(width + 0.05f);
    front->OnSliderUp();
    EXPECT_FLOAT_EQ(w->WorkingAxle(0)->wheel_width, width + 0.05f);
    ASSERT_NE(w->FindMod("wheels_tune_front"), nullptr);
    EXPECT_EQ(w->FindMod("wheels_tune_front")->item_object->price_gold, 10);
    // Rows are keyed per axle, so tuning the front must not add or charge a row for the rear.
    EXPECT_EQ(w->FindMod("wheels_tune_rear"), nullptr);
    EXPECT_EQ(w->mods_price_gold, 4);
    w->RemoveMod("wheels_tune_front");
    EXPECT_FLOAT_EQ(w->WorkingAxle(0)->wheel_width, width);
    EXPECT_EQ(w->mods_price_gold, 0);
}

TEST(WorkshopTuning, ASuspensionTuneIsPricedFromItsSavedTuneAndStoredWhenApplied) {
    WorkshopHome home(TestName());
    WorkshopManager* w = home.Enter();
    ASSERT_NE(w, nullptr);
    w->OnCustomButtonClick("tune");
    w->OnTabTune("suspensions");
    offroad::AxlesInterface* axles = w->axlesInterface.Get();
    // The suspensions tab has tabs of its own, and the sliders must be on stiffness before one is
    // fetched and moved.
    axles->OnTuneTab("suspensions_stiffness");
    home.runtime.RunFor(0.1);
    offroad::CustomSlider* rear = axles->SliderOf("rear");
    ASSERT_GE(axles->AxleOf(rear), 0);
    offroad::SuspensionsVehicle* live = w->workshopVehicle->drivetrainVehicle->axles[1].suspensionsVehicle.Get();
    ASSERT_NE(live, nullptr);
    // The stiffness is copied before the slider moves, because the live component is changed by
    // the tune.
    const float stiffness = live->stiffness;
    rear->SetValueQuietly(stiffness + 2500.0f);
    // The value was set quietly, so the change handler is called by hand before the release.
    axles->OnTuneSliderChanged(rear);
    rear->OnSliderUp();
    EXPECT_FLOAT_EQ(live->stiffness, stiffness + 2500.0f);
    ASSERT_NE(w->FindMod("suspensions_tune_rear"), nullptr);
    // 5 + r(2.5) = 7 against the saved or catalogue tune.
    EXPECT_EQ(w->FindMod("suspensions_tune_rear")->item_object->price_gold, 7);
    ASSERT_TRUE(w->Apply(false));
    const std::string name = w->WorkingAxle(1)->suspensionsInstalled;
    bool stored = false;
    // Suspension tunes are stored under the name of the suspension and not by axle, so the entry
    // is searched by the name installed on axle 1. With no such entry, stored stays false and the
    // test fails.
    for (const auto& t : w->savedVehicleData->suspensionsData)
        if (t->name_id == name) stored = t->stiffness == stiffness + 2500.0f;
    EXPECT_TRUE(stored) << "the tune of " << name << " is in the player's record";
}

}  // namespace
