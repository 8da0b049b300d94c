// A task as a player plays it, end to end with the game executable: the board drawn at the first
// start, a mail delivery chosen in "Home", the vehicle at the task's start, the mailbox reached, the
// reward paid three times over and saved, the task shown completed back in "Home", and the same
// board after a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/records/GameData.h"
#include "frame/tasks/TasksManager.h"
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
using offroad::testing::TraceLine;

class TaskRoadTest : public offroad::testing::GameFolderTest {
protected:
    TaskRoadTest() : GameFolderTest("offroad-taskroad") {}
    // The ids are grouped by kind in a fixed order, so two saves can be compared with a plain ==.
    // The position in the result is not the position on the board.
    static std::vector<std::string> Ids(const offroad::GameData& data) {
        std::vector<std::string> ids;
        for (const auto& t : data.mailDeliveryDatas) ids.push_back(t->id);
        for (const auto& t : data.taxiDatas) ids.push_back(t->id);
        for (const auto& t : data.rescueDatas) ids.push_back(t->id);
        for (const auto& t : data.transportDatas) ids.push_back(t->id);
        return ids;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search goes on one character after each hit, so overlapping matches count too. The
        // tests compare the count with 1, which catches a payment or a listing logged twice as
        // well as one that is absent.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// Where the map's task places put the one tagged "StartPoint".
std::pair<double, double> StartPlaceOf(const std::string& scene) {
    std::ifstream in(eng::Paths::ContentFolder() + "/Maps/" + scene + "/task_places.json");
    const auto places = nlohmann::json::parse(in);
    // Only the first component of each place is looked at for the tag. Positions are x, y, z, and
    // the pair returned is x and z, the ground plane, without the height.
    for (const auto& p : places.at("children"))
        if (p.contains("components") && p["components"][0]["fields"].value("Tag", "") == "StartPoint")
            return {p["position"][0].get<double>(), p["position"][2].get<double>()};
    // Without a tagged place the answer is a point far off the map, so the distance check in the
    // test fails instead of passing by chance.
    return {1e9, 1e9};
}

TEST_F(TaskRoadTest, AMailDeliveryIsPlayedPaidSavedAndShownCompletedAndTheBoardSurvivesARestart) {
    const std::string trace = TracePath();
    // The trace is sampled between these times, so they must be moved together. The reading at
    // 16.5 falls after the map has loaded and before the warp at 17, and the one at 19.5 falls
    // after the delivery and before the tap on Ok at 20. The last three taps try to start the
    // finished task again.
    GameRun run = Play("task.txt", "6.5 tap Canvas/Garage/Content/Play\n"
                                    "7 tap Canvas/GameMode/Content/Panel/Tasks\n"
                                    "7.5 tap Canvas/Tasks/Content/Panel/List/Task0\n"
                                    "17 warp MailDeliveryDestination\n"
                                    "20 tap GameUI/TaskCompleted/Panel/Ok\n"
                                    "28 tap Canvas/Garage/Content/Play\n"
                                    "28.5 tap Canvas/GameMode/Content/Panel/Tasks\n"
                                    "29 tap Canvas/Tasks/Content/Panel/List/Task0\n"
                                    "31 quit\n");
    ASSERT_EQ(run.code, 0);

    const offroad::GameData saved = Saved();
    ASSERT_EQ(Ids(saved).size(), 6u) << "the board of six is in the save";
    ASSERT_FALSE(saved.mailDeliveryDatas.empty()) << "the seed gives a board with a mail delivery first";
    const auto& mail = *saved.mailDeliveryDatas.front();
    EXPECT_EQ(mail.state, 1) << "the save holds the task completed";
    // The expected reward is worked out from the saved record, so the test holds no fixed amount
    // and follows changes to the reward rules.
    const int reward = offroad::TasksManager::RewardOf(mail);

    const auto lines = ReadTrace(trace);
    // Taken before the first tap at 6.5, this line is the baseline for the cash comparisons below.
    const TraceLine& home = At(lines, 6.0);
    EXPECT_EQ(home.scene, "Home");
    // The line count stands for "not found". The loop ends at the first line with a vehicle,
    // because spawned then no longer equals the count, and the ASSERT below keeps the index in
    // range.
    size_t spawned = lines.size();
    for (size_t i = 0; i < lines.size() && spawned == lines.size(); ++i)
        if (lines[i].hasVehicle) spawned = i;
    ASSERT_LT(spawned, lines.size()) << "no vehicle in the trace";
    EXPECT_EQ(lines[spawned].scene, mail.sceneName);
    EXPECT_EQ(lines[spawned].mode, "mail_delivery");
    const auto [startX, startZ] = StartPlaceOf(mail.sceneName);
    // The distance is measured on the ground plane only, so the height at which the vehicle is set
    // down does not matter.
    EXPECT_LT(std::hypot(lines[spawned].x - startX, lines[spawned].z - startZ), 2.0) << "spawned at the task's start";
    EXPECT_EQ(At(lines, 16.5).cash, home.cash) << "nothing is paid before the mailbox";

    const TraceLine& delivered = At(lines, 19.5);
    EXPECT_EQ(delivered.scene, mail.sceneName);
    // With 2000 cash at 6.0 and a reward of 500, both the trace here and the save below must show
    // 3500. The log must report it as one payment of 1500, not three of 500.
    EXPECT_EQ(delivered.cash, home.cash + 3 * reward);
    EXPECT_EQ(saved.cash, home.cash + 3 * reward);
    EXPECT_EQ(Count(run.output, "GameModeTask: task completed, " + std::to_string(3 * reward) + " cash paid"), 1u)
        << run.output;

    // Back in "Home" the task shows completed, and a tap on it starts nothing.
    EXPECT_EQ(lines.back().scene, "Home");
    EXPECT_EQ(Count(run.output, "GameLoadManager: tasks MAIL DELIVERY " + std::to_string(reward) + " completed"), 1u)
        << run.output;
    // The tap on the completed task comes at 29 and quit at 31. If the tap started the task, a
    // line in that span could show the map's scene, so every line after 28 is checked and not just
    // the last.
    for (const auto& l : lines)
        if (l.time > 28.0) EXPECT_EQ(l.scene, "Home") << l.time;

    // A restart restores the same board, completed task and all, and draws no new one.
    const std::string again = File("again.txt", "7 quit\n");
    GameRun second = RunGame("--data-dir " + DataDir() + " --size 320x180 --script " + again);
    ASSERT_EQ(second.code, 0) << second.output;
    // Saved() reads the file again after the restart, while saved still holds what was read before
    // it. Equal lists mean the same tasks in the same order within each kind.
    EXPECT_EQ(Ids(Saved()), Ids(saved));
    EXPECT_EQ(Count(second.output, "GameLoadManager: tasks MAIL DELIVERY " + std::to_string(reward) + " completed"), 1u)
        << second.output;
    EXPECT_EQ(second.output.find("drawing a new board"), std::string::npos) << second.output;
}

}  // namespace

namespace {

TEST_F(TaskRoadTest, ATaxiRideIsPickedUpDeliveredPaidAndSaved) {
    // The board of seed 4 starts with a taxi ride.
    const std::string trace = TracePath();
    // The seed is passed on because the task tapped is simply the first on the board, and it has
    // to be a taxi ride. The ride needs two warps, pick-up first, and the cash is read once after
    // each: at 20.5 and at 23.5.
    GameRun run = Play("taxi.txt", "6.5 tap Canvas/Garage/Content/Play\n"
                                    "7 tap Canvas/GameMode/Content/Panel/Tasks\n"
                                    "7.5 tap Canvas/Tasks/Content/Panel/List/Task0\n"
                                    "19 warp TaxiPickup\n"
                                    "21 warp TaxiDestination\n"
                                    "24 tap GameUI/TaskCompleted/Panel/Ok\n"
                                    "30 quit\n", "--seed 4");
    ASSERT_EQ(run.code, 0);

    const offroad::GameData saved = Saved();
    ASSERT_FALSE(saved.taxiDatas.empty());
    // The ride is found by its completed state, not by its place in the list. The plain pointer
    // refers to a record owned by saved, so it must not outlive it.
    const offroad::TaxiData* ride = nullptr;
    for (const auto& t : saved.taxiDatas)
        if (t->state == 1) ride = t.get();
    ASSERT_NE(ride, nullptr) << "the save holds the ride completed";
    const int reward = offroad::TasksManager::RewardOf(*ride);

    const auto lines = ReadTrace(trace);
    const TraceLine& home = At(lines, 6.0);
    // The first warp comes at 19, so at 16.5 the vehicle is on the ride's map with nothing picked
    // up yet.
    EXPECT_EQ(At(lines, 16.5).mode, "taxi");
    EXPECT_EQ(At(lines, 16.5).scene, ride->sceneName);
    EXPECT_EQ(At(lines, 20.5).cash, home.cash) << "the pick-up pays nothing";
    // The reading falls between the second warp at 21 and the tap on Ok at 24, so the pay cannot
    // depend on closing the panel.
    EXPECT_EQ(At(lines, 23.5).cash, home.cash + 3 * reward);
    EXPECT_EQ(saved.cash, home.cash + 3 * reward);
    EXPECT_EQ(Count(run.output, "GameModeTask: task completed, " + std::to_string(3 * reward) + " cash paid"), 1u)
        << run.output;
    // No tap follows Ok at 24, so closing the completed panel must itself lead back to "Home"
    // before quit at 30.
    EXPECT_EQ(lines.back().scene, "Home");
}

}  // namespace
