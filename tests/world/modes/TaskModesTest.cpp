// The task modes on the virtual clock: the choice of places, the checkpoint's distance bands and
// entries, paying a task once, the instruction message, and the mail delivery laid out on a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/TestFolder.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Components.h"
#include "platform/ui/Graphic.h"
#include "tests/support/GameTestTypes.h"
#include "vehicle/assembly/VehicleTrigger.h"
#include "vehicle/body/VehicleMain.h"
#include "world/WorldTypes.h"
#include "world/hud/UIGame.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/GameModeMailDelivery.h"
#include "world/modes/GameModeTask.h"
#include "world/modes/TaskPlace.h"
#include "tests/world/modes/TaskSceneParts.h"

using namespace offroad;
using offroad::test::FloatingVehicle;
using offroad::test::PlaceAt;

namespace {

// Turns a list of places into their names in list order, so that one comparison checks both which
// places remain and how they are sorted.
std::vector<std::string> Names(const std::vector<TaskPlace*>& places) {
    std::vector<std::string> names;
    for (auto* p : places) names.push_back(p->gameObject->name);
    return names;
}

TEST(GetTaskPlace, DropsNearPlacesSortsAndPicksByPointValueRoundingHalfToEven) {
    eng::HeadlessRuntime rt;
    struct Case {
        float value;
        const char* picked;
    };
    // Two places remain, so the index is the value times 2, rounded and kept within 0 and 1. For
    // 0.25 that is 0.5, which rounds to the even 0; for 0.75 it is 1.5, which rounds to 2 and is
    // cut to 1. Negative values and NaN give the first place, huge values the last.
    const Case cases[] = {{0.0f, "p200"}, {0.25f, "p200"}, {0.5f, "p300"}, {0.75f, "p300"}, {1.0f, "p300"},
                          {-3.0f, "p200"}, {1e30f, "p300"}, {std::numeric_limits<float>::quiet_NaN(), "p200"}};
    // The places lie on different axes and are created out of order, so the result depends on the
    // straight-line distance in all three dimensions and on sorting, not on the order of creation.
    TaskPlace* p300 = PlaceAt("p300", {300, 0, 0});
    TaskPlace* p10 = PlaceAt("p10", {0, 0, 10});
    TaskPlace* p200 = PlaceAt("p200", {0, 200, 0});
    TaskPlace* p120 = PlaceAt("p120", {-120, 0, 0});
    for (const auto& c : cases) {
        // GetTaskPlace changes the list it is given, so each case starts from a fresh one. With a
        // least distance of 150, the places at 10 and 120 metres drop out.
        std::vector<TaskPlace*> places{p300, p10, p200, p120};
        TaskPlace* picked = GameModeTask::GetTaskPlace(places, eng::Vector3(0.0f), c.value, 150.0f);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->gameObject->name, c.picked) << c.value;
        EXPECT_EQ(Names(places), (std::vector<std::string>{"p200", "p300"})) << "the caller's list is trimmed and sorted";
    }
    // The measured distance is written into each place, including those that are then dropped for
    // being too near.
    EXPECT_FLOAT_EQ(p10->distance, 10.0f);
    EXPECT_FLOAT_EQ(p120->distance, 120.0f);
}

TEST(GetTaskPlace, EqualDistancesKeepListOrderAndNoPlaceFarEnoughGivesNone) {
    eng::HeadlessRuntime rt;
    // Three places are exactly 400 metres away, so the sort must be stable: with ties in another
    // order, the same task value would lead to a different place.
    std::vector<TaskPlace*> places{PlaceAt("east", {400, 0, 0}), PlaceAt("west", {-400, 0, 0}),
                                   PlaceAt("north", {0, 0, 400}), PlaceAt("far", {0, 0, 900})};
    // 0.625 x 4 = 2.5 rounds to 2 (half to even), where rounding half away from zero gives 3.
    EXPECT_EQ(GameModeTask::GetTaskPlace(places, eng::Vector3(0.0f), 0.625f, 0.0f)->gameObject->name, "north");
    EXPECT_EQ(Names(places), (std::vector<std::string>{"east", "west", "north", "far"}));
    // This call reuses the list left by the one above. Even the farthest place, at 900 metres, is
    // below the limit of 1000, so the list ends up empty and the result is null.
    EXPECT_EQ(GameModeTask::GetTaskPlace(places, eng::Vector3(0.0f), 0.5f, 1000.0f), nullptr);
    EXPECT_TRUE(places.empty());
    std::vector<TaskPlace*> none;
    EXPECT_EQ(GameModeTask::GetTaskPlace(none, eng::Vector3(0.0f), 0.5f, 0.0f), nullptr);
}

