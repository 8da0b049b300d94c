// A transport as a player plays it, end to end with the game executable: a ball hitch bought in the
// workshop, the transport of a board fixed by --seed chosen in "Home", the vehicle put in front of
// the flatbed left at the cargo place a long way off, the trailer hitched by the T key and brought
// to the destination: three times the reward paid once, and the task saved completed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/GameFolderTest.h"
#include "tests/app/GameProcess.h"
#include "tests/app/GameTrace.h"

namespace {

using offroad::testing::At;
using offroad::testing::GameRun;
using offroad::testing::ReadTrace;
using offroad::testing::RunGame;

class TransportRoadTest : public offroad::testing::GameFolderTest {
protected:
    TransportRoadTest() : GameFolderTest("offroad-transport") {}
};

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const std::string W = "Canvas/Workshop/View/Content/";

TEST_F(TransportRoadTest, TheFlatbedIsHitchedBroughtToTheDestinationPaidAndSaved) {
    // With seed 2 the board's fifth task is a transport.
    const std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(dir / "script.txt") << "6 tap Canvas/Garage/Content/Workshop\n"
                                         "8 tap " + W + "Main/Parts\n"
                                         "8.5 tap " + W + "Parts/Categories/tow_hitch\n"
                                         "9 tap " + W + "Lists/parts_tow_hitch/tow_hitch_ball\n"
                                         "10 tap " + W + "Mods/Buy\n"
                                         "10.5 tap " + W + "Back\n"
                                         "12 tap Canvas/Garage/Content/Play\n"
                                         "12.5 tap Canvas/GameMode/Content/Panel/Tasks\n"
                                         "13 tap Canvas/Tasks/Content/Panel/List/Task4\n"
                                         "26 warp TransportTrailer/TowApproach\n"
                                         "28 key T down\n"
                                         "28.2 key T up\n"
                                         "31 warp TransportDestination\n"
                                         "34 tap GameUI/TaskCompleted/Panel/Ok\n"
                                         "40 quit\n";
    GameRun run = RunGame("--seed 2 --data-dir " + DataDir() + " --size 320x180 --script " + (dir / "script.txt").string() +
                          " --trace " + trace);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("nothing to"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Workshop: applied 1 rows for 600 cash, 0 gold"), std::string::npos) << run.output;
    EXPECT_EQ(Count(run.output, "script: warped the vehicle to TransportDestination with its trailer"), 1u) << run.output;

    const auto save = nlohmann::json::parse(SaveText());
    ASSERT_TRUE(save.contains("transportDatas")) << save.dump();
    const nlohmann::json* done = nullptr;
    for (const auto& t : save["transportDatas"])
        if (t.value("state", 0) == 1) done = &t;
    ASSERT_NE(done, nullptr) << "the save holds the transport completed: " << save["transportDatas"].dump();

    const auto lines = ReadTrace(trace);
    const auto& bought = At(lines, 11.5);
    EXPECT_EQ(bought.scene, "Home");
    EXPECT_EQ(At(lines, 23.5).mode, "transport");
    // The hitching pays nothing.
    EXPECT_EQ(At(lines, 30.5).cash, bought.cash);
    const long long paid = At(lines, 33.5).cash - bought.cash;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(paid % 3, 0) << "three times the reward";
    EXPECT_EQ(Count(run.output, "GameModeTask: task completed, " + std::to_string(paid) + " cash paid"), 1u) << run.output;
    EXPECT_EQ(save.value("cash", 0LL), bought.cash + paid);
    EXPECT_EQ(lines.back().scene, "Home");
    EXPECT_NE(run.output.find("TRANSPORT " + std::to_string(paid / 3) + " completed"), std::string::npos) << run.output;
}

}  // namespace
