// The tasks view of "Home" as the game loads it: a button per board task with its marks, the
// equipment a rescue or a transport needs, the progress towards new tasks and the all-tasks
// reward, and starting a task on its map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"
#include "frame/ui/UIPopupView.h"
#include "frame/ui/UIPopupsManager.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/GameLoadManager.h"
#include "garage/menu/Main.h"
#include "garage/stand/GarageManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "tests/support/GameTestTypes.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/towing/VehicleTowHitch.h"
#include "vehicle/towing/VehicleWinch.h"
#include "world/modes/GameModeMailDelivery.h"
#include "world/modes/GameModeRescue.h"
#include "world/modes/GameModeTaxi.h"
#include "world/modes/GameModeTransport.h"
#include "world/modes/TaskModeChoice.h"

using namespace offroad;

namespace {
// Starts the whole Home scene in a data folder of its own and then lets each test replace the
// drawn board with a known one. Map scenes are stubs that record their names, so a test can see
// which map a task would start.
class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-tasklist-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        // Set before the settings are reloaded and Home is loaded, so that both the settings and
        // the saved game start from an empty folder.
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        eng::Input::SetScreenSize({1280, 720});
        // Fixes the random draws, so the board drawn during start-up is the same on each run.
        eng::Random::Seed(11);
        test::RegisterTypesThroughGarage();
        eng::Documents::RegisterScene("Home", "Scenes/Home.json");
        eng::Documents::RegisterScene("SceneLoader", "Scenes/SceneLoader.json");
        for (const char* map : {"Valley", "Quarry"})
            eng::SceneManager::RegisterScene(map, [this, map](eng::Scene&) {
                // Notes the request and reports success without building a map. The name is
                // captured by value because the loop variable is gone when the scene is loaded.
                loads.push_back(map);
                return true;
            });
        ASSERT_TRUE(eng::SceneManager::LoadScene("Home"));
        runtime.Step();
        // The menu and the board are fetched after start-up has ended, when the singletons exist
        // and the first task list has been made.
        ASSERT_TRUE(runtime.RunUntil([] { return Main::instance && Main::instance->StartUpFinished(); }, 10.0));
        runtime.RunFor(0.5);
        menu = GameLoadManager::instance.Get();
        board = TasksManager::instance.Get();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(board, nullptr);
    }
    void TearDown() override {
        // These pointers are static and would outlive the test. Cleared, they make the not-null
        // checks of the next test show that its own task set them.
        GameModeMailDelivery::mailDelivery = nullptr;
        GameModeTaxi::taxi = nullptr;
        GameModeRescue::rescue = nullptr;
        GameModeTransport::transport = nullptr;
        eng::Settings::DeleteAll();
        std::filesystem::remove_all(dir);
    }

    // A board of one task of each kind, then two more mail deliveries.
    void PutBoard() {
        // The tests address tasks by position: 0 is mail, 1 taxi, 2 rescue, 3 transport, and 4 and
        // 5 are mail again. Positions 0 and 4 lie on different maps, so a mix-up of the two would
        // show in the map loaded.
        board->tasks = {TasksManager::CreateTask(std::make_shared<MailDeliveryData>("1", 0, "Valley", 0.5f)),
                        TasksManager::CreateTask(std::make_shared<TaxiData>("2", 0, "Quarry", 0.5f, 0.5f, 0.5f, "")),
                        TasksManager::CreateTask(std::make_shared<RescueData>("3", 0, "Valley", 1.0f, "pickup")),
                        TasksManager::CreateTask(std::make_shared<TransportData>("4", 0, "Quarry", 0, 0.5f, 0.5f, "")),
                        TasksManager::CreateTask(std::make_shared<MailDeliveryData>("5", 0, "Quarry", 1.0f)),
                        TasksManager::CreateTask(std::make_shared<MailDeliveryData>("6", 0, "Valley", 0.0f))};
        // The elements have to be made from the new board first. Afterwards the buttons and the
        // progress are brought in line with it.
        menu->CreateTaskList();
        menu->UpdateTasksButtons();
    }
    void Complete(int count) {
        // Marks the first tasks as done and sets the others back to open, so the count can go down
        // as well as up. It needs a board of six and changes the data alone: the menu shows it
        // after the next update.
        for (int i = 0; i < 6; ++i) board->tasks[i]->taskData->state = i < count ? 1 : 0;
    }
    // Shown as far as its button goes: the view itself is hidden until opened.
    static bool Shown(eng::GameObject* root, const char* path) {
        // The path is relative to the given element, and a child that does not exist counts as not
        // shown.
        eng::Transform* t = root->transform()->Find(path);
        return t && t->gameObject->LocallyActive();
    }
    static VehicleMain* GarageManagerVehicle() {
        // Gives null without a garage or while no vehicle stands in it, so callers that need the
        // vehicle check the result.
        const GarageManager* stand = GarageManager::instance.Get();
        return stand ? stand->spawnedVehicle.Get() : nullptr;
    }
    bool PopupShown() const {
        // Finds the popup by its object's name and reads its own flag. A missing object or
        // component counts as not shown.
        eng::GameObject* go = eng::GameObject::Find("TaskRequirement");
        auto* popup = go ? go->FindComponent<UIPopupView>() : nullptr;
        return popup && popup->isShown;
    }
    // A vehicle whose first part of the category carries the given part component, or none.
    template <class Part>
    VehicleMain* VehicleWith(const std::string& category, bool carries) {
        auto* root = eng::GameObject::Create("Equipped");
        auto* vehicle = root->AttachComponent<VehicleMain>();
        auto* partObject = eng::GameObject::Create("Part");
        partObject->transform()->SetParent(root->transform());
        // Both branches must have one type, hence the cast to the base class. Without the
        // component the part is a plain VehiclePart that still gets the category, which lets a
        // test tell a check of the category from a check of the component.
        VehiclePart* part = carries ? static_cast<VehiclePart*>(partObject->AttachComponent<Part>())
                                    : partObject->AttachComponent<VehiclePart>();
        part->partData = std::make_shared<PartData>();
        // The part is set up by hand with nothing but its category, and is then listed in the
        // vehicle's parts, where the requirement check can find it.
        part->partData->category_id = category;
        vehicle->parts.push_back(part);
        return vehicle;
    }

    eng::HeadlessRuntime runtime{1.0 / 60.0};
    std::filesystem::path dir;
    std::vector<std::string> loads;
    GameLoadManager* menu = nullptr;
    TasksManager* board = nullptr;
};
}  // namespace