TEST(PlaceIndex, IsComputedInSinglePrecisionAndKeptInTheList) {
    struct Case {
        float value;
        int count, index;
    };
    // In single precision 0.1 x 5 is exactly 0.5 and rounds to 0, while the same float multiplied
    // in double is slightly above 0.5 and would give 1. Likewise 0.7 x 5 is 3.5 and gives 4, where
    // double would give 3. A value of 1 with 7 places is cut from 7 to 6, and no places give -1.
    for (const Case& c : {Case{0.5f, 3, 2}, Case{0.5f, 5, 2}, Case{0.1f, 5, 0}, Case{0.3f, 5, 2}, Case{0.7f, 5, 4},
                          Case{1.0f, 7, 6}, Case{0.0f, 1, 0}, Case{0.5f, 0, -1}})
        EXPECT_EQ(GameModeTask::PlaceIndex(c.value, c.count), c.index) << c.value << " of " << c.count;
}

// A HUD with the task panels, the board with a current task, and the player state.
struct TaskWorld {
    // The runtime is a member with its own initialiser, so it already exists when this body starts
    // to create objects. The closing step lets the new components start before a test uses them.
    TaskWorld() {
        test::RegisterTypesThroughGarage();
        dir = offroad::test::FreshTestFolder("offroad-taskmodes");
        // The data folder is set before the components are attached, so any path they derive from
        // it lies in this test's own folder and not in real player data.
        eng::Paths::SetDataFolder(dir.string());
        auto* keeper = eng::GameObject::Create("GameManager");
        data = keeper->AttachComponent<GameData>();
        controller = keeper->AttachComponent<GameDataController>();
        manager = keeper->AttachComponent<GameManager>();
        board = keeper->AttachComponent<TasksManager>();
        // The record is shared with the task on the board. Tests read its state to see what a mode
        // did, and change its point value to steer the choice of destination.
        record = std::make_shared<MailDeliveryData>("42", 0, "Valley", 0.0f);
        board->tasks.push_back(TasksManager::CreateTask(record));
        board->currentTask = board->tasks.front();

        auto* hud = eng::GameObject::Create("GameUI");
        completed = eng::GameObject::Create("TaskCompleted");
        completed->transform()->SetParent(hud->transform());
        auto* panel = eng::GameObject::Create("Panel");
        panel->transform()->SetParent(completed->transform());
        auto* reward = eng::GameObject::Create("Reward");
        // The HUD is handed the completed panel but no pointer to this label, so the label has to
        // be reached through the panel. Keep the nesting, or the reward text has nowhere to go.
        reward->transform()->SetParent(panel->transform());
        rewardLabel = reward->AttachComponent<eng::ui::Text>();
        failed = eng::GameObject::Create("TaskFailed");
        failed->transform()->SetParent(hud->transform());
        auto* instructions = eng::GameObject::Create("TaskInstructions");
        instructions->transform()->SetParent(hud->transform());
        instructionsLabel = instructions->AttachComponent<eng::ui::Text>();
        ui = hud->AttachComponent<UIGame>();
        ui->uiPanelTaskCompleted = completed;
        ui->uiPanelTaskFailed = failed;
        ui->labelTaskInstructions = instructionsLabel;
        // The panels and the instruction label start hidden, so that a test finding one active
        // knows that the mode has shown it.
        completed->SetActivation(false);
        failed->SetActivation(false);
        instructions->SetActivation(false);
        rt.Step();
    }
    // The folder is removed while the runtime is still alive, since members are destroyed after
    // this body.
    ~TaskWorld() { std::filesystem::remove_all(dir); }

    // The test folder starts out fresh, so an existing save file means that something saved during
    // this test.
    bool Saved() const { return std::filesystem::exists(controller->saveFile); }

