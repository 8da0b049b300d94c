// The dealer and the depot played through the game executable, headless and scripted: buy the
// buggy, send the scout to the garage and sell the buggy, with the save agreeing at each step; and
// a full garage that charges nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "platform/render/Image.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using offroad::testing::GameRun;
using offroad::testing::RunGame;

// Keeps one data folder through a whole test. Each Play starts a new process, so what one run
// hands to the next goes through the files there, and the checks between runs read the same save
// the next run will load.
class DealerDepotRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("offroad-dealer-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Data() const { return (dir / "data").string(); }
    // The name keeps the scripts of one test in separate files. The limit in seconds must lie far
    // enough after the last tap for its effect to be saved.
    GameRun Play(const std::string& name, const std::string& script, double seconds) {
        const fs::path file = dir / (name + ".txt");
        std::ofstream(file) << script;
        return RunGame("--data-dir " + Data() + " --script " + file.string() + " --run-for " + std::to_string(seconds));
    }
    // The save is encrypted in spite of its .json name. Failures here are EXPECTs because the
    // function returns a value; after one, the text handed back may be unusable.
    std::string SaveText() const {
        std::string bytes;
        EXPECT_TRUE(eng::Paths::ReadFile(Data() + "/gamedata.json", bytes));
        const eng::CipherResult text = eng::SaveCipher::DecryptText(bytes, eng::CipherKey::Defaults());
        EXPECT_TRUE(text) << text.error;
        return text.bytes;
    }
    // Uses the game's own reader, so the checks see the save as the game would load it.
    offroad::GameData Saved() const {
        offroad::GameData data;
        EXPECT_TRUE(offroad::GameDataController::ReadSaveText(SaveText(), data, "test"));
        return data;
    }
    // Must seal with the key that SaveText opens with. A failing ASSERT leaves only this helper
    // and the calling test goes on, but the failure is still recorded.
    void WriteSave(const std::string& text) {
        const auto sealed = eng::SaveCipher::Encrypt(text, eng::CipherKey::Defaults());
        ASSERT_TRUE(sealed);
        std::ofstream(dir / "data" / "gamedata.json", std::ios::binary | std::ios::trunc) << sealed.bytes;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    fs::path dir;
};

// Confirm is tapped twice at the same moment: a quick double tap must buy one vehicle. Both tests
// play this script, one with a free slot and one without.
const char* const kBuyBuggy =
    "3 tap Canvas/Garage/Content/DealerDepotButtons/Dealer\n"
    "4.5 tap Canvas/Dealer/Content/MainPanel/Stock\n"
    "6 tap Canvas/Dealer/Content/VehiclesPanel/List/Viewport/Entries/buggy_rwd\n"
    "8 tap Canvas/Dealer/Content/VehiclesPanel/BuyCash\n"
    "8.5 tap Canvas/Dealer/Content/BuyPanel/Panel/Confirm\n"
    "8.5 tap Canvas/Dealer/Content/BuyPanel/Panel/Confirm\n";

TEST_F(DealerDepotRoadTest, BuyTheBuggyThenSendTheScoutHomeAndSellTheBuggyOnce) {
    GameRun run = Play("buy", kBuyBuggy, 11);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Dealer: bought buggy_rwd for 9000 cash"), 1u) << run.output;
    EXPECT_NE(run.output.find("Garage: Dune Buggy on the stand"), std::string::npos) << run.output;
    offroad::GameData bought = Saved();
    // 21000 is left from the starting 30000; a second charge would have left 12000.
    EXPECT_EQ(bought.cash, 30000 - 9000);
    // Asserted because the entries are read by index below: the scout comes first and the new
    // buggy after it.
    ASSERT_EQ(bought.vehicleDatas.size(), 2u);
    const auto buggy = bought.vehicleDatas[1];
    EXPECT_EQ(buggy->name_id, "buggy_rwd");
    EXPECT_EQ(bought.garageData.vehicle_selected_id, buggy->id);
    eng::Image thumb;
    // The thumbnail's name is built from the vehicle's id and has no extension, though its content
    // is a PNG.
    ASSERT_TRUE(eng::Png::ReadFile(Data() + "/vp_" + std::to_string(buggy->id), thumb));
    EXPECT_EQ(thumb.width(), 256);
    const int scoutId = bought.vehicleDatas[0]->id;

    // Rows in the depot list are named by vehicle id, so the script is put together from the ids
    // found in the save.
    const std::string rows = "Canvas/Depot/Content/VehicleList/Viewport/Holder/Vehicle";
    // The scout is sent to the garage first, which puts it on the stand in the buggy's place; then
    // the buggy is sold. Confirm comes twice at 9 s and again at 9.5 s, so both a double tap and a
    // late one must not sell again.
    run = Play("depot",
               "3 tap Canvas/Garage/Content/DealerDepotButtons/Depot\n"
               "4 tap " + rows + std::to_string(scoutId) + "\n"
               "4.5 tap Canvas/Depot/Content/VehiclePanel/Send\n"
               "7 tap Canvas/Garage/Content/DealerDepotButtons/Depot\n"
               "8 tap " + rows + std::to_string(buggy->id) + "\n"
               "8.5 tap Canvas/Depot/Content/VehiclePanel/Sell\n"
               "9 tap Canvas/Depot/SellVehicle/Content/Panel/Confirm\n"
               "9 tap Canvas/Depot/SellVehicle/Content/Panel/Confirm\n"
               "9.5 tap Canvas/Depot/SellVehicle/Content/Panel/Confirm\n",
               11);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Garage: Scout 4x4 on the stand"), std::string::npos) << run.output;
    EXPECT_EQ(Count(run.output, "Depot: sold vehicle"), 1u) << run.output;
    offroad::GameData sold = Saved();
    // 21000 + 4500 = 25500, half the price back. A second payment would make it 30000.
    EXPECT_EQ(sold.cash, 30000 - 9000 + 4500);
    ASSERT_EQ(sold.vehicleDatas.size(), 1u);
    EXPECT_EQ(sold.vehicleDatas[0]->id, scoutId);
    EXPECT_EQ(sold.garageData.vehicle_selected_id, scoutId);
    // The sold vehicle's thumbnail goes with it, while the scout's must stay.
    EXPECT_FALSE(fs::exists(Data() + "/vp_" + std::to_string(buggy->id)));
    EXPECT_TRUE(fs::exists(Data() + "/vp_" + std::to_string(scoutId)));
}

TEST_F(DealerDepotRoadTest, WithNoFreeSlotThePurchaseShowsNoGarageSlotsAndChargesNothing) {
    // A first start writes the new game's save; then its garage is made full.
    GameRun run = RunGame("--data-dir " + Data() + " --run-for 3");
    ASSERT_EQ(run.code, 0) << run.output;
    std::string text = SaveText();
    // Matches the saved text exactly, without a space after the colon. If the format or the
    // starting number of slots changes, the assertion below stops the test and prints the text.
    const std::string slots = "\"garage_slots_amount\":5";
    const auto at = text.find(slots);
    ASSERT_NE(at, std::string::npos) << text;
    // With one slot, the scout that a new game starts with already fills the garage.
    text.replace(at, slots.size(), "\"garage_slots_amount\":1");
    WriteSave(text);
    run = Play("full", kBuyBuggy, 10);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Dealer: no free garage slot"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Dealer: bought"), std::string::npos) << run.output;
    offroad::GameData data = Saved();
    EXPECT_EQ(data.cash, 30000);
    EXPECT_EQ(data.vehicleDatas.size(), 1u);
    // Still 1 and not the new game's 5, which shows that the game loaded the edited save instead
    // of starting afresh.
    EXPECT_EQ(data.garageData.garage_slots_amount, 1);
}

}  // namespace
