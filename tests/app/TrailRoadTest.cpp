// A trail as a player plays it, end to end with the game executable: Play, Trails, a map and one of
// its trails in "Home"; the countdown; the checkpoints reached in order (a later one reached first
// counts for nothing); the finish paid three times over the placement's reward and the best time
// saved; then a second, slower run that keeps the first time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "frame/records/GameData.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "tests/app/GameFolderTest.h"
#include "tests/app/GameProcess.h"
#include "tests/app/GameTrace.h"

namespace {

using offroad::testing::At;
using offroad::testing::GameRun;
using offroad::testing::ReadTrace;
using offroad::testing::RunGame;

constexpr int kCheckpoints = 12;  // of the Valley's road trail
constexpr int kFirstPlacementReward = 4200;

class TrailRoadTest : public offroad::testing::GameFolderTest {
protected:
    TrailRoadTest() : GameFolderTest("offroad-trailroad") {}
};

// Play, Trails, Valley, its road trail at `from`; warps through the checkpoints every `step`
// seconds from `warpFrom`, after one warp to checkpoint 5 out of order.
std::string TrailScript(double from, double warpFrom, double step) {
    std::string s;
    auto line = [&](double t, const std::string& what) { s += std::to_string(t) + " " + what + "\n"; };
    line(from, "tap Canvas/Garage/Content/Play");
    line(from + 0.5, "tap Canvas/GameMode/Content/Panel/Trails");
    line(from + 1.0, "tap Canvas/MapList/Content/Panel/Maps/Valley");
    line(from + 1.5, "tap Canvas/TrailList/Content/Panel/List/valley_creek");
    line(warpFrom - step, "warp TrailCourse/Checkpoint05");
    for (int i = 1; i <= kCheckpoints; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "warp TrailCourse/Checkpoint%02d", i);
        line(warpFrom + step * (i - 1), path);
    }
    return s;
}

// The times the runs' finish lines give, in seconds.
std::vector<double> FinishTimes(const std::string& output) {
    std::vector<double> times;
    const std::regex finished(R"(finished in (\d\d):(\d\d):(\d\d))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), finished); it != std::sregex_iterator(); ++it)
        times.push_back(std::stoi((*it)[1]) * 60.0 + std::stoi((*it)[2]) + std::stoi((*it)[3]) / 100.0);
    return times;
}

TEST_F(TrailRoadTest, ATrailIsCountedDownRunInOrderPaidByPlacementAndKeepsItsBestTime) {
    const std::string trace = TracePath();
    const double warpFrom = 23.0, slowFrom = 62.0;
    const double lastWarp = warpFrom + kCheckpoints - 1;
    GameRun run = Play("trail.txt", TrailScript(6.5, warpFrom, 1.0) + std::to_string(lastWarp + 2.0) +
                                                     " tap GameUI/TrailFinish/Panel/Ok\n" +
                                                     TrailScript(lastWarp + 10.0, slowFrom, 2.0) +
                                                     "86 tap GameUI/TrailFinish/Panel/Ok\n92 quit\n");
    ASSERT_EQ(run.code, 0);

    const auto lines = ReadTrace(trace);
    const auto& home = At(lines, 6.0);
    EXPECT_EQ(home.scene, "Home");
    // Held by the countdown: the vehicle stands at the start until the clock runs.
    const auto& counting = At(lines, warpFrom - 2.0);
    EXPECT_EQ(counting.scene, "Valley");
    EXPECT_EQ(counting.mode, "trail");
    EXPECT_LT(counting.speed, 1.0);
    EXPECT_NE(run.output.find("GameModeTrail: checkpoint 1 of 12 passed"), std::string::npos) << run.output;

    // Checkpoint 5 reached first counts for nothing: the run ends at the twelfth, not the eleventh.
    EXPECT_EQ(At(lines, lastWarp - 0.5).cash, home.cash) << "nothing is paid before the last checkpoint";
    const int paid = 3 * kFirstPlacementReward;
    EXPECT_EQ(At(lines, lastWarp + 1.5).cash, home.cash + paid);

    const std::vector<double> times = FinishTimes(run.output);
    ASSERT_EQ(times.size(), 2u) << run.output;
    EXPECT_GT(times[1], times[0] + 5.0) << "the second run is the slower";
    EXPECT_EQ(lines.back().cash, home.cash + 2 * paid) << "both runs beat the first placement";

    const offroad::GameData saved = Saved();
    ASSERT_EQ(saved.trailsData.size(), 1u);
    EXPECT_EQ(saved.trailsData.front()->trail_id, "valley_creek");
    EXPECT_NEAR(saved.trailsData.front()->player_record, times[0], 0.011) << "the slower run keeps the first time";
    EXPECT_EQ(saved.cash, home.cash + 2 * paid) << "OK goes back to \"Home\" and saves the second reward";
    EXPECT_EQ(lines.back().scene, "Home");
}

}  // namespace