    // One step is 0.02 seconds of virtual time. Times in the tests are chosen slightly off the
    // expected moments, so that a single step either way does not decide the result.
    eng::HeadlessRuntime rt{1.0 / 50.0};
    std::filesystem::path dir;
    GameData* data = nullptr;
    GameDataController* controller = nullptr;
    GameManager* manager = nullptr;
    TasksManager* board = nullptr;
    std::shared_ptr<MailDeliveryData> record;
    eng::GameObject* completed = nullptr;
    eng::GameObject* failed = nullptr;
    eng::ui::Text* rewardLabel = nullptr;
    eng::ui::Text* instructionsLabel = nullptr;
    UIGame* ui = nullptr;
};

// GoogleTest builds a new fixture for each test, so the board, the cash, the HUD and the clock
// start afresh. Static members such as GameModeMailDelivery::mailDelivery are not part of it.
class TaskModeTest : public ::testing::Test, public TaskWorld {
protected:
    // Takes away what a mail scene and its mode made.
    void ClearScene() {
        for (auto* p : eng::FindAllOfType<TaskPlace>(true)) eng::Destroy(p->gameObject);
        for (auto* c : eng::FindAllOfType<Checkpoint>(true)) eng::Destroy(c->gameObject);
        for (auto* m : eng::FindAllOfType<GameModeMailDelivery>(true)) eng::Destroy(m->gameObject);
        for (auto* v : eng::FindAllOfType<VehicleMain>(true)) eng::Destroy(v->gameObject);
        // The objects are only marked for destruction above and go at the end of the frame.
        // Without this step the next scene would be laid out among the old places.
        rt.Step();
    }
};

TEST_F(TaskModeTest, ACompletedTaskIsMarkedPaidThreeTimesOverAndNotSaved) {
    auto* mode = eng::GameObject::Create("Mode")->AttachComponent<GameModeTask>();
    const int cash = data->cash;
    // The argument is the single reward and the mode pays it three times: 3 x 1500 = 4500. The
    // label shows the unmultiplied 1,500 followed by x3.
    mode->TaskCompleted(1500);
    EXPECT_EQ(record->state, 1);
    EXPECT_EQ(board->currentTask, nullptr);
    EXPECT_EQ(data->cash, cash + 4500);
    EXPECT_TRUE(completed->ActiveInScene());
    EXPECT_EQ(rewardLabel->text, "Reward  <sprite index=0 color=#EAEAEA> 1,500  x3");
    EXPECT_FALSE(Saved());

    // Paid once: a second entry, or a failure after it, changes nothing.
    mode->TaskCompleted(1500);
    mode->TaskFailed();
    EXPECT_EQ(data->cash, cash + 4500);
    EXPECT_FALSE(failed->ActiveInScene());
}

TEST_F(TaskModeTest, AFailedTaskStaysOpenAndCannotBePaidAfterwards) {
    auto* mode = eng::GameObject::Create("Mode")->AttachComponent<GameModeTask>();
    const int cash = data->cash;
    mode->TaskFailed();
    EXPECT_EQ(record->state, 0);
    EXPECT_EQ(board->currentTask, nullptr);
    EXPECT_TRUE(failed->ActiveInScene());
    // A failure finishes the mode just as a success does, so the later completion is ignored: no
    // cash is added and the completed panel stays hidden.
    mode->TaskCompleted(1000);
    EXPECT_EQ(data->cash, cash);
    EXPECT_FALSE(completed->ActiveInScene());
}

TEST_F(TaskModeTest, TheRewardTextGroupsThousands) {
    // Below a thousand no separator appears. The figure is the single reward, and the tripling is
    // shown only by the x3 at the end.
    EXPECT_EQ(GameModeTask::RewardText(500), "Reward  <sprite index=0 color=#EAEAEA> 500  x3");
    EXPECT_EQ(GameModeTask::RewardText(12500), "Reward  <sprite index=0 color=#EAEAEA> 12,500  x3");
}

