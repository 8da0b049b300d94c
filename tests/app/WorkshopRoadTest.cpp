// The workshop end to end with the game executable, headless and scripted: rims chosen, reverted,
// chosen again and paid, the save and a restart holding them; a gear tuned to a gold price; a body
// colour painted and paid for in cash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "tests/app/GameFolderTest.h"
#include "tests/app/GameProcess.h"

namespace {

using offroad::testing::GameRun;
using offroad::testing::RunGame;

class WorkshopRoadTest : public offroad::testing::GameFolderTest {
protected:
    WorkshopRoadTest() : GameFolderTest("offroad-workshop") {}
    GameRun Run(const std::string& script, const std::string& seconds) {
        std::ofstream(dir / "script.txt") << script;
        // A small screen: what is checked is in the log and the save, and the frames come quicker.
        return RunGame("--size 320x180 --data-dir " + DataDir() + " --script " + (dir / "script.txt").string() +
                       " --run-for " + seconds);
    }
    std::string Save() const { return SaveText(); }
};

const std::string W = "Canvas/Workshop/View/Content/";

TEST_F(WorkshopRoadTest, RimsAreChosenRevertedChosenAgainPaidSavedAndStandAfterARestart) {
    const GameRun run = Run("6 tap Canvas/Garage/Content/Workshop\n"
                            "8 tap " + W + "Main/Wheels\n"
                            "8.5 tap " + W + "Lists/rims_front/rims_chrome\n"
                            "9.5 tap " + W + "Mods/Rows/rims_front/button-remove\n"
                            "10.5 tap " + W + "Lists/rims_front/rims_chrome\n"
                            "11.5 tap " + W + "Mods/Buy\n"
                            "12 tap " + W + "Back\n",
                            "14");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("nothing to tap"), std::string::npos) << run.output;
    const std::string& out = run.output;
    const auto stand = out.find("Workshop: Scout 4x4 on the workshop stand; rims front rims_steel rear rims_steel");
    const auto added = out.find("Workshop: row rims_front rims_chrome; to pay 0 cash, 60 gold");
    const auto reverted = out.find("Workshop: row rims_front reverted; to pay 0 cash, 0 gold");
    const auto again = out.find("Workshop: row rims_front rims_chrome; to pay 0 cash, 60 gold", reverted);
    const auto paid = out.find("Workshop: applied 1 rows for 0 cash, 60 gold");
    ASSERT_NE(stand, std::string::npos) << out;
    ASSERT_NE(added, std::string::npos) << out;
    ASSERT_NE(reverted, std::string::npos) << out;
    ASSERT_NE(again, std::string::npos) << out;
    ASSERT_NE(paid, std::string::npos) << out;
    EXPECT_LT(stand, added);
    EXPECT_LT(again, paid);
    const std::string save = Save();
    EXPECT_NE(save.find(R"("gold":240)"), std::string::npos) << save;
    EXPECT_NE(save.find(R"("axle_group_id":"front","suspensionsInstalled":"susp_scout_front","rimsInstalled":"rims_chrome","rimsOwned":["rims_steel","rims_chrome"])"),
              std::string::npos)
        << save;
    EXPECT_NE(save.find(R"("axle_group_id":"rear","suspensionsInstalled":"susp_scout_rear","rimsInstalled":"rims_steel")"),
              std::string::npos)
        << save;

    // The next start stands the vehicle with its chrome rims, which the workshop finds on it.
    const GameRun restart = Run("6 tap Canvas/Garage/Content/Workshop\n", "9");
    ASSERT_EQ(restart.code, 0) << restart.output;
    EXPECT_NE(restart.output.find("Workshop: Scout 4x4 on the workshop stand; rims front rims_chrome rear rims_steel"),
              std::string::npos)
        << restart.output;
    EXPECT_NE(Save().find(R"("gold":240)"), std::string::npos);
}

TEST_F(WorkshopRoadTest, AGearTunedOneStepUpGetsAGoldPrice) {
    const GameRun run = Run("6 tap Canvas/Garage/Content/Workshop\n"
                            "8 tap " + W + "Main/Tune\n"
                            "8.5 tap " + W + "Gears/Sliders/Ratio1/Plus\n",
                            "10");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("nothing to tap"), std::string::npos) << run.output;
    // One step of 0.01 on the first ratio: 5 + r(0.1) = 5 gold, on promotion at 3.
    EXPECT_NE(run.output.find("Workshop: row gearbox_tune tune_gearbox; to pay 0 cash, 3 gold"), std::string::npos)
        << run.output;
}

}  // namespace

namespace {

TEST_F(WorkshopRoadTest, TheTestDriveDrivesThePendingRimsAndLeavesTheWorkshopAndTheSaveAsTheyWere) {
    const GameRun run = Run("6 tap Canvas/Garage/Content/Workshop\n"
                            "8 tap " + W + "Main/Wheels\n"
                            "8.5 tap " + W + "Lists/rims_front/rims_chrome\n"
                            "9 tap " + W + "Wheels/Back\n"
                            "9.5 tap " + W + "Main/TestDrive\n"
                            "11.5 key w down\n"
                            "15.5 key w up\n"
                            "16 tap Canvas/Workshop/StopTestDrive\n"
                            "19 tap " + W + "Back\n",
                            "20");
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string& out = run.output;
    EXPECT_EQ(out.find("nothing to tap"), std::string::npos) << out;
    EXPECT_NE(out.find("Test drive: Scout 4x4 ready"), std::string::npos) << out;
    const auto ended = out.find("Test drive: ended ");
    ASSERT_NE(ended, std::string::npos) << out;
    EXPECT_GT(std::stoi(out.substr(ended + 18)), 10) << "four seconds of throttle take it well off its start";
    // Back in the workshop the row is still there, so leaving asks first; nothing was paid.
    EXPECT_EQ(out.find("Workshop: applied"), std::string::npos) << out;
    EXPECT_EQ(out.find("Workshop: row rims_front reverted"), std::string::npos) << out;
    const std::string save = Save();
    EXPECT_NE(save.find(R"("gold":300)"), std::string::npos) << save;
    EXPECT_EQ(save.find("rims_chrome"), std::string::npos) << save;
}

TEST_F(WorkshopRoadTest, ABodyColourPaintedAndPaidTakesItsCashAndStaysInTheSave) {
    const GameRun run = Run("6 tap Canvas/Garage/Content/Workshop\n"
                            "8 tap " + W + "Main/Paint\n"
                            "8.5 tap " + W + "Lists/paint_body/2\n"
                            "9 tap " + W + "Paint/Back\n"
                            "9.5 tap " + W + "Mods/Buy\n",
                            "11");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("nothing to tap"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Workshop: row body_paint body_paint; to pay 1200 cash, 0 gold"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Workshop: applied 1 rows for 1200 cash, 0 gold"), std::string::npos) << run.output;
    const std::string save = Save();
    EXPECT_NE(save.find(R"("cash":28800)"), std::string::npos) << save;
    // The palette's red.
    EXPECT_NE(save.find(R"("color":{"r":0.8)"), std::string::npos) << save;
}

}  // namespace
