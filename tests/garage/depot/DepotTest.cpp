// The depot in "Home": rows and empty places, sending a vehicle to the garage, selling one once
// and never the garage's, and buying garage slots up to the cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/depot/DepotManager.h"
#include "garage/stand/GarageManager.h"
#include "garage/thumbnails/ThumbnailFiles.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/core/GameObject.h"
#include "tests/garage/stand/HomeStand.h"

namespace {

namespace fs = std::filesystem;
using offroad::test::PopupShown;
using offroad::test::ViewShown;
using offroad::DepotManager;
using offroad::GameData;
using offroad::GameDataController;

// Looks the singleton up on each call, so no test keeps a depot pointer of its own across a
// rebuild.
DepotManager* Depot() { return DepotManager::instance.Get(); }

// Searches the built rows by saved vehicle id, skipping empty ones and rows without data. It
// returns null when the vehicle has no row, so a test that dereferences the result at once must
// have called Show() after adding the vehicle. Selling rebuilds the list, so fetch the row again
// afterwards instead of keeping the pointer.
offroad::VehicleDepotElement* RowOf(int id) {
    for (auto& r : Depot()->depotElements)
        if (r && r->vehicleData && r->vehicleData->id == id) return r.Get();
    return nullptr;
}

// Gives each test its own home stand, named after the test, with the saved data and the first
// saved vehicle at hand. The tests treat that first vehicle, the scout, as the one standing in the
// garage.
class DepotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the depot and GameData singletons read below belong to the running
        // home.
        home = std::make_unique<offroad::test::HomeStand>(offroad::test::TestName());
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use the depot
        // without checking it for null again.
        ASSERT_NE(home->WaitForVehicle(), nullptr);
        ASSERT_NE(Depot(), nullptr);
        data = GameData::instance.Get();
        scout = data->vehicleDatas.front();
    }
    // Copies nothing by hand: the catalogue item found by name goes to the controller, which
    // returns the saved vehicle. The name must exist in the catalogue because the result is
    // dereferenced at once. The tests call Show() afterwards so that the rows follow the new
    // vehicle.
    std::shared_ptr<offroad::VehicleData> Add(const std::string& name) {
        auto item = offroad::VehicleList::instance->GetVehicleByNameID(name);
        return GameDataController::AddVehicle(*item);
    }
    // Runs the home until the preview manager has no work left, giving up after 30 seconds of
    // runtime. The assertion returns from this helper alone: on a timeout the failure is recorded,
    // but the calling test goes on.
    void Settle() {
        ASSERT_TRUE(home->runtime.RunUntil([] { return !offroad::VehiclePreviewManager::instance->Busy(); }, 30.0));
    }
    // The panel's flag stands for whether the selected vehicle may be sent or sold. It is off for
    // the garage's own vehicle and while a sale waits for its confirmation.
    bool Interactable() const { return Depot()->vehiclePanel->interactable; }
    std::unique_ptr<offroad::test::HomeStand> home;
    GameData* data = nullptr;
    std::shared_ptr<offroad::VehicleData> scout;
};

TEST_F(DepotTest, RowsEmptyPlacesAndTheCountFollowTheSavedState) {
    struct Case {
        int vehicles, slots;
        size_t empty;
        const char* amount;
        bool buySlots;
    };
    // The empty places are the slots less the vehicles: 5 - 3 = 2 and 100 - 2 = 98. The last two
    // cases stand on both sides of the cap: at 95 slots more can be bought, at 100 the button is
    // gone.
    const Case cases[] = {{3, 5, 2, "3 / 5", true}, {1, 5, 4, "1 / 5", true}, {2, 95, 93, "2 / 95", true},
                          {2, 100, 98, "2 / 100", false}};
    // The saved vehicles carry over from case to case and are trimmed or filled up to the count.
    // Going from 3 to 1 pops two, and going on to 2 adds one buggy. Removal is from the back, so
    // the scout at the front survives all the cases.
    for (const Case& c : cases) {
        while (static_cast<int>(data->vehicleDatas.size()) > c.vehicles) data->vehicleDatas.pop_back();
        while (static_cast<int>(data->vehicleDatas.size()) < c.vehicles) Add("buggy_rwd");
        // Written before Show(), which builds the rows, the empty places and the count from the
        // saved data.
        data->garageData.garage_slots_amount = c.slots;
        Depot()->Show();
        home->runtime.RunFor(0.2);
        EXPECT_EQ(Depot()->depotElements.size(), static_cast<size_t>(c.vehicles)) << c.amount;
        EXPECT_EQ(Depot()->emptySlotElements.size(), c.empty) << c.amount;
        EXPECT_EQ(Depot()->amountText->text, c.amount);
        EXPECT_EQ(Depot()->buttonBuySlots->LocallyActive(), c.buySlots) << c.amount;
        // It opens on the garage's vehicle, which can be neither sent nor sold.
        ASSERT_NE(Depot()->currentVehicleDepotElement.Get(), nullptr);
        EXPECT_EQ(Depot()->currentVehicleDepotElement->vehicleData, scout);
        EXPECT_TRUE(RowOf(scout->id)->homeMarker->LocallyActive());
        EXPECT_FALSE(Interactable());
    }
    EXPECT_EQ(ViewShown(), "depot");
}