TEST_F(TaskModeTest, TheInstructionMessageWaitsFadesInHoldsAndFadesOut) {
    auto* mode = eng::GameObject::Create("Mode")->AttachComponent<GameModeTask>();
    const double t0 = rt.Now();
    mode->ShowInstructionsMsg("Go to the mailbox");
    // Runs up to a moment counted from the call, working out the remaining time from the clock
    // each time, so that rounding to whole steps does not add up over the checks.
    auto runTo = [&](double t) { rt.RunFor(t0 + t - rt.Now()); };
    // The checks bracket a wait of 3 seconds, a fade-in until 5, a hold until 9 and a fade-out
    // until 11. At 3.1 the alpha must be below 0.2, which rules out a label that appears at full
    // strength.
    runTo(2.9);
    EXPECT_FALSE(instructionsLabel->gameObject->ActiveInScene());
    runTo(3.1);
    EXPECT_TRUE(instructionsLabel->gameObject->ActiveInScene());
    EXPECT_EQ(instructionsLabel->text, "Go to the mailbox");
    EXPECT_LT(instructionsLabel->color.a, 0.2f);
    runTo(5.1);
    EXPECT_FLOAT_EQ(instructionsLabel->color.a, 1.0f);
    runTo(8.9);
    EXPECT_FLOAT_EQ(instructionsLabel->color.a, 1.0f);
    runTo(10.0);
    EXPECT_GT(instructionsLabel->color.a, 0.0f);
    EXPECT_LT(instructionsLabel->color.a, 1.0f);
    runTo(11.1);
    EXPECT_FALSE(instructionsLabel->gameObject->ActiveInScene());
}

// Counts a checkpoint's band events.
struct Bands {
    // The callbacks keep a pointer to this object, so it must not be copied or moved, and must
    // stay alive as long as the checkpoint can raise events.
    explicit Bands(Checkpoint* c) {
        c->OnDistanceNear.Subscribe([this] { seen.push_back("near"); });
        c->OnDistanceMiddle.Subscribe([this] { seen.push_back("middle"); });
        c->OnDistanceFar.Subscribe([this] { seen.push_back("far"); });
    }
    std::vector<std::string> seen;
};

