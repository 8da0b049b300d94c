/*
 * Checks the board of six tasks: what each record pays, how a new board is drawn, and when a saved
 * one is taken back or replaced. The fixture puts the player data, the save controller, the map
 * and vehicle lists and the board on one object by hand. The records live in the player data and
 * the tasks of the board point at them, so a change made through a task is what the next save
 * writes. The presence of the save file is the sign of a save, so some tests delete it before the
 * step they watch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <unistd.h>

#include "tests/support/TestFolder.h"
#include "frame/catalogue/MapList.h"
#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/tasks/TasksManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"

using namespace offroad;

namespace {
class TasksManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = offroad::test::FreshTestFolder("offroad-tasks");
        eng::Paths::SetDataFolder(dir.string());
        // A fixed seed makes the draws the same in each run, so the tests that draw 20 boards do
        // not fail by chance.
        eng::Random::Seed(7);
        Make();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Restart runs this again: it makes new components and points the fixture at them, so
    // component pointers a test copied before are out of date.
    void Make() {
        auto* go = eng::GameObject::Create("GameManager");
        data = go->AttachComponent<GameData>();
        controller = go->AttachComponent<GameDataController>();
        maps = go->AttachComponent<MapList>();
        // Dunes has no tasks: a new board must not draw it, but a saved record that names it stays
        // valid.
        for (auto [scene, tasks] : {std::pair{"Valley", true}, {"Quarry", true}, {"Dunes", false}}) {
            auto m = std::make_shared<GameMap>();
            m->scene_name = scene;
            m->tasks = tasks;
            maps->gameMaps.push_back(m);
        }
        vehicles = go->AttachComponent<VehicleList>();
        for (auto [id, rescue, blueprints] : {std::tuple{"pickup", true, 0}, {"hauler", false, 10}}) {
            auto v = std::make_shared<VehicleItem>();
            v->name_id = id;
            v->allowTaskRescue = rescue;
            v->blueprints = blueprints;
            vehicles->vehicles.push_back(v);
        }
        // The list is filled after the component was attached, so Awake is run by hand to take the
        // entries in. A test that changes blueprints later runs it again; the one that changes the
        // rescue flag does without.
        vehicles->Awake();
        board = go->AttachComponent<TasksManager>();
        board->rewardsCash = {5000, 10000};
        board->rewardsGold = {50};
        board->rewardsBlueprints = {4};
    }
    void Restart() {
        eng::Destroy(data->gameObject);
        // The step finishes the destruction, so the old components are gone before new ones are
        // made and the save is loaded into them.
        runtime.Step();
        Make();
        controller->LoadData();
    }
    bool Saved() const { return std::filesystem::exists(controller->saveFile); }
    void Forget() { std::filesystem::remove(controller->saveFile); }

    // A board of six valid records, saved in the player state the way the save file holds them.
    void PutValidBoard() {
        // Ids 1 to 6 follow the board order of mail, taxi, rescue, transport. Record 2 has state 1
        // and is the one completed task. The ids are one character long, which later tells them
        // from drawn ones.
        data->mailDeliveryDatas = {std::make_shared<MailDeliveryData>("1", 0, "Valley", 0.5f),
                                   std::make_shared<MailDeliveryData>("2", 1, "Quarry", 1.0f)};
        data->taxiDatas = {std::make_shared<TaxiData>("3", 0, "Valley", 0.5f, 0.5f, 0.5f, "family")};
        data->rescueDatas = {std::make_shared<RescueData>("4", 0, "Quarry", 0.5f, "pickup")};
        data->transportDatas = {std::make_shared<TransportData>("5", 0, "Valley", 0.1f, 0.5f, 0.5f, "logs"),
                                std::make_shared<TransportData>("6", 0, "Quarry", 0.0f, 0.0f, 0.0f, "logs")};
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& t : board->tasks) ids.push_back(t->taskData->id);
        return ids;
    }

    eng::HeadlessRuntime runtime;
    std::filesystem::path dir;
    GameData* data = nullptr;
    GameDataController* controller = nullptr;
    MapList* maps = nullptr;
    VehicleList* vehicles = nullptr;
    TasksManager* board = nullptr;
};
}  // namespace

// Strictly above means that a value which is already a multiple moves on: 499 gives 500, but 500
// gives 1000.
TEST(RoundBy500, GivesTheNextMultipleStrictlyAbove) {
    for (auto [v, expected] : {std::pair{0, 500}, {499, 500}, {500, 1000}, {999, 1000}, {1000, 1500}, {2499, 2500},
                               {2500, 3000}})
        EXPECT_EQ(GameMode::RoundBy500(v), expected) << v;
}

TEST(TaskReward, FollowsTheTableOfEachKind) {
    struct Case {
        std::shared_ptr<TaskData> record;
        int reward;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rewards move in steps of 500, so 0.3 and 0.4 in a transport record both pay 2000 while
    // 0.5 pays 2500. A value out of range pays as the nearest bound does, 1e30 in a mail record
    // like 1.0; the rescue record that holds no number pays 2000, the same as at 0.5.
    const Case cases[] = {
        {std::make_shared<MailDeliveryData>("", 0, "", 0.0f), 1000},
        {std::make_shared<MailDeliveryData>("", 0, "", 0.5f), 1500},
        {std::make_shared<MailDeliveryData>("", 0, "", 1.0f), 2500},
        {std::make_shared<TaxiData>("", 0, "", 0.5f, 0.5f, 0.5f, ""), 2000},
        {std::make_shared<TaxiData>("", 0, "", 0.0f, 0.0f, 0.0f, ""), 1000},
        {std::make_shared<TaxiData>("", 0, "", 1.0f, 1.0f, 1.0f, ""), 3000},
        {std::make_shared<RescueData>("", 0, "", 0.5f, ""), 2000},
        {std::make_shared<RescueData>("", 0, "", 1.0f, ""), 3000},
        {std::make_shared<TransportData>("", 0, "", 0.0f, 0.5f, 0.5f, ""), 4000},
        {std::make_shared<TransportData>("", 0, "", 1.0f, 0.1f, 0.1f, ""), 2000},
        {std::make_shared<TransportData>("", 0, "", 0.0f, 0.3f, 0.0f, ""), 2000},
        {std::make_shared<TransportData>("", 0, "", 0.0f, 0.4f, 0.0f, ""), 2000},
        {std::make_shared<TransportData>("", 0, "", 0.0f, 0.5f, 0.0f, ""), 2500},
        // Values a hand-edited save may hold stay within the kind's bounds.
        {std::make_shared<MailDeliveryData>("", 0, "", 1e30f), 2500},
        {std::make_shared<MailDeliveryData>("", 0, "", -5.0f), 1000},
        {std::make_shared<RescueData>("", 0, "", nan, ""), 2000},
        {std::make_shared<TransportData>("", 0, "", 0.0f, 1e30f, -1e30f, ""), 4000},
    };
    for (const auto& c : cases) {
        auto task = TasksManager::CreateTask(c.record);
        EXPECT_EQ(task->cash_reward, c.reward) << static_cast<int>(task->Kind());
        EXPECT_EQ(task->taskData, c.record);
    }
}

// The record is shared and not copied: a state set through the task must reach the record that is
// saved.
TEST(TaskReward, TheDefinitionHoldsTheSavedRecordItself) {
    auto record = std::make_shared<MailDeliveryData>("9", 0, "Valley", 0.5f);
    auto task = TasksManager::CreateTask(record);
    auto* mail = std::get_if<std::shared_ptr<GameMode::MailDelivery>>(&task->taskObject);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ((*mail)->data, record);
    EXPECT_EQ((*mail)->cashReward, 1500);

    // A plain TaskData is none of the four kinds, so the task comes back empty, with no record and
    // no reward, and not as a null pointer.
    auto empty = TasksManager::CreateTask(std::make_shared<TaskData>("1", 0, "Valley"));
    EXPECT_EQ(empty->taskData, nullptr);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(empty->taskObject));
    EXPECT_EQ(empty->cash_reward, 0);
}

// Having no tasks must not count as having done all of them.
TEST_F(TasksManagerTest, AnEmptyBoardHasNothingCompleted) {
    EXPECT_FALSE(board->IsAllTasksCompleted());
    EXPECT_EQ(board->GetTasksCompletedCount(), 0);
}

TEST_F(TasksManagerTest, ANewBoardHoldsSixTasksGroupedByKindAndIsSaved) {
    board->GenerateTasks();
    ASSERT_EQ(board->tasks.size(), 6u);
    EXPECT_TRUE(Saved());
    // Starts below the first kind; after that a kind may equal the one before it or be higher,
    // which is what grouped in board order means.
    int lastKind = -1;
    std::set<std::string> ids;
    for (const auto& t : board->tasks) {
        const int kind = static_cast<int>(t->Kind());
        EXPECT_GE(kind, lastKind) << "kinds out of board order";
        lastKind = kind;
        ids.insert(t->taskData->id);
        EXPECT_TRUE(t->taskData->sceneName == "Valley" || t->taskData->sceneName == "Quarry") << t->taskData->sceneName;
        EXPECT_EQ(t->taskData->state, 0);
        EXPECT_EQ(t->cash_reward, TasksManager::RewardOf(*t->taskData));
        EXPECT_EQ(TasksManager::Invalidity(t->taskData.get()), "");
    }
    EXPECT_EQ(ids.size(), 6u);
    auto saved = GameDataController::GetTaskDatas();
    ASSERT_EQ(saved.size(), 6u);
    // Compares pointers: the player data lists the very records the board holds, in the same
    // order.
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i], board->tasks[i]->taskData);
    EXPECT_TRUE(data->tasksRewards_cash == 5000 || data->tasksRewards_cash == 10000);
    EXPECT_EQ(data->tasksRewards_gold, 50);
    EXPECT_EQ(data->tasksRewards_blueprints, 4);
    EXPECT_EQ(data->tasksRewards_blueprintVehicle, "hauler");
}

TEST_F(TasksManagerTest, EveryKindIsDrawnAndRescuesNameARescueVehicle) {
    std::set<TaskKind> kinds;
    // 20 boards of six tasks are 120 draws, enough with the fixed seed for each of the four kinds
    // to turn up.
    for (int i = 0; i < 20; ++i) {
        board->GenerateTasks();
        for (const auto& t : board->tasks) {
            kinds.insert(t->Kind());
            if (auto* r = dynamic_cast<RescueData*>(t->taskData.get())) EXPECT_EQ(r->vehicleToRescue, "pickup");
        }
    }
    EXPECT_EQ(kinds.size(), 4u);
}

TEST_F(TasksManagerTest, WithoutARescueVehicleNoRescueIsDrawn) {
    vehicles->vehicles[0]->allowTaskRescue = false;
    for (int i = 0; i < 20; ++i) {
        board->GenerateTasks();
        ASSERT_EQ(board->tasks.size(), 6u);
        for (const auto& t : board->tasks) EXPECT_NE(t->Kind(), TaskKind::rescue);
    }
}

TEST_F(TasksManagerTest, EmptyRewardListsAndNoBlueprintVehiclePayNothing) {
    board->rewardsCash.clear();
    board->rewardsGold.clear();
    board->rewardsBlueprints.clear();
    vehicles->vehicles[1]->blueprints = 0;
    // Run again because the blueprint count changed after the Awake in the fixture.
    vehicles->Awake();
    board->GenerateTasks();
    EXPECT_EQ(board->tasks.size(), 6u);
    EXPECT_EQ(data->tasksRewards_cash, 0);
    EXPECT_EQ(data->tasksRewards_gold, 0);
    EXPECT_EQ(data->tasksRewards_blueprints, 0);
    EXPECT_EQ(data->tasksRewards_blueprintVehicle, "");
}

TEST_F(TasksManagerTest, NoMapWithTasksLeavesTheBoardEmptyAndUnsaved) {
    for (auto& m : maps->gameMaps) m->tasks = false;
    // With no map to draw from nothing is written, so an earlier save file would stay as it was.
    board->GenerateTasks();
    EXPECT_TRUE(board->tasks.empty());
    EXPECT_FALSE(Saved());
}

TEST_F(TasksManagerTest, SixValidRecordsRestoreInOrderWithTheirRewardsAndNoSave) {
    PutValidBoard();
    board->Initialize();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    std::vector<int> rewards;
    for (const auto& t : board->tasks) rewards.push_back(t->cash_reward);
    // Initialize gets the rewards from the point values of the records: mail at 0.5 pays 1500 and
    // at 1.0 pays 2500.
    EXPECT_EQ(rewards, (std::vector<int>{1500, 2500, 2000, 2000, 4000, 2000}));
    EXPECT_EQ(board->GetTasksCompletedCount(), 1);
    EXPECT_FALSE(board->IsAllTasksCompleted());
    EXPECT_FALSE(Saved());
}

TEST_F(TasksManagerTest, AnInvalidSavedBoardIsReplacedAsAWholeAndSaved) {
    struct Case {
        const char* what;
        std::function<void(GameData&)> spoil;
    };
    const Case cases[] = {
        {"five records", [](GameData& d) { d.transportDatas.pop_back(); }},
        {"seven records", [](GameData& d) { d.taxiDatas.push_back(d.taxiDatas[0]); }},
        {"an unknown rescue vehicle", [](GameData& d) { d.rescueDatas[0]->vehicleToRescue = "gone"; }},
        {"an unknown map", [](GameData& d) { d.taxiDatas[0]->sceneName = "Nowhere"; }},
        {"a map without tasks is still a map", nullptr},
        {"a missing record", [](GameData& d) { d.mailDeliveryDatas[0] = nullptr; }},
        {"a point value above 1", [](GameData& d) { d.mailDeliveryDatas[0]->randomPointValue = 1e30f; }},
        {"a negative point value", [](GameData& d) { d.transportDatas[0]->startPointValue = -5.0f; }},
        {"a point value not a number",
         [](GameData& d) { d.taxiDatas[0]->pickupPointValue = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Forget();
        PutValidBoard();
        // The one case without a spoil step expects the board to be kept: restoring accepts a map
        // that is merely known, while drawing needs one with tasks.
        if (!c.spoil) {
            data->taxiDatas[0]->sceneName = "Dunes";
            board->Initialize();
            EXPECT_EQ(Ids(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
            continue;
        }
        // 777 is in none of the reward lists, so it can stay only if the rewards were not drawn
        // again.
        data->tasksRewards_cash = 777;
        // One bad record is enough to drop the others, since a board is taken back whole or not at
        // all.
        c.spoil(*data);
        board->Initialize();
        ASSERT_EQ(board->tasks.size(), 6u);
        for (const auto& id : Ids()) EXPECT_GT(id.size(), 1u) << "an old record was kept";
        EXPECT_EQ(GameDataController::GetTaskDatas().size(), 6u);
        EXPECT_NE(data->tasksRewards_cash, 777);
        EXPECT_TRUE(Saved());
    }
}

TEST_F(TasksManagerTest, ARestartRestoresTheSameBoard) {
    board->GenerateTasks();
    board->tasks[0]->taskData->state = 1;
    // GenerateTasks saved the board before the state changed, so it has to be saved again.
    controller->SaveData();
    const auto ids = Ids();
    std::vector<int> rewards;
    for (const auto& t : board->tasks) rewards.push_back(t->cash_reward);

    Restart();
    // Deleted after the restart has loaded it, so that a file found at the end could come only
    // from Initialize.
    Forget();
    board->Initialize();
    EXPECT_EQ(Ids(), ids);
    std::vector<int> restored;
    for (const auto& t : board->tasks) restored.push_back(t->cash_reward);
    EXPECT_EQ(restored, rewards);
    EXPECT_EQ(board->GetTasksCompletedCount(), 1);
    EXPECT_FALSE(Saved());
}