TEST_F(TaskListTest, EveryBoardTaskGetsAButtonWithItsKindRewardAndMarks) {
    ASSERT_EQ(menu->taskElements.size(), board->tasks.size()) << "the drawn board is listed at start";
    PutBoard();
    ASSERT_EQ(menu->taskElements.size(), 6u);
    const char* labels[] = {"MAIL DELIVERY", "TAXI", "RESCUE", "TRANSPORT", "MAIL DELIVERY", "MAIL DELIVERY"};
    // There is one picture per kind, in board order. The tasks at 4 and 5 are mail deliveries
    // again, so the loop sends them back to index 0.
    const char* icons[] = {"icon_mail_delivery", "icon_taxi", "icon_rescue", "icon_transport"};
    for (size_t i = 0; i < 6; ++i) {
        const auto& e = menu->taskElements[i];
        // Compares the task pointers, so the elements must follow the board's order and refer to
        // the board's own tasks.
        EXPECT_EQ(e->task, board->tasks[i]);
        EXPECT_EQ(e->task_label->text, labels[i]);
        EXPECT_NE(e->icon_task->sprite.find(icons[i < 4 ? i : 0]), std::string::npos) << i;
        EXPECT_FALSE(e->image_task->sprite.empty());
        EXPECT_FALSE(Shown(e->element.Get(), "completed"));
    }
    auto* reward = menu->taskElements[3]->element->transform()->Find("Reward")->gameObject->FindComponent<eng::ui::Text>();
    EXPECT_EQ(reward->text, "4,000<sprite index=0 color=#EAEAEA>") << "the base amount, without x3";
    EXPECT_TRUE(Shown(menu->taskElements[0]->element.Get(), "play"));

    Complete(1);
    // Complete() touches the task data alone, so the list is made again for the marks to follow.
    menu->CreateTaskList();
    eng::GameObject* done = menu->taskElements[0]->element.Get();
    EXPECT_TRUE(Shown(done, "completed"));
    EXPECT_FALSE(Shown(done, "play"));
    EXPECT_FALSE(menu->taskElements[0]->button->interactable);
    // Tries both ways in. The press meets a button that is not interactable, while the direct call
    // passes the button by, so OnClickTask() must refuse a completed task itself.
    menu->taskElements[0]->button->Press();
    menu->OnClickTask(menu->taskElements[0]);
    // Leaves time for a load to begin, so that an empty list means that none was started.
    runtime.RunFor(0.5);
    EXPECT_TRUE(loads.empty()) << "a completed task does not start";
    EXPECT_EQ(board->currentTask, nullptr);
}