TEST_F(TaskModeTest, TheCheckpointRaisesTheBandOfTheCameraDistanceEveryFifthOfASecond) {
    auto* cameraObject = eng::GameObject::Create("Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AttachComponent<eng::Camera>();
    struct Case {
        float metres;
        const char* band;
    };
    // The values sit on both sides of each limit: near is below 60 metres, middle runs from 60 to
    // below 200, and far starts at exactly 200.
    for (const Case& c : {Case{0.0f, "near"}, Case{59.9f, "near"}, Case{60.0f, "middle"}, Case{199.9f, "middle"},
                          Case{200.0f, "far"}, Case{1500.0f, "far"}}) {
        cameraObject->transform()->SetPosition({0.0f, 0.0f, c.metres});
        auto* go = eng::GameObject::Create("Checkpoint");
        // The object is hidden while the component is attached, so the listener is in place before
        // the checkpoint starts. The clock does not run before the checks, so the first band must
        // be raised by the activation itself.
        go->SetActivation(false);
        auto* checkpoint = go->AttachComponent<Checkpoint>();
        Bands bands(checkpoint);
        go->SetActivation(true);
        EXPECT_EQ(checkpoint->targetCamera.Get(), cameraObject->transform());
        ASSERT_FALSE(bands.seen.empty());
        EXPECT_EQ(bands.seen.back(), c.band) << c.metres;
        EXPECT_FLOAT_EQ(checkpoint->distance, c.metres);
        eng::Destroy(go);
        // The step completes the destruction while the listener still exists, so no event can
        // reach a listener that has gone out of scope.
        rt.Step();
    }

    auto* go = eng::GameObject::Create("Checkpoint");
    auto* checkpoint = go->AttachComponent<Checkpoint>();
    // The listener joins after the checkpoint is already active, so a measurement made on
    // attaching is not counted. The five events are those at 0.2, 0.4, 0.6, 0.8 and 1.0 seconds,
    // with 0.01 seconds to spare.
    Bands bands(checkpoint);
    rt.RunFor(1.01);
    EXPECT_EQ(bands.seen.size(), 5u) << "one band event every 0.2 s, band changed or not";
    go->SetActivation(false);
    rt.RunFor(1.0);
    EXPECT_EQ(bands.seen.size(), 5u) << "a hidden checkpoint stops measuring";
}

// The trigger box is 8 metres wide and centred on the object, so it reaches 4 metres to each side.
// Vehicles parked 50 or 100 metres away are well outside it.
Checkpoint* MakeTriggerCheckpoint(eng::Vector3 at) {
    auto* go = eng::GameObject::Create("Mailbox");
    go->transform()->SetPosition(at);
    auto* box = go->AttachComponent<eng::BoxCollider>();
    box->size = eng::Vector3(8.0f);
    box->isTrigger = true;
    return go->AttachComponent<Checkpoint>();
}

TEST_F(TaskModeTest, OnlyVehiclesEnterAndLeaveACheckpointAndAHiddenOneHearsNothing) {
    Checkpoint* checkpoint = MakeTriggerCheckpoint({0, 0, 0});
    std::vector<std::string> log;
    checkpoint->OnTriggerInVehicle.Subscribe([&](VehicleMain* v) { log.push_back("in " + v->gameObject->name); });
    checkpoint->OnTriggerOutVehicle.Subscribe([&](VehicleMain* v) { log.push_back("out " + v->gameObject->name); });

    auto* rock = eng::GameObject::Create("Rock");
    rock->transform()->SetPosition({50, 0, 0});
    // Without gravity the rock stays at the height of the trigger until it is moved into the box.
    rock->AttachComponent<eng::Rigidbody>()->gravityOn = false;
    rock->AttachComponent<eng::BoxCollider>();
    FloatingVehicle truck({0, 0, 100});
    rt.RunFor(0.1);
    // The rock is moved through its rigidbody and time then runs, so physics has a chance to
    // report the overlap. An empty log then means that the collider was ignored, not that it never
    // arrived.
    rock->FindComponent<eng::Rigidbody>()->SetPosition({0, 0, 0});
    rt.RunFor(0.1);
    EXPECT_TRUE(log.empty()) << "a collider without a VehicleTrigger is ignored";

    truck.MoveTo({0, 0, 0});
    rt.RunFor(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"in Truck", "in Truck"})) << "each of its colliders enters";
    truck.MoveTo({0, 0, 100});
    rt.RunFor(0.1);
    // Two colliders entering and two leaving make four entries. Listeners therefore hear of one
    // vehicle twice, and a mode must guard against acting on both.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log.back(), "out Truck");

    log.clear();
    // Only the component is disabled. The object and its trigger box stay active, so the silence
    // must come from the checkpoint itself.
    checkpoint->SetEnabled(false);
    truck.MoveTo({0, 0, 0});
    rt.RunFor(0.1);
    truck.MoveTo({0, 0, 100});
    rt.RunFor(0.1);
    EXPECT_TRUE(log.empty()) << "a disabled checkpoint raises nothing";
}

TEST_F(TaskModeTest, AVehicleAlreadyInsideEntersACheckpointWhenItIsShown) {
    Checkpoint* checkpoint = MakeTriggerCheckpoint({0, 0, 0});
    checkpoint->gameObject->SetActivation(false);
    int entered = 0;
    checkpoint->OnTriggerInVehicle.Subscribe([&](VehicleMain*) { ++entered; });
    // The truck is placed inside the hidden box from the start and never moves. The two entries
    // counted later can only come from showing the checkpoint.
    FloatingVehicle truck({0, 0, 0});
    rt.RunFor(0.2);
    EXPECT_EQ(entered, 0);
    checkpoint->gameObject->SetActivation(true);
    rt.RunFor(0.1);
    EXPECT_EQ(entered, 2);
}

// A map scene for a mail delivery: places round a start, a checkpoint template, the mode.
struct MailScene {
    // Seen from the start, the candidates lie at 260, about 401 and 900 metres, and the place at
    // 100 metres is too near to be chosen. It is created before the start, so list order alone
    // cannot give the right start point.
    MailScene() {
        PlaceAt("near", {100, 0, 0});
        PlaceAt("start", {0, 0, 0}, TaskPlace::startPointTag);
        PlaceAt("p260", {0, 0, 260});
        PlaceAt("p400", {-400, 30, 0});
        PlaceAt("p900", {0, 0, -900});
        // The template is detached from the scene and owned by this struct, so searches for
        // checkpoints do not count it. The struct must live until the mode has made its copy.
        prefab = eng::GameObject::CreateDetached("MailboxTemplate");
        auto* box = prefab->AttachComponent<eng::BoxCollider>();
        box->size = eng::Vector3(8.0f);
        box->isTrigger = true;
        prefab->AttachComponent<Checkpoint>();
    }
    GameModeMailDelivery* Mode() {
        auto* go = eng::GameObject::Create("GameModeMailDelivery");
        // The object stays inactive until the template is assigned, because the mode may start as
        // soon as it is activated. Callers must set the game mode and the chosen mail delivery
        // before calling this.
        go->SetActivation(false);
        auto* mode = go->AttachComponent<GameModeMailDelivery>();
        mode->destinationPointPrefab.root = prefab;
        go->SetActivation(true);
        return mode;
    }
    std::shared_ptr<eng::GameObject> prefab;
};

