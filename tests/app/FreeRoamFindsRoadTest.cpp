// Free roam's finds end to end with the game executable on a seeded map: a crate tapped pays what
// its rows say and the save holds it, a token driven through pays three times its amount, and a
// card collected pays for a scan that marks the crates of its sector.
#include <gtest/gtest.h>

#include "tests/app/GameProcess.h"
#include "tests/app/GameTrace.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"

namespace {

using offroad::testing::GameRun;
using offroad::testing::ReadTrace;
using offroad::testing::RunGame;
using offroad::testing::TraceLine;

// Each test plays the Valley by script in its own folder, then checks the log against the trace's
// balances, the decrypted save, or both. SetUp lays down the data folder that Play hands to the
// game. Play has to come before the trace or the save is read, because the run writes them. The
// scan test plays twice: the first log tells it which sector the second script should tap.
class FreeRoamFindsRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-finds-road-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // game is given the path.
    std::string File(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // The Valley in free roam from a fresh save, scripted, for that long.
    GameRun Play(const std::string& script, double seconds) {
        // The data folder stays between calls, so a second Play starts from what the first one
        // left unless the test clears it.
        return RunGame("--scene Valley --data-dir " + (dir / "data").string() + " --script " + File("script.txt", script) +
                       " --trace " + Trace() + " --run-for " + std::to_string(seconds));
    }
    std::string Trace() const { return (dir / "trace.jsonl").string(); }
    nlohmann::json Save() const {
        std::string sealed;
        EXPECT_TRUE(eng::Paths::ReadFile((dir / "data" / "gamedata.json").string(), sealed));
        auto text = eng::SaveCipher::DecryptText(sealed, eng::CipherKey::Defaults());
        EXPECT_TRUE(text);
        // A save that does not decrypt has already failed the test above; the empty object lets
        // the caller go on with its defaults.
        return text ? nlohmann::json::parse(text.bytes) : nlohmann::json::object();
    }
    std::filesystem::path dir;
};

// Adds the amounts over all entries, so entries of 2 and 3 give 5; a missing list or amount counts
// as zero.
int Blueprints(const nlohmann::json& save) {
    int n = 0;
    for (const auto& b : save.value("blueprintDatas", nlohmann::json::array())) n += b.value("blueprints_amount", 0);
    return n;
}

struct Placed {
    double x, z;
};

std::vector<Placed> CratesPlaced(const std::string& output) {
    std::vector<Placed> out;
    const std::regex line(R"(CratesManager: SupplyCrate at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+))");
    // The second number, the height, is matched but dropped: "SupplyCrate at 12.5 3 -40" gives x
    // 12.5 and z -40.
    for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[3])});
    return out;
}

