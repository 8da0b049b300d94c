// The trail mode on the virtual clock: the course laid out from the chosen trail, the countdown
// that holds the vehicle, one checkpoint at a time, the reward by placement and the best time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "tests/support/TestFolder.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/ui/Graphic.h"
#include "tests/support/GameTestTypes.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/driving/CustomVehicleInputProvider.h"
#include "world/hud/UIGame.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/GameModeTrail.h"

using namespace offroad;

namespace {

// Walks the slash-separated path from the parent, reusing a child already there and creating the
// missing ones, then puts the text on the last. "Panel/Time" and "Panel/Reward" therefore end up
// under one shared Panel.
eng::ui::Text* LabelUnder(eng::GameObject* parent, const std::string& path) {
    eng::GameObject* at = parent;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        eng::Transform* found = at->transform()->Find(name);
        eng::GameObject* next = found ? found->gameObject : nullptr;
        if (!next) {
            next = eng::GameObject::Create(name);
            next->transform()->SetParent(at->transform());
        }
        at = next;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return at->AttachComponent<eng::ui::Text>();
}

// Three time and reward pairs in placement order, then the reward for a run slower than all three.
// The max_time of 1 s is far below the runs played here, so the tests that finish after 20 s and
// 110 s also show that passing it does not stop a run from paying.
GameMode::Trail TrailOf(float t1, int r1, float t2, int r2, float t3, int r3, int completed) {
    GameMode::Trail t;
    t.id = "test_trail";
    t.display_name = "Test Run";
    t.placement_1 = {t1, r1};
    t.placement_2 = {t2, r2};
    t.placement_3 = {t3, r3};
    t.completed_cash_reward = completed;
    t.max_time = 1.0f;
    return t;
}

// A game with trail mode chosen and a hand-built HUD, stepped on a virtual clock. A test calls
// ChooseTrail first, then LayOut or StartRun, because the mode takes its course from the static
// GameModeTrail::trail when it is laid out.
class TrailModeTest : public ::testing::Test {
protected:
    TrailModeTest() {
        test::RegisterTypesThroughGarage();
        dir = offroad::test::FreshTestFolder("offroad-trailmode");
        // Set before the keeper's components are attached, so that what they keep in the data
        // folder goes to this test's own folder.
        eng::Paths::SetDataFolder(dir.string());
        auto* keeper = eng::GameObject::Create("GameManager");
        data = keeper->AttachComponent<GameData>();
        keeper->AttachComponent<GameDataController>();
        manager = keeper->AttachComponent<GameManager>();
        // Has to be in place before a GameModeTrail gets its first frame, since the component
        // disables itself in another mode.
        manager->gameMode = GameManager::GameMode::trail;

        auto* hud = eng::GameObject::Create("GameUI");
        finish = eng::GameObject::Create("TrailFinish");
        finish->transform()->SetParent(hud->transform());
        title = LabelUnder(finish, "Header/Title");
        time = LabelUnder(finish, "Panel/Time");
        reward = LabelUnder(finish, "Panel/Reward");
        timer = LabelUnder(hud, "TrailTimer");
        countdown = LabelUnder(hud, "Countdown");
        ui = hud->AttachComponent<UIGame>();
        ui->uiPanelTrailFinish = finish;
        ui->uiTrailTimer = timer;
        ui->uiCountdown = countdown;
        // The panel, timer and countdown begin hidden, so a test that later finds one active knows
        // the mode has shown it.
        finish->SetActivation(false);
        timer->gameObject->SetActivation(false);
        countdown->gameObject->SetActivation(false);
        rt.Step();
    }
    ~TrailModeTest() override {
        // The chosen trail is static and would outlive the fixture, so it is cleared here to keep
        // the next test from starting with this one's course.
        GameModeTrail::trail = nullptr;
        std::filesystem::remove_all(dir);
    }

    // A course template of a start point and `count` checkpoints, and the trail that names it.
    void ChooseTrail(GameMode::Trail t, int count) {
        course = eng::GameObject::CreateDetached("Course");
        auto* start = eng::GameObject::Create("Start", course->transform());
        start->transform()->SetPosition({5, 0, 7});
        for (int i = 0; i < count; ++i) {
            auto* cp = eng::GameObject::Create("Checkpoint" + std::to_string(i), course->transform());
            // Checkpoints stand 50 apart along z: three of them are at 50, 100 and 150. The start
            // at (5, 0, 7) is off that line, so it cannot be mistaken for a default position.
            cp->transform()->SetPosition({0, 0, 50.0f * static_cast<float>(i + 1)});
            cp->AttachComponent<Checkpoint>();
        }
        // The template has to be set on the trail before the next line copies it into the shared
        // one the mode reads.
        t.trail_prefab.root = course;
        GameModeTrail::trail = std::make_shared<GameMode::Trail>(t);
    }