TEST_F(TaskModeTest, AMailDeliveryGoesFromTheStartToAPlaceAtLeast250MetresAway) {
    manager->gameMode = GameManager::GameMode::mail_delivery;
    struct Case {
        float value;
        const char* destination;
    };
    // Three candidates: 0.3 x 3 = 0.9 picks the second, 0.5 x 3 = 1.5 rounds to 2, the third.
    for (const Case& c : {Case{0.0f, "p260"}, Case{0.3f, "p400"}, Case{0.5f, "p900"}, Case{1.0f, "p900"}}) {
        MailScene scene;
        record->randomPointValue = c.value;
        // The choice is a static member that the mode clears when its scene goes, so it has to be
        // set again for each case.
        GameModeMailDelivery::mailDelivery = std::get<std::shared_ptr<GameMode::MailDelivery>>(board->tasks[0]->taskObject);
        GameModeMailDelivery* mode = scene.Mode();
        rt.Step();
        ASSERT_TRUE(mode->IsEnabled());
        EXPECT_EQ(GameModeTask::Active(), mode);
        ASSERT_TRUE(mode->startPoint);
        EXPECT_EQ(mode->startPoint->gameObject->name, "start");
        ASSERT_TRUE(mode->destinationPlace);
        EXPECT_EQ(mode->destinationPlace->gameObject->name, c.destination) << c.value;
        ASSERT_TRUE(mode->destinationCheckpoint);
        const eng::Vector3 target = mode->destinationPlace->transform()->position();
        EXPECT_LT(eng::Vec3::Distance(mode->destinationCheckpoint->transform()->position(), target), 1e-3f);
        const eng::Vector3 facing = mode->startPoint->forward();
        // The direction includes height: the place at 400 metres stands 30 metres up, so the start
        // has to be turned slightly upwards as well as sideways.
        const eng::Vector3 wanted = eng::Vec3::Normalize(target - mode->startPoint->position());
        EXPECT_NEAR(facing.x, wanted.x, 1e-4f);
        EXPECT_NEAR(facing.y, wanted.y, 1e-4f);
        EXPECT_NEAR(facing.z, wanted.z, 1e-4f);
        ClearScene();
        EXPECT_EQ(GameModeMailDelivery::mailDelivery, nullptr) << "the mode forgets the task with its scene";
    }
}

TEST_F(TaskModeTest, TwoCollidersEnteringInOneStepPayOnceAndHideTheMailbox) {
    manager->gameMode = GameManager::GameMode::mail_delivery;
    MailScene scene;
    GameModeMailDelivery::mailDelivery = std::get<std::shared_ptr<GameMode::MailDelivery>>(board->tasks[0]->taskObject);
    GameModeMailDelivery* mode = scene.Mode();
    rt.Step();
    ASSERT_TRUE(mode->destinationCheckpoint);
    const int cash = data->cash;
    // The record's point value is 0, so the nearest candidate, at 260 metres, is the destination.
    // The truck first waits 50 metres beyond it, outside the box, so that the move that follows is
    // a real entry.
    FloatingVehicle truck(mode->destinationPlace->transform()->position() + eng::Vector3(0, 0, 50));
    rt.RunFor(0.1);
    truck.MoveTo(mode->destinationPlace->transform()->position());
    rt.RunFor(0.2);
    // Both colliders enter, but the reward of 1000 is paid once at three times its value. Paying
    // for each collider would add 6000 instead of 3000.
    EXPECT_EQ(data->cash, cash + 3 * 1000);
    EXPECT_EQ(record->state, 1);
    EXPECT_FALSE(mode->destinationCheckpoint->gameObject->ActiveInScene());
    EXPECT_TRUE(completed->ActiveInScene());
    truck.MoveTo(mode->destinationPlace->transform()->position() + eng::Vector3(0, 0, 50));
    rt.RunFor(0.1);
    // The mailbox is shown again by hand and entered a second time, so the refusal has to come
    // from the finished mode and not from the hidden trigger.
    mode->destinationCheckpoint->gameObject->SetActivation(true);
    truck.MoveTo(mode->destinationPlace->transform()->position());
    rt.RunFor(0.2);
    EXPECT_EQ(data->cash, cash + 3 * 1000) << "a finished task never pays again";
}