TEST_F(FreeRoamFindsRoadTest, ATappedCratePaysWhatItsRowsSayAndTheSaveHoldsIt) {
    const GameRun run = Play("6 warp Finds/Crates/SupplyCrate/WarpPoint\n"
                             "8 tap Finds/Crates/SupplyCrate\n",
                             10.0);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(CratesPlaced(run.output).size(), 10u) << run.output;
    const std::regex opened(R"(CratesManager: Supply Crate opened: ([^\n]*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, opened)) << run.output;
    long long cash = 0, gold = 0;
    int blueprints = 0, rows = 0;
    std::stringstream rowsText(m[1].str());
    // Splits the rest of the log line at its commas: "cash 500, gold 5" gives two rows. The space
    // left in front of the second does no harm, since the pattern is searched for anywhere in the
    // row.
    for (std::string row; std::getline(rowsText, row, ',');) {
        std::smatch r;
        ASSERT_TRUE(std::regex_search(row, r, std::regex(R"((cash|gold|blueprints) ([0-9]+))"))) << row;
        const int amount = std::stoi(r[2]);
        // Rows of the same kind add up, because the balances and the save show only totals.
        if (r[1] == "cash") cash += amount;
        else if (r[1] == "gold") gold += amount;
        else blueprints += amount;
        ++rows;
    }
    EXPECT_TRUE(rows == 2 || rows == 3) << m[1];
    const std::vector<TraceLine> trace = ReadTrace(Trace());
    ASSERT_FALSE(trace.empty());
    // 7.5 s lies between the warp at 6 s and the tap at 8 s, so the difference to the last line
    // holds the crate's pay and not what came before.
    const TraceLine& before = offroad::testing::At(trace, 7.5);
    const TraceLine& after = trace.back();
    EXPECT_EQ(after.mode, "free_roam");
    EXPECT_EQ(after.cash - before.cash, cash);
    EXPECT_EQ(after.gold - before.gold, gold);
    const nlohmann::json save = Save();
    EXPECT_EQ(save.value("cash", 0LL), after.cash);
    EXPECT_EQ(save.value("gold", 0LL), after.gold);
    // No earlier amount is subtracted here, unlike cash and gold, so this also relies on a fresh
    // save holding no blueprints.
    EXPECT_EQ(Blueprints(save), blueprints);
}

TEST_F(FreeRoamFindsRoadTest, DrivingThroughACashTokenPaysThreeTimesItsAmount) {
    const GameRun run = Play("6 warp Finds/PickUps/PickUpItem - cash_100\n", 9.0);
    ASSERT_EQ(run.code, 0) << run.output;
    // A warp without a target is only logged and the run still exits with 0, so it is ruled out
    // before the payment is judged.
    EXPECT_EQ(run.output.find("nothing to warp to"), std::string::npos) << run.output;
    const std::vector<TraceLine> trace = ReadTrace(Trace());
    ASSERT_FALSE(trace.empty());
    const long long start = offroad::testing::At(trace, 5.5).cash;
    // The token's amount is 100, so three times that is 300, counted from the balance half a
    // second before the warp.
    EXPECT_EQ(trace.back().cash - start, 300);
    EXPECT_EQ(Save().value("cash", 0LL), trace.back().cash);
}

TEST_F(FreeRoamFindsRoadTest, ACollectedCardPaysForAScanThatMarksTheCratesOfItsSector) {
    // A first look at where the seeded map puts its crates and how it cuts its sectors.
    const GameRun look = Play("", 0.5);
    ASSERT_EQ(look.code, 0) << look.output;
    const std::vector<Placed> crates = CratesPlaced(look.output);
    ASSERT_EQ(crates.size(), 10u) << look.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(look.output, m, std::regex(R"(SatCom: sectors of ([0-9]+) m from (-?[0-9.]+) (-?[0-9.]+))")));
    // The side of a square sector, then the x and z of the corner the grid starts from.
    const double w = std::stod(m[1]), ox = std::stod(m[2]), oz = std::stod(m[3]);
    int counts[9] = {};
    for (const Placed& c : crates) {
        // Rounds down before the cast, which alone would cut towards zero: with w 100 and ox -150,
        // a crate at x -170 gives -0.2, which must become column -1 and be left out, not column 0.
        // Inside the 3 by 3 grid, row 1 and column 2 give index 5.
        const int col = static_cast<int>(std::floor((c.x - ox) / w)), row = static_cast<int>(std::floor((c.z - oz) / w));
        if (col >= 0 && col < 3 && row >= 0 && row < 3) ++counts[row * 3 + col];
    }
    // On a tie the first, lowest-numbered sector is taken.
    const int sector = static_cast<int>(std::max_element(counts, counts + 9) - counts);
    ASSERT_GT(counts[sector], 0);
    // The second run has to start from a new save, or the card count below would depend on the
    // first. The settings go with the folder and are written again.
    std::filesystem::remove_all(dir / "data");
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";

    const GameRun run = Play("5 warp Finds/SatCom/SatComCard\n"
                             "7 warp Finds/SatCom/WarpPoint\n"
                             "9 tap Finds/SatComPanel/Use/Open\n"
                             "10 tap Finds/SatComPanel/Station/Map/Sectors/Sector" + std::to_string(sector) + "\n"
                             "11 tap Finds/SatComPanel/Station/Scan\n",
                             20.0);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(CratesPlaced(run.output).size(), 10u);
    // The count comes from the first run's crates, so this holds only if the map places them alike
    // in both runs.
    EXPECT_NE(run.output.find("SatCom: sector " + std::to_string(sector) + " scanned, " + std::to_string(counts[sector]) +
                              " crates marked"),
              std::string::npos)
        << run.output;
    // Five cards to begin with, one collected, one spent.
    EXPECT_EQ(Save().value("satcom_cards", -1), 5);
}

}  // namespace