    // Needs a chosen trail. The one step after attaching gives the component its first frame,
    // after which startPoint and checkpoints can be read.
    GameModeTrail* LayOut() {
        mode = eng::GameObject::Create("GameModeTrail")->AttachComponent<GameModeTrail>();
        rt.Step();
        return mode;
    }

    // Lays out the course, runs the countdown through and returns once the clock runs.
    void StartRun() {
        LayOut();
        mode->StartRoutine(mode->StartTrail(nullptr));
        // The countdown ends 4 s in; the extra 0.05 s carries the run over that frame, so the
        // clock already shows a few hundredths when this returns.
        rt.RunFor(4.05);
        ASSERT_TRUE(mode->started);
    }

    // One flag for each checkpoint in course order, so a test can compare the whole course at once
    // and notice a second one left visible.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const auto& c : mode->checkpoints) shown.push_back(c->gameObject->ActiveInScene());
        return shown;
    }

    // Declared first, so the runtime exists before the constructor body creates objects and is
    // destroyed after the course template. One step is 0.02 s.
    eng::HeadlessRuntime rt{1.0 / 50.0};
    std::filesystem::path dir;
    GameData* data = nullptr;
    GameManager* manager = nullptr;
    UIGame* ui = nullptr;
    eng::GameObject* finish = nullptr;
    eng::ui::Text *title = nullptr, *time = nullptr, *reward = nullptr, *timer = nullptr, *countdown = nullptr;
    std::shared_ptr<eng::GameObject> course;
    GameModeTrail* mode = nullptr;
};

// Hundredths are cut off, not rounded: 83.456 s gives 45, and 59.999 s stays at 59:99 instead of
// rolling over to a minute.
TEST(TrailTimerFormat, ShowsMinutesSecondsAndHundredthsAsTwoDigits) {
    EXPECT_EQ(GameManager::GetTimerFormat(83.456f), "01:23:45");
    EXPECT_EQ(GameManager::GetTimerFormat(0.0f), "00:00:00");
    EXPECT_EQ(GameManager::GetTimerFormat(59.999f), "00:59:99");
}

TEST(TrailReward, TakesTheFirstPlacementInOrderWhoseTimeIsAtLeastTheRun) {
    struct Case {
        GameMode::Trail trail;
        float seconds;
        int reward;
    };
    // In the second trail the limits are out of order: 110 s misses 90, then meets 200 and takes
    // 2000, although the third limit of 120 is the closer fit. A time equal to the limit still
    // earns it, and 150.01 s falls through to the completion reward of 300.
    const GameMode::Trail ordered = TrailOf(100, 3000, 125, 2000, 150, 1000, 300);
    const GameMode::Trail shuffled = TrailOf(90, 3000, 200, 2000, 120, 1000, 300);
    const Case cases[] = {
        {ordered, 100.0f, 3000}, {ordered, 99.0f, 3000},  {ordered, 100.5f, 2000}, {ordered, 150.0f, 1000},
        {ordered, 150.01f, 300}, {shuffled, 110.0f, 2000}, {shuffled, 95.0f, 2000}, {shuffled, 250.0f, 300},
    };
    for (const Case& c : cases) EXPECT_EQ(GameModeTrail::RewardFor(c.trail, c.seconds), c.reward) << c.seconds;
}

TEST_F(TrailModeTest, OutsideTrailModeTheComponentDisablesItselfAndLaysOutNothing) {
    // Changed before LayOut, as the mode is judged when the component starts. A trail is chosen
    // all the same, so the empty course can only come from the game mode.
    manager->gameMode = GameManager::GameMode::free_roam;
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 3);
    LayOut();
    EXPECT_FALSE(mode->IsEnabled());
    EXPECT_TRUE(mode->checkpoints.empty());
    EXPECT_EQ(mode->startPoint.Get(), nullptr);
}

