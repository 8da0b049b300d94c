// The dealer in "Home": its listings and price labels, the preview, and the purchase for cash,
// gold and blueprints with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/dealer/DealerManager.h"
#include "garage/stand/GarageManager.h"
#include "garage/thumbnails/ThumbnailFiles.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "tests/garage/stand/HomeStand.h"

namespace {

namespace fs = std::filesystem;
using offroad::test::PopupShown;
using offroad::test::ViewShown;
using offroad::DealerManager;
using offroad::GameData;

// The instance is looked up afresh on each call, so a test never keeps its own pointer to the
// dealer. SetUp asserts that it is not null before any test body relies on it.
DealerManager* Dealer() { return DealerManager::instance.Get(); }

// Returns the first entry whose widget object bears the name, skipping entries without a widget,
// and null when none matches. Null is a meaningful answer: the listing test uses it to prove that
// an entry was left out.
std::shared_ptr<DealerManager::VehicleElement> Entry(const std::string& name) {
    for (const auto& e : Dealer()->vehicleElements)
        if (e->element && e->element->name == name) return e;
    return nullptr;
}

// An empty handle reads as not shown, so a false result does not tell a hidden object from one
// that does not exist.
bool Shown(const eng::Handle<eng::GameObject>& o) { return o && o->LocallyActive(); }

// gtest makes a new fixture for each test, so each one gets its own HomeStand, built under the
// test's name. SetUp goes on only once the stand has a vehicle and the dealer exists; when one of
// its fatal assertions fails, gtest skips the test body.
class DealerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::make_unique<offroad::test::HomeStand>(offroad::test::TestName());
        ASSERT_NE(home->WaitForVehicle(), nullptr);
        ASSERT_NE(Dealer(), nullptr);
        home->runtime.RunFor(1.5);
    }
    // Opens the dealer on a listing and previews the named entry.
    void Preview(const std::string& listing, const std::string& name) {
        Dealer()->Open();
        home->runtime.RunFor(0.7);
        // Choosing a listing already starts a preview of its first entry. That load is waited out
        // before another entry is selected, so the two loads do not overlap.
        Dealer()->OnButtonListing(listing);
        ASSERT_TRUE(home->runtime.RunUntil([] { return !Dealer()->isVehicleLoading; }, 10.0));
        auto entry = Entry(name);
        ASSERT_NE(entry, nullptr);
        // The named entry may be the listing's first one, whose preview is ready by now; selecting
        // it again is then skipped.
        if (Dealer()->currentVehicleElement != entry) {
            Dealer()->OnVehicleSelected(entry);
            ASSERT_TRUE(home->runtime.RunUntil([] { return !Dealer()->isVehicleLoading; }, 10.0));
        }
        ASSERT_TRUE(Dealer()->vehicleSpawned);
    }
    // Held by pointer because it is built in SetUp, not with the fixture. It must outlive every
    // call in the test, since its runtime is what advances the frames.
    std::unique_ptr<offroad::test::HomeStand> home;
};