TEST_F(TaskModeTest, AMailDeliveryModeInASceneLoadedForAnotherModeDisablesItselfAndMakesNothing) {
    for (auto other : {GameManager::GameMode::free_roam, GameManager::GameMode::taxi, GameManager::GameMode::trail}) {
        manager->gameMode = other;
        MailScene scene;
        // A task is chosen here just as in a working delivery, so the game mode is the only thing
        // that can make the mode disable itself.
        GameModeMailDelivery::mailDelivery = std::get<std::shared_ptr<GameMode::MailDelivery>>(board->tasks[0]->taskObject);
        GameModeMailDelivery* mode = scene.Mode();
        rt.Step();
        EXPECT_FALSE(mode->IsEnabled());
        EXPECT_EQ(GameModeTask::Active(), nullptr);
        EXPECT_FALSE(mode->destinationCheckpoint);
        EXPECT_EQ(eng::FindAllOfType<Checkpoint>(true).size(), 0u);
        ClearScene();
    }
    // The mail-delivery mode without a chosen task does the same.
    manager->gameMode = GameManager::GameMode::mail_delivery;
    MailScene scene;
    // No delivery is set this time. The check relies on the last clearing of the scene having
    // reset the static choice, since the game mode is now the right one.
    GameModeMailDelivery* mode = scene.Mode();
    rt.Step();
    EXPECT_FALSE(mode->IsEnabled());
    EXPECT_EQ(eng::FindAllOfType<Checkpoint>(true).size(), 0u);
}

TEST_F(TaskModeTest, AMailDeliveryWithNoPlaceFarEnoughStartsButHasNoMailbox) {
    manager->gameMode = GameManager::GameMode::mail_delivery;
    PlaceAt("start", {0, 0, 0}, TaskPlace::startPointTag);
    // One metre short of the 250 a destination needs, so this place must be refused.
    PlaceAt("close", {0, 0, 249});
    // The scene is made only for its template and its way of building the mode. Its farther places
    // are destroyed below, while its own start may stay, as it has the same name and position as
    // the one above.
    MailScene unused;
    for (auto* p : eng::FindAllOfType<TaskPlace>())
        if (p->gameObject->name != "start" && p->gameObject->name != "close") eng::Destroy(p->gameObject);
    rt.Step();
    GameModeMailDelivery::mailDelivery = std::get<std::shared_ptr<GameMode::MailDelivery>>(board->tasks[0]->taskObject);
    GameModeMailDelivery* mode = unused.Mode();
    rt.Step();
    ASSERT_TRUE(mode->startPoint);
    EXPECT_EQ(mode->startPoint->gameObject->name, "start");
    EXPECT_FALSE(mode->destinationCheckpoint);
}
}  // namespace