TEST_F(TrailModeTest, TheCourseIsLaidOutWithItsStartAndEveryCheckpointHidden) {
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 3);
    LayOut();
    ASSERT_NE(mode->startPoint.Get(), nullptr);
    EXPECT_EQ(mode->startPoint->position(), eng::Vector3(5, 0, 7));
    ASSERT_EQ(mode->checkpoints.size(), 3u);
    // Laying out shows no checkpoint yet; the first appears when the countdown ends.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(GameModeTrail::instance.Get(), mode);
}

TEST_F(TrailModeTest, TheCountdownHoldsTheVehicleForFourSecondsThenReleasesItAndStartsTheClock) {
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 2);
    auto* input = eng::GameObject::Create("Input")->AttachComponent<CustomVehicleInputProvider>();
    auto* vehicleObject = eng::GameObject::Create("Truck");
    auto* vehicle = vehicleObject->AttachComponent<VehicleMain>();
    auto* controller = vehicleObject->AttachComponent<eng::VehicleController>();
    vehicle->vehicleController = controller;
    // Starts as automatic so that the test can see it switched off during the countdown and put
    // back afterwards.
    controller->clutch.settings.automatic = true;
    LayOut();
    const double t0 = rt.Now();
    mode->StartRoutine(mode->StartTrail(vehicle));
    // Runs to a moment counted from t0 and not for a span, so the rounding of each run to whole
    // frames does not add up over the test.
    auto runTo = [&](double t) { rt.RunFor(t0 + t - rt.Now()); };

    rt.Step();
    EXPECT_FLOAT_EQ(input->handbrake, 1.0f);
    EXPECT_FALSE(controller->clutch.settings.automatic);
    // The first second passes with no number; 3, 2 and 1 then appear at 1, 2 and 3 s, and each is
    // looked at 0.1 s after it is due.
    runTo(0.9);
    EXPECT_FALSE(countdown->gameObject->ActiveInScene());
    struct Shows {
        double at;
        const char* text;
    };
    for (const Shows& s : {Shows{1.1, "3"}, Shows{2.1, "2"}, Shows{3.1, "1"}}) {
        runTo(s.at);
        EXPECT_TRUE(countdown->gameObject->ActiveInScene()) << s.text;
        EXPECT_EQ(countdown->text, s.text);
        EXPECT_GT(countdown->transform()->localScale().x, 1.0f) << "the number is punched";
        EXPECT_FLOAT_EQ(input->handbrake, 1.0f);
        EXPECT_FALSE(mode->started);
        EXPECT_FALSE(timer->gameObject->ActiveInScene());
    }
    // These two moments lie either side of 4 s: at 3.95 the vehicle is still held, and by 4.1 the
    // release, the clock, the timer and the first checkpoint have all come.
    runTo(3.95);
    EXPECT_FALSE(mode->started);
    runTo(4.1);
    EXPECT_EQ(countdown->text, "GO!");
    EXPECT_TRUE(countdown->gameObject->ActiveInScene());
    EXPECT_TRUE(mode->started);
    EXPECT_FLOAT_EQ(input->handbrake, 0.0f);
    EXPECT_TRUE(controller->clutch.settings.automatic);
    EXPECT_TRUE(timer->gameObject->ActiveInScene());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
    runTo(4.9);
    EXPECT_FALSE(countdown->gameObject->ActiveInScene()) << "hidden when the 0.8 s punch of GO! ends";

    // The clock starts at 4 s, so this moment is 83.456 s into the run. The margin of 0.05 s is
    // two and a half frames, and only minutes and seconds of the text are compared because the
    // hundredths depend on the frame.
    runTo(4.0 + 83.456);
    EXPECT_NEAR(mode->elapsedTime, 83.456f, 0.05f);
    EXPECT_EQ(timer->text.substr(0, 5), "01:23");
}

TEST_F(TrailModeTest, CheckpointsShowOneAtATimeAndOnlyTheActiveOneCounts) {
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 3);
    StartRun();
    // Read after the countdown, so the difference below is the pay of this run alone.
    const int cash = data->cash;
    mode->CheckpointTrigg(2);
    EXPECT_EQ(mode->currentCheckpoint, 0) << "a later checkpoint out of order does nothing";
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    mode->CheckpointTrigg(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    mode->CheckpointTrigg(0);
    EXPECT_EQ(mode->currentCheckpoint, 1) << "a second entry of the passed checkpoint does not skip the next";
    mode->CheckpointTrigg(1);
    mode->CheckpointTrigg(2);
    EXPECT_TRUE(mode->Finished());
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    // The run ends well under 100 s, so it earns the first placement's 3000, paid three times
    // over.
    EXPECT_EQ(data->cash, cash + 9000);
    // Both ways to the finish are tried again after the end: another entry of the last checkpoint
    // and a direct call.
    mode->CheckpointTrigg(2);
    mode->CheckAndFinish();
    EXPECT_EQ(data->cash, cash + 9000) << "a run pays once";
}