TEST_F(DepotTest, ARowShowsPowerWeightAndTheThumbnailOnceThereIsOne) {
    // The scout's thumbnail has to be finished before the depot opens, or its row would fall back
    // to the catalogue picture as the buggy's row does below.
    Settle();
    Depot()->Show();
    home->runtime.RunFor(0.2);
    auto* row = RowOf(scout->id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->vehicle_name->text, "Scout 4x4");
    EXPECT_EQ(row->vehicle_power->text, "147");
    EXPECT_EQ(row->vehicle_weight->text, "1650");
    // The two icons exclude each other: the raw image carries a generated thumbnail, the sprite a
    // catalogue picture, and exactly one of them is active in a row.
    EXPECT_TRUE(row->vehicle_icon_raw->gameObject->LocallyActive());
    EXPECT_FALSE(row->vehicle_icon_sprite->gameObject->LocallyActive());
    // Compares texture pointers, so the row has to use the manager's own texture and not an equal
    // copy.
    EXPECT_EQ(row->vehicle_icon_raw->texture, offroad::VehiclePreviewManager::instance->GetVehicleThumb(scout->id));
    // Without a thumbnail, the catalogue picture.
    auto buggy = Add("buggy_rwd");
    Depot()->Show();
    home->runtime.RunFor(0.2);
    auto* other = RowOf(buggy->id);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->vehicle_icon_raw->gameObject->LocallyActive());
    EXPECT_TRUE(other->vehicle_icon_sprite->gameObject->LocallyActive());
    EXPECT_EQ(other->vehicle_icon_sprite->sprite, "../Pictures/Vehicles/Cards/buggy_rwd.png");
}

TEST_F(DepotTest, SendingAVehicleMarksItHomeShowsTheGarageAndStandsIt) {
    auto buggy = Add("buggy_rwd");
    Depot()->Show();
    home->runtime.RunFor(0.2);
    // Selecting a row whose id differs from the garage's selected id turns the panel on and fills
    // in its name and price.
    RowOf(buggy->id)->OnClick();
    EXPECT_TRUE(Interactable());
    EXPECT_EQ(Depot()->vehicleName->text, "Dune Buggy");
    EXPECT_EQ(Depot()->sellTextButton->text, "<sprite index=0 color=#EAEAEA> 4,500");
    // The checks from here to the loading flag run without a single frame in between, so
    // SendVehicle() has to store the id, move the home marker, switch the panel off and start the
    // loading before it returns.
    Depot()->SendVehicle();
    EXPECT_EQ(data->garageData.vehicle_selected_id, buggy->id);
    EXPECT_TRUE(RowOf(buggy->id)->homeMarker->LocallyActive());
    EXPECT_FALSE(RowOf(scout->id)->homeMarker->LocallyActive());
    EXPECT_FALSE(Interactable());
    auto* stand = offroad::GarageManager::instance.Get();
    EXPECT_TRUE(stand->isLoadingVehicle);
    // The vehicle itself arrives over later frames. The assertion ends the test on a timeout, so
    // spawnedVehicle is not read before the stand is ready.
    ASSERT_TRUE(home->runtime.RunUntil([&] { return stand->ReadyToPlay(); }, 10.0));
    EXPECT_EQ(stand->spawnedVehicle->vehicleData, buggy);
    EXPECT_EQ(ViewShown(), "garage");
}