TEST_F(DealerTest, EntriesCarryTheirListingsAndLimitedBuildsAreLeftOut) {
    struct Case {
        const char* entry;
        const char* listing;  // empty: not listed
    };
    // A build can sit in another listing than its base vehicle: scout_4x4 is in "stock" and its
    // trail build in "stock_builds".
    const Case cases[] = {{"scout_4x4", "stock"},          {"scout_4x4_trail", "stock_builds"},
                          {"buggy_rwd", "stock"},          {"crawler_proto", "prototypes"},
                          {"crawler_proto_limited", ""},   {"dozer_tracks", "prototypes"}};
    for (const Case& c : cases) {
        auto e = Entry(c.entry);
        // An unlisted build must have no entry at all, not merely a hidden one. The continue keeps
        // the null result from being dereferenced below.
        if (!*c.listing) {
            EXPECT_EQ(e, nullptr) << c.entry;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.entry;
        EXPECT_EQ(e->listing_id, c.listing);
    }
    // A build's label takes two lines, with the vehicle's name above the build's own.
    EXPECT_EQ(Entry("scout_4x4_trail")->label->text, "Scout 4x4\nScout Trail Edition");
    // Both prices: the entry shows the cash one only.
    EXPECT_EQ(Entry("hauler_6x6")->price->text, "<color=#EAEAEA><sprite index=0 color=#EAEAEA> 48,000");
    // A prototype priced in blueprints shows the number held against the number needed, here none
    // of 35.
    EXPECT_EQ(Entry("crawler_proto")->price->text, "<sprite index=2> 0 / 35");
    // No entry is marked as selected before the dealer has been opened.
    EXPECT_FALSE(Shown(Entry("scout_4x4")->select));
}

TEST_F(DealerTest, AListingShowsOnlyItsEntriesAndPreviewsTheFirst) {
    Dealer()->Open();
    home->runtime.RunFor(0.7);
    EXPECT_EQ(ViewShown(), "dealer");
    Dealer()->OnButtonListing("stock_builds");
    // Comparing the two conditions for equality catches both a missing entry of this listing and a
    // stray one from another.
    for (const auto& e : Dealer()->vehicleElements) EXPECT_EQ(Shown(e->element), e->listing_id == "stock_builds");
    EXPECT_EQ(Dealer()->currentVehicleElement, Entry("scout_4x4_trail"));
    // No frame has run since the listing was chosen, so the entry is current at once while its
    // preview is still loading.
    EXPECT_TRUE(Dealer()->isVehicleLoading);
    // Buying waits for the preview.
    EXPECT_FALSE(Shown(Dealer()->buttonBuyCash));
    ASSERT_TRUE(home->runtime.RunUntil([] { return !Dealer()->isVehicleLoading; }, 10.0));
    ASSERT_TRUE(Dealer()->vehicleSpawned);
    EXPECT_EQ(Dealer()->vehicleSpawned->transform()->parent(), Dealer()->spawnPoint.Get());
    EXPECT_TRUE(Shown(Dealer()->buttonBuyCash));
    EXPECT_FALSE(Shown(Dealer()->buttonBuyGold));
    EXPECT_EQ(Dealer()->labelPriceCash->text, "<color=#EAEAEA><sprite index=0 color=#EAEAEA> 19,500");
    EXPECT_TRUE(Shown(Entry("scout_4x4_trail")->select));
}

TEST_F(DealerTest, ACashPurchaseChargesOnceSelectsSavesStandsAndPicturesTheVehicle) {
    Preview("stock", "buggy_rwd");
    auto* data = GameData::instance.Get();
    // The starting balances come from the stand, so the checks below compare differences rather
    // than fixed totals.
    const long long cash = data->cash, gold = data->gold;
    const size_t owned = data->vehicleDatas.size();
    // This only opens the confirmation panel; the charge and the new record come with ConfirmBuy.
    Dealer()->BuyVehicle("cash");
    EXPECT_TRUE(Shown(Dealer()->buyPanel));
    EXPECT_EQ(Dealer()->buyPanelTextLabel->text,
              "BUY THIS VEHICLE FOR\n<size=24><sprite index=0 color=#EAEAEA><color=#EAEAEA> 9,000");
    Dealer()->ConfirmBuy();
    EXPECT_EQ(data->cash, cash - 9000);
    EXPECT_EQ(data->gold, gold);
    ASSERT_EQ(data->vehicleDatas.size(), owned + 1);
    // The new record is appended, so it is the last one.
    auto record = data->vehicleDatas.back();
    EXPECT_EQ(record->name_id, "buggy_rwd");
    EXPECT_EQ(data->garageData.vehicle_selected_id, record->id);
    // A second confirmation buys nothing more.
    Dealer()->ConfirmBuy();
    EXPECT_EQ(data->cash, cash - 9000);
    EXPECT_EQ(data->vehicleDatas.size(), owned + 1);
    // The dealer closes: the preview goes and the garage shows the new vehicle.
    EXPECT_FALSE(Dealer()->vehicleSpawned);
    auto* stand = offroad::GarageManager::instance.Get();
    // Leaving the dealer takes some frames. Both conditions are awaited together because the view
    // and the vehicle on the stand need not be ready in the same frame.
    ASSERT_TRUE(home->runtime.RunUntil([&] { return stand->ReadyToPlay() && ViewShown() == "garage"; }, 10.0));
    // Compares pointers: the stand must use the very record that was bought, not an equal copy.
    EXPECT_EQ(stand->spawnedVehicle->vehicleData, record);
    EXPECT_FALSE(Dealer()->environment->LocallyActive());
    EXPECT_TRUE(stand->garageCamera->IsEnabled());
    EXPECT_FALSE(Dealer()->dealerCamera->IsEnabled());
    // The picture is made over later frames, so its file is looked for only when the preview
    // manager is idle.
    ASSERT_TRUE(home->runtime.RunUntil([] { return !offroad::VehiclePreviewManager::instance->Busy(); }, 10.0));
    EXPECT_TRUE(fs::exists(offroad::ThumbnailFiles::PathOf(record->id)));
    // The save holds it.
    GameData reread;
    std::string bytes;
    // Reads the file from disk, decrypts it and parses it into a separate object, so values that
    // are only in memory cannot satisfy the checks.
    ASSERT_TRUE(eng::Paths::ReadFile(eng::Paths::DataFolder() + "/gamedata.json", bytes));
    const eng::CipherResult text = eng::SaveCipher::DecryptText(bytes, eng::CipherKey::Defaults());
    ASSERT_TRUE(text);
    ASSERT_TRUE(offroad::GameDataController::ReadSaveText(text.bytes, reread, "test"));
    EXPECT_EQ(reread.cash, cash - 9000);
    EXPECT_EQ(reread.garageData.vehicle_selected_id, record->id);
}

TEST_F(DealerTest, AGoldPurchaseSpendsOnlyGoldAndReportsIt) {
    Preview("stock", "hauler_6x6");
    auto* data = GameData::instance.Get();
    // More than the cash price of 48,000, so either currency could pay. Cash staying at 100,000
    // then shows that the chosen currency alone was charged.
    data->cash = 100000;
    const long long gold = data->gold;
    EXPECT_TRUE(Shown(Dealer()->buttonBuyCash));
    EXPECT_TRUE(Shown(Dealer()->buttonBuyGold));
    Dealer()->BuyVehicle("gold");
    Dealer()->ConfirmBuy();
    EXPECT_EQ(data->cash, 100000);
    EXPECT_EQ(data->gold, gold - 150);
    EXPECT_EQ(data->vehicleDatas.back()->name_id, "hauler_6x6");
    std::string events;
    ASSERT_TRUE(eng::Paths::ReadFile(eng::Paths::DataFolder() + "/analytics.jsonl", events));
    const auto at = events.find("vehicleBuyEvent");
    ASSERT_NE(at, std::string::npos) << events;
    // Cuts from the event's name to the end of its line, so the checks cannot match fields of a
    // later event. Without a newline the count is larger than what remains, and substr stops at
    // the end of the text.
    const std::string line = events.substr(at, events.find('\n', at) - at);
    EXPECT_NE(line.find("\"currencyType\":\"gold\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"currencySpent\":150"), std::string::npos) << line;
    EXPECT_NE(line.find("\"vehicleListId\":\"stock\""), std::string::npos) << line;
}

TEST_F(DealerTest, TooLittleCashAtConfirmationIsRefusedAndThePanelStays) {
    Preview("stock", "hauler_6x6");
    auto* data = GameData::instance.Get();
    // One short of the 48,000 price, to test the exact boundary.
    data->cash = 47999;
    const size_t owned = data->vehicleDatas.size();
    Dealer()->BuyVehicle("cash");
    Dealer()->ConfirmBuy();
    EXPECT_EQ(data->cash, 47999);
    EXPECT_EQ(data->vehicleDatas.size(), owned);
    EXPECT_TRUE(Shown(Dealer()->buyPanel));
    EXPECT_EQ(ViewShown(), "dealer");
}

TEST_F(DealerTest, AFullGarageShowsTheNoSlotsPopupAndChargesNothing) {
    Preview("stock", "buggy_rwd");
    auto* data = GameData::instance.Get();
    // Makes the garage full without buying anything: as many slots as vehicles leaves none free.
    data->garageData.garage_slots_amount = static_cast<int>(data->vehicleDatas.size());
    const long long cash = data->cash;
    Dealer()->BuyVehicle("cash");
    // The popup is looked for after a few frames rather than right after the call.
    home->runtime.RunFor(0.1);
    EXPECT_TRUE(PopupShown("no-garage-slots"));
    EXPECT_FALSE(Shown(Dealer()->buyPanel));
    // The garage filling after the confirmation opened is caught at the confirmation.
    data->garageData.garage_slots_amount += 1;
    Dealer()->BuyVehicle("cash");
    ASSERT_TRUE(Shown(Dealer()->buyPanel));
    // Takes the only free slot away while the panel is open, so the check made when it opened no
    // longer holds.
    data->garageData.garage_slots_amount -= 1;
    const size_t owned = data->vehicleDatas.size();
    Dealer()->ConfirmBuy();
    EXPECT_EQ(data->cash, cash);
    EXPECT_EQ(data->vehicleDatas.size(), owned);
}

TEST_F(DealerTest, BlueprintsBuildAPrototypeOnlyWhenEnoughAreHeldAtConfirmation) {
    Preview("prototypes", "crawler_proto");
    auto* data = GameData::instance.Get();
    auto crawler = offroad::VehicleList::instance->GetVehicleByNameID("crawler_proto");
    EXPECT_TRUE(Shown(Dealer()->buttonBlueprintsBuild));
    EXPECT_FALSE(Shown(Dealer()->buttonBuyGold));
    offroad::GameDataController::AddBlueprintData(crawler.get(), 4);
    // The blueprints were granted through the data controller, not the dealer, so the dealer is
    // asked to redraw its buttons before the label is read.
    Dealer()->SetBuyButtons(crawler.get());
    EXPECT_EQ(Dealer()->labelBlueprints->text, "BLUEPRINTS\n4 / 35");
    // With 4 of 35 held the confirmation does not even open.
    Dealer()->BuyVehicle("blueprint");
    EXPECT_FALSE(Shown(Dealer()->buyPanel));
    // 4 + 31 = 35, exactly the price, which must be enough.
    offroad::GameDataController::AddBlueprintData(crawler.get(), 31);
    Dealer()->BuyVehicle("blueprint");
    ASSERT_TRUE(Shown(Dealer()->buyPanel));
    EXPECT_EQ(Dealer()->buyPanelTextLabel->text, "BUILD THIS VEHICLE FOR\n<size=24><color=#45A9FF>35 BLUEPRINTS");
    // Blueprints spent elsewhere while the confirmation was open: nothing is taken or built.
    offroad::GameDataController::DecreaseBlueprints(crawler.get(), 1);
    const size_t owned = data->vehicleDatas.size();
    Dealer()->ConfirmBuy();
    // 35 - 1 = 34: the refused confirmation took none of the blueprints left.
    EXPECT_EQ(DealerManager::BlueprintsOwned(*crawler), 34);
    EXPECT_EQ(data->vehicleDatas.size(), owned);
    // Back at 35, the same confirmation goes through without another BuyVehicle, and 35 - 35
    // leaves 0.
    offroad::GameDataController::AddBlueprintData(crawler.get(), 1);
    Dealer()->ConfirmBuy();
    EXPECT_EQ(DealerManager::BlueprintsOwned(*crawler), 0);
    EXPECT_EQ(data->vehicleDatas.back()->name_id, "crawler_proto");
    EXPECT_EQ(Entry("crawler_proto")->price->text, "<sprite index=2> 0 / 35");
}

TEST_F(DealerTest, APreviewThatCannotBeMadeLeavesTheDealerUsable) {
    auto buggy = offroad::VehicleList::instance->GetVehicleByNameID("buggy_rwd");
    const std::string key = buggy->loadablePrefabKey;
    // The catalogue entry itself is changed, so its real key is kept above and put back as soon as
    // the failed load is over.
    buggy->loadablePrefabKey = "Templates/Vehicles/Gone.json";
    Dealer()->Open();
    home->runtime.RunFor(0.7);
    Dealer()->OnButtonListing("stock");
    ASSERT_TRUE(home->runtime.RunUntil([] { return !Dealer()->isVehicleLoading; }, 10.0));
    Dealer()->OnVehicleSelected(Entry("buggy_rwd"));
    // A failed load must also clear the loading flag, or this wait would run into its limit.
    ASSERT_TRUE(home->runtime.RunUntil([] { return !Dealer()->isVehicleLoading; }, 10.0));
    buggy->loadablePrefabKey = key;
    EXPECT_FALSE(Dealer()->vehicleSpawned);
    EXPECT_TRUE(Shown(Dealer()->previewNotShown));
    // Buying does not depend on the preview, so the button is offered even though no vehicle
    // stands there.
    EXPECT_TRUE(Shown(Dealer()->buttonBuyCash));
    Dealer()->ReturnToGarage();
    ASSERT_TRUE(home->runtime.RunUntil([&] { return ViewShown() == "garage"; }, 5.0));
}

}  // namespace