TEST_F(TrailModeTest, ACheckpointEntryRaisedThroughTheEventAdvancesTheRun) {
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 2);
    StartRun();
    // The second checkpoint is raised first and must be ignored, which shows that each event
    // brings its own index and passes the same order check as a direct call.
    mode->checkpoints[1]->OnTriggerInVehicle.Invoke(nullptr);
    EXPECT_EQ(mode->currentCheckpoint, 0);
    mode->checkpoints[0]->OnTriggerInVehicle.Invoke(nullptr);
    EXPECT_EQ(mode->currentCheckpoint, 1);
}

TEST_F(TrailModeTest, ACourseOfOneCheckpointFinishesAtTheFirstEntryWithThePanelFilled) {
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 1);
    StartRun();
    // At about 110 s the run misses the 100 s limit and meets 125 s, which gives 2000. The panel
    // shows that amount with x3 beside it, while the cash grows by the product, 6000.
    rt.RunFor(110.0);
    const int cash = data->cash;
    mode->CheckpointTrigg(0);
    EXPECT_TRUE(mode->Finished());
    EXPECT_FALSE(mode->started);
    EXPECT_TRUE(finish->ActiveInScene());
    EXPECT_FALSE(timer->gameObject->ActiveInScene());
    EXPECT_EQ(title->text, "Test Run COMPLETED");
    EXPECT_EQ(time->text.substr(0, 10), "Time 01:50");
    EXPECT_EQ(reward->text, "Reward  <sprite index=0 color=#EAEAEA> 2,000  x3");
    EXPECT_EQ(data->cash, cash + 6000);
    const float after = mode->elapsedTime;
    rt.RunFor(5.0);
    EXPECT_FLOAT_EQ(mode->elapsedTime, after) << "the clock stops at the finish";
}

TEST_F(TrailModeTest, TheBestTimeIsKeptUnlessStrictlyBeaten) {
    struct Case {
        bool hasRecord;
        float stored;
        float run;
        bool beats;
    };
    // No record, a stored 0 and a stored -1 all count as no best time, so even 300 s beats them.
    // Against 80 s an equal run does not count, while 79.5 s does.
    for (const Case& c : {Case{false, 0.0f, 80.0f, true}, Case{true, 0.0f, 300.0f, true},
                          Case{true, -1.0f, 300.0f, true}, Case{true, 80.0f, 80.0f, false},
                          Case{true, 80.0f, 79.5f, true}, Case{true, 80.0f, 90.0f, false}}) {
        // Cleared for each case, or the record of the case before would still be found.
        data->trailsData.clear();
        if (c.hasRecord) GameDataController::PutTrailData("test_trail", c.stored);
        EXPECT_EQ(GameModeTrail::BeatsBestTime("test_trail", c.run), c.beats) << c.stored << " " << c.run;
    }
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 1);
    data->trailsData.clear();
    GameDataController::PutTrailData("test_trail", 0.0f);
    StartRun();
    rt.RunFor(20.0);
    mode->CheckpointTrigg(0);
    auto record = GameDataController::GetTrailData("test_trail");
    ASSERT_NE(record, nullptr);
    // The margin of 0.1 s takes in the 0.05 s that StartRun has already let pass on the clock.
    EXPECT_NEAR(record->player_record, 20.0f, 0.1f) << "a stored 0 counts as no best time";
}

TEST_F(TrailModeTest, ACourseWithoutCheckpointsNeverStartsTheClockButReleasesTheVehicle) {
    ChooseTrail(TrailOf(100, 3000, 125, 2000, 150, 1000, 300), 0);
    auto* input = eng::GameObject::Create("Input")->AttachComponent<CustomVehicleInputProvider>();
    LayOut();
    ASSERT_NE(mode->startPoint.Get(), nullptr);
    mode->StartRoutine(mode->StartTrail(nullptr));
    // Half a second past the end of the countdown, so a clock that was going to start would be
    // running by now.
    rt.RunFor(4.5);
    EXPECT_FALSE(mode->started);
    EXPECT_FLOAT_EQ(input->handbrake, 0.0f);
    EXPECT_FALSE(finish->ActiveInScene());
}

}  // namespace