namespace {
// The game's checkpoint template: its look follows the camera's distance band.
TEST_F(TaskModeTest, TheGamesCheckpointShowsItsNearMiddleAndFarLooksByTheCameraDistance) {
    auto doc = eng::Documents::LoadTemplateFile("Templates/Tasks/Checkpoint.json");
    ASSERT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
    auto* cameraObject = eng::GameObject::Create("Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AttachComponent<eng::Camera>();
    // The checkpoint is put down with a quarter turn about the X axis, so the looks would lie on
    // their side if they simply followed their parent.
    eng::GameObject* checkpoint = eng::Instantiate(doc.roots.front().get(), eng::Vector3(0.0f), eng::Quat::Euler(-90, 0, 0));
    ASSERT_NE(checkpoint->FindComponent<Checkpoint>(), nullptr);
    struct Case {
        float metres;
        const char* shown;
    };
    for (const Case& c : {Case{30.0f, "Near"}, Case{120.0f, "Middle"}, Case{800.0f, "Far"}, Case{10.0f, "Near"}}) {
        // The camera is 2 metres up, which barely changes the distance: 30 metres becomes about
        // 30.07. The last case returns from far to near, so looks that were hidden must be able to
        // come back.
        cameraObject->transform()->SetPosition({c.metres, 2.0f, 0.0f});
        // A quarter of a second is longer than the 0.2 seconds between measurements, so at least
        // one is made after the camera has moved.
        rt.RunFor(0.25);
        for (const char* look : {"Near", "Middle", "Far"}) {
            eng::Transform* at = checkpoint->transform()->Find(std::string("Looks/") + look);
            ASSERT_NE(at, nullptr) << look;
            EXPECT_EQ(at->gameObject->ActiveInScene(), std::string(look) == c.shown) << c.metres << " m: " << look;
        }
    }
    // The looks stand upright although the checkpoint is put down turned.
    eng::Transform* beam = checkpoint->transform()->Find("Looks/Far");
    EXPECT_NEAR(beam->up().y, 1.0f, 1e-4f);
}
}  // namespace

namespace {
// What the message and the mailbox leave behind when the HUD or the mode goes first.
TEST_F(TaskModeTest, TheInstructionMessageOutlivesNeitherItsLabelNorItsMode) {
    auto* mode = eng::GameObject::Create("Mode")->AttachComponent<GameModeTask>();
    mode->ShowInstructionsMsg("Rescue the vehicle.");
    // Four seconds after the call the wait of 3 seconds is over and the fade-in is about half
    // done, so the label is destroyed while a fade is working on it.
    rt.RunFor(4.0);
    ASSERT_TRUE(instructionsLabel->gameObject->ActiveInScene());
    eng::Destroy(instructionsLabel->gameObject);
    rt.RunFor(10.0);  // the fades find no label and end quietly

    auto* again = eng::GameObject::Create("TaskInstructions2");
    auto* label = again->AttachComponent<eng::ui::Text>();
    // The HUD is given a new label, because the first one is gone. A second mode then starts its
    // message on it from the beginning.
    ui->labelTaskInstructions = label;
    auto* second = eng::GameObject::Create("Mode2")->AttachComponent<GameModeTask>();
    second->ShowInstructionsMsg("Go to the mailbox");
    rt.RunFor(4.0);
    eng::Destroy(second->gameObject);
    rt.Step();  // gone at the end of this frame
    const float alpha = label->color.a;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    // Ten more seconds go well past the end of the message at 11, so a fade that was still running
    // would have changed the alpha or hidden the label by now.
    rt.RunFor(10.0);
    EXPECT_FLOAT_EQ(label->color.a, alpha) << "the mode's fades stop with it";
    EXPECT_TRUE(again->ActiveInScene());
}

TEST_F(TaskModeTest, AMailboxThatOutlivesItsModeNoLongerPays) {
    manager->gameMode = GameManager::GameMode::mail_delivery;
    MailScene scene;
    GameModeMailDelivery::mailDelivery = std::get<std::shared_ptr<GameMode::MailDelivery>>(board->tasks[0]->taskObject);
    GameModeMailDelivery* mode = scene.Mode();
    rt.Step();
    ASSERT_TRUE(mode->destinationCheckpoint);
    // The mailbox and its position are fetched before the mode is destroyed, because the mode's
    // handle cannot be used afterwards. The mailbox is an object of its own and stays in the
    // scene.
    Checkpoint* mailbox = mode->destinationCheckpoint.Get();
    const eng::Vector3 at = mailbox->transform()->position();
    eng::Destroy(mode->gameObject);
    rt.Step();
    const int cash = data->cash;
    // The truck appears right inside the trigger box, and the checks expect neither cash nor a
    // change of state: the mode's listener must no longer act once the mode is gone.
    FloatingVehicle truck(at);
    rt.RunFor(0.2);
    EXPECT_EQ(data->cash, cash);
    EXPECT_EQ(record->state, 0);
}
}  // namespace