TEST_F(TaskListTest, RescuesNeedAWinchAndTransportsATowHitch) {
    PutBoard();
    struct Case {
        const char* what;
        // Kept as a function so that each vehicle is fetched or created when its case runs, not
        // while the table is built.
        std::function<VehicleMain*()> vehicle;
        bool rescueNeeds, transportNeeds;
    };
    // The last case separates category from equipment: a part filed under "winch" without the
    // winch component does not satisfy a rescue.
    const Case cases[] = {
        {"the stand's vehicle without either", [] { return GarageManagerVehicle(); }, true, true},
        {"a winch", [this] { return VehicleWith<VehicleWinch>("winch", true); }, false, true},
        {"a tow hitch", [this] { return VehicleWith<VehicleTowHitch>("tow_hitch", true); }, true, false},
        {"a winch part of the right category but no winch", [this] { return VehicleWith<VehicleWinch>("winch", false); },
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleMain* vehicle = c.vehicle();
        ASSERT_NE(vehicle, nullptr);
        // Works out the requirements again for the given vehicle on the elements that already
        // exist. Each case therefore overwrites the result of the one before it.
        menu->UpdateTaskElements(vehicle);
        const auto& rescue = menu->taskElements[2];
        const auto& transport = menu->taskElements[3];
        // The stored requirement and the mark must agree. With a requirement the rescue shows
        // "warning" instead of "play", and without one the other way round.
        EXPECT_EQ(rescue->requirement != nullptr, c.rescueNeeds);
        EXPECT_EQ(transport->requirement != nullptr, c.transportNeeds);
        EXPECT_EQ(Shown(rescue->element.Get(), "warning"), c.rescueNeeds);
        EXPECT_EQ(Shown(rescue->element.Get(), "play"), !c.rescueNeeds);
        EXPECT_EQ(Shown(transport->element.Get(), "warning"), c.transportNeeds);
        EXPECT_EQ(menu->taskElements[0]->requirement, nullptr) << "a mail delivery needs nothing";
    }

    // Goes back to the stand's vehicle, which has no winch, so that the click below meets a rescue
    // with an open requirement.
    menu->UpdateTaskElements(GarageManagerVehicle());
    menu->OnClickTask(menu->taskElements[2]);
    runtime.RunFor(0.5);
    // The click leads to the popup with the rescue's name and description instead of a map, and
    // the board gets no current task.
    EXPECT_TRUE(PopupShown());
    EXPECT_EQ(menu->labelTaskRequirement_name->text, board->requirementRescue->name);
    EXPECT_EQ(menu->labelTaskRequirement_description->text, board->requirementRescue->description);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(board->currentTask, nullptr);
}

TEST_F(TaskListTest, ProgressUnlocksNewTasksFromTwoAndTheRewardAtSix) {
    PutBoard();
    for (int n = 0; n <= 6; ++n) {
        SCOPED_TRACE(n);
        Complete(n);
        menu->UpdateTasksButtons();
        // New tasks are offered from 2 to 5 completed. At 6 that button locks again and the reward
        // button opens, so the two are never available together.
        const bool newTasks = n > 1 && n < 6;
        EXPECT_EQ(menu->buttonGetNewTasks->interactable, newTasks);
        EXPECT_EQ(menu->lockGetNewTasks->LocallyActive(), !newTasks);
        EXPECT_EQ(menu->buttonGetTasksRewards->interactable, n == 6);
        EXPECT_EQ(menu->lockGetTasksRewards->LocallyActive(), n != 6);
        // The 2 is the threshold and not a limit on the count, so with five tasks done the label
        // reads "TASKS COMPLETED 5 / 2".
        EXPECT_EQ(menu->labelCompletionNewTasks->text, "TASKS COMPLETED " + std::to_string(n) + " / 2");
        EXPECT_EQ(menu->labelCompletionRewards->text, "TASKS COMPLETED " + std::to_string(n) + " / 6");
        // The bar takes the count itself, from 0 to 6, and not a fraction.
        EXPECT_FLOAT_EQ(menu->progressCompletionRewards->value, static_cast<float>(n));
    }
}

TEST_F(TaskListTest, TheAllTasksRewardIsPaidOnceAllAreCompletedAndANewBoardFollows) {
    GameData* data = GameData::instance.Get();
    // The reward is written into the saved data by hand, so the amounts shown and paid are known
    // and do not depend on the draw.
    data->tasksRewards_cash = 15000;
    data->tasksRewards_gold = 100;
    data->tasksRewards_blueprints = 4;
    // Any catalogue vehicle would do. Its name_id goes into the saved reward, while the label
    // shows its display_name.
    const auto vehicle = VehicleList::instance->vehicles.front();
    data->tasksRewards_blueprintVehicle = vehicle->name_id;
    PutBoard();
    menu->UpdateTasksButtons();
    EXPECT_EQ(menu->labelTasksRewards_cash->text, "15,000");
    EXPECT_EQ(menu->labelTasksRewards_gold->text, "100");
    EXPECT_EQ(menu->labelTasksRewards_blueprints->text, "4");
    EXPECT_EQ(menu->labelTasksRewards_blueprints_vehicle->text, vehicle->display_name);

    const int cash = data->cash, gold = data->gold;
    Complete(5);
    // Calls the handler directly with five of six done, so it has to check the count itself and
    // cannot rely on the locked button.
    menu->OnClickGetTasksRewards();
    EXPECT_EQ(data->cash, cash) << "nothing is paid before all six are completed";

    Complete(6);
    menu->OnClickGetTasksRewards();
    EXPECT_EQ(data->cash, cash + 15000);
    EXPECT_EQ(data->gold, gold + 100);
    // Adds up all entries for this vehicle, since the amount is kept apart from the vehicle in a
    // list. The total of 4 also means that there were none before the payment.
    int blueprints = 0;
    for (const auto& b : data->blueprintDatas)
        if (b && b->vehicle_name_id == vehicle->name_id) blueprints += b->blueprints_amount;
    EXPECT_EQ(blueprints, 4);
    ASSERT_EQ(board->tasks.size(), 6u);
    // The reward handler replaces the board as part of paying. With no task completed on the new
    // one, the same reward is not due again.
    EXPECT_EQ(board->GetTasksCompletedCount(), 0) << "a new board";
    EXPECT_EQ(menu->taskElements.size(), 6u);
    // The list must have been made again from the new board, or its first element would still
    // refer to a task of the old one.
    EXPECT_EQ(menu->taskElements[0]->task, board->tasks[0]);
    // The payment is also saved, and the file lands in this test's own folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "gamedata.json"));

    // The new-tasks button replaces the board and pays nothing.
    const std::string first = board->tasks[0]->taskData->id;
    // Read again because the reward has already raised the cash by 15000 and the earlier copy no
    // longer fits.
    const int paid = data->cash;
    menu->OnClickGetNewTasks();
    EXPECT_EQ(data->cash, paid);
    EXPECT_EQ(board->tasks.size(), 6u);
    EXPECT_EQ(menu->taskElements[0]->task, board->tasks[0]);
}

TEST_F(TaskListTest, AMailDeliveryStartsOnItsMapInItsModeAsTheBoardsCurrentTask) {
    PutBoard();
    menu->UpdateTaskElements(GarageManagerVehicle());
    menu->OnClickGameMode("tasks");
    runtime.RunFor(1.0);
    EXPECT_STREQ(UIViewsManager::instance->currentView->menu_id.c_str(), "tasks");
    // Uses the button this time, so its link to the right task is covered too. Task 4 is on Quarry
    // while the first mail delivery is on Valley, so the loaded map tells them apart.
    menu->taskElements[4]->button->Press();
    runtime.RunFor(5.0);
    // The list must hold exactly one name, so a second load or a detour over another map would
    // fail.
    ASSERT_EQ(loads, (std::vector<std::string>{"Quarry"}));
    const GameManager* gm = GameManager::instance.Get();
    EXPECT_EQ(gm->gameMode, GameManager::GameMode::mail_delivery);
    ASSERT_TRUE(gm->gameMap);
    EXPECT_EQ(gm->gameMap->scene_name, "Quarry");
    // The same task object must reach the board, and its data must reach the mode. The map alone
    // would not show which task was started.
    EXPECT_EQ(board->currentTask, board->tasks[4]);
    ASSERT_NE(GameModeMailDelivery::mailDelivery, nullptr);
    EXPECT_EQ(GameModeMailDelivery::mailDelivery->data, board->tasks[4]->taskData);
    EXPECT_EQ(GameModeMailDelivery::mailDelivery->cashReward, 2500);
}

TEST_F(TaskListTest, EveryKindOfTaskHandsItselfToItsModeAndATaxiStartsOnItsMap) {
    PutBoard();
    // Chooses the mode without a click. The stand's vehicle has neither winch nor tow hitch, so
    // clicking a rescue or a transport would end at the requirement popup.
    ASSERT_TRUE(ChooseTaskMode(*board->tasks[2]));
    ASSERT_NE(GameModeRescue::rescue, nullptr);
    EXPECT_EQ(GameModeRescue::rescue->data, board->tasks[2]->taskData);
    ASSERT_TRUE(ChooseTaskMode(*board->tasks[3]));
    ASSERT_NE(GameModeTransport::transport, nullptr);
    EXPECT_EQ(GameModeTransport::transport->data, board->tasks[3]->taskData);

    // A taxi has no equipment to ask for, so the click goes straight to its map without the popup.
    menu->OnClickTask(menu->taskElements[1]);
    runtime.RunFor(5.0);
    EXPECT_FALSE(PopupShown());
    // One entry in all: choosing the rescue and transport modes above loaded no map.
    ASSERT_EQ(loads, (std::vector<std::string>{"Quarry"}));
    EXPECT_EQ(board->currentTask, board->tasks[1]);
    // The taxi's mode takes the place of the modes chosen before it.
    EXPECT_EQ(GameManager::instance->gameMode, GameManager::GameMode::taxi);
    ASSERT_NE(GameModeTaxi::taxi, nullptr);
    EXPECT_EQ(GameModeTaxi::taxi->data, board->tasks[1]->taskData);
}