TEST_F(DepotTest, ASaleActsOnceOnItsVehicleAndNeverOnTheGaragesOne) {
    Settle();
    auto buggy = Add("buggy_rwd");
    auto pickup = Add("pickup_classic");
    // Thumbnails are made for both added vehicles so that the sale has a file and a texture to
    // remove. The file check after Settle() proves that they were there, without which the later
    // absence would mean nothing.
    offroad::VehiclePreviewManager::instance->GenerateVehicleThumbs({buggy, pickup});
    Settle();
    ASSERT_TRUE(fs::exists(offroad::ThumbnailFiles::PathOf(buggy->id)));
    Depot()->Show();
    home->runtime.RunFor(0.2);
    const long long cash = data->cash;
    RowOf(buggy->id)->OnClick();
    EXPECT_EQ(Depot()->calculated_price, 4500);
    // A sale takes two steps. This one opens the popup and locks the panel, while the cash and the
    // vehicle list change in SellVehicleConfirm().
    Depot()->SellVehicle();
    EXPECT_TRUE(PopupShown("sell-vehicle"));
    EXPECT_FALSE(Interactable());
    Depot()->SellVehicleConfirm();
    Settle();
    EXPECT_EQ(data->cash, cash + 4500);
    // Scout, buggy and pickup less the buggy leave 2 vehicles, and with 5 slots that gives the 3
    // empty places checked below.
    EXPECT_EQ(data->vehicleDatas.size(), 2u);
    // Both traces of the thumbnail must go with the vehicle, the file on disk and the texture held
    // by the manager.
    EXPECT_FALSE(fs::exists(offroad::ThumbnailFiles::PathOf(buggy->id)));
    EXPECT_EQ(offroad::VehiclePreviewManager::instance->GetVehicleThumb(buggy->id), nullptr);
    EXPECT_FALSE(PopupShown("sell-vehicle")) << "the popup closes";
    EXPECT_EQ(Depot()->depotElements.size(), 2u);
    EXPECT_EQ(Depot()->emptySlotElements.size(), 3u);
    // The rebuilt list is back on the garage's vehicle: a second confirmation sells nothing.
    Depot()->SellVehicleConfirm();
    EXPECT_EQ(data->cash, cash + 4500);
    EXPECT_EQ(data->vehicleDatas.size(), 2u);
    // Nor can the garage's vehicle be put up for sale.
    RowOf(scout->id)->OnClick();
    // Calls both steps directly, without regard to the panel being locked, so the refusal has to
    // come from the depot's own methods and not just from a disabled button.
    Depot()->SellVehicle();
    Depot()->SellVehicleConfirm();
    EXPECT_EQ(data->vehicleDatas.front(), scout);
    EXPECT_EQ(data->cash, cash + 4500);
}

TEST_F(DepotTest, WithAnUnmatchedSelectionEveryVehicleSellsOnceAndTheLastHidesThePanels) {
    // No saved vehicle has the id 99, so the depot opens with no current row and no vehicle is
    // protected as the garage's. Even the scout can then be sold.
    data->garageData.vehicle_selected_id = 99;
    Depot()->Show();
    home->runtime.RunFor(0.2);
    EXPECT_EQ(Depot()->currentVehicleDepotElement.Get(), nullptr);
    const long long cash = data->cash;
    RowOf(scout->id)->OnClick();
    EXPECT_TRUE(Interactable());
    Depot()->SellVehicle();
    Depot()->SellVehicleConfirm();
    // Repeats the confirmation when the list is already empty. A second payment would show as cash
    // + 12000 in place of cash + 6000.
    Depot()->SellVehicleConfirm();
    EXPECT_EQ(data->cash, cash + 6000);
    EXPECT_TRUE(data->vehicleDatas.empty());
    // With no vehicle left there is nothing to list or select, so both panels are hidden.
    EXPECT_FALSE(Depot()->vehicleListPanel->LocallyActive());
    EXPECT_FALSE(Depot()->vehiclePanel->gameObject->LocallyActive());
}

TEST_F(DepotTest, SlotsAreBoughtByFiveForGoldUpToTheCap) {
    struct Case {
        int slots;
        long long gold;
        int slotsAfter;
        long long goldAfter;
    };
    // Five slots cost 250 gold: 300 - 250 leaves 50 and 500 - 250 leaves 250. The third case is
    // already at the cap and the fourth is one gold short, so both keep their slots and gold.
    const Case cases[] = {{5, 300, 10, 50}, {95, 500, 100, 250}, {100, 500, 100, 500}, {5, 249, 5, 249}};
    for (const Case& c : cases) {
        data->garageData.garage_slots_amount = c.slots;
        data->gold = c.gold;
        Depot()->Show();
        // The popup opens in all four cases, also at the cap and without enough gold. The limits
        // apply at the confirmation, which closes the popup whether or not anything was bought.
        Depot()->BuySlots();
        EXPECT_TRUE(PopupShown("buy-garage-slots"));
        Depot()->BuySlotsConfirm();
        EXPECT_FALSE(PopupShown("buy-garage-slots"));
        EXPECT_EQ(data->garageData.garage_slots_amount, c.slotsAfter) << c.slots << " slots, " << c.gold << " gold";
        EXPECT_EQ(data->gold, c.goldAfter);
        // A second press of the closed popup's button buys no more than the cap allows.
        if (c.slotsAfter == 100) {
            // After the purchase from 95 to 100 there are still 250 gold, enough for five more
            // slots, so it is the cap alone that stops this press.
            Depot()->BuySlotsConfirm();
            EXPECT_EQ(data->garageData.garage_slots_amount, 100);
            EXPECT_EQ(data->gold, c.goldAfter);
        }
        // Read without another Show(), so the confirmation itself has to hide the button on
        // reaching 100 slots.
        EXPECT_EQ(Depot()->buttonBuySlots->LocallyActive(), data->garageData.garage_slots_amount < 100);
    }
}

}  // namespace
