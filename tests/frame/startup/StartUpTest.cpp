/*
 * Drives the start-up of the game through a headless runtime: time texts, default nicknames, scene
 * changes behind the loading panel, the privacy gate and the first steps of the home scene. The
 * fixture gives each test a temporary data folder and registers scene loaders that note their
 * names in loads, so that the order of scene changes can be compared. Tests move time by stepping
 * the runtime, which lets them look at a delay or fade shortly before and after its end. The clock
 * source and the cloud functions are set through static calls and have to be put back between
 * tests.
 */
#include <gtest/gtest.h>

#include "tests/frame/startup/LoadingPanelFixture.h"

#include <filesystem>
#include <string>

#include "frame/analytics/FBManager.h"
#include "frame/FrameTypes.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "garage/menu/Main.h"
#include "frame/startup/MainStartLoad.h"
#include "frame/startup/SceneLoadingManager.h"
#include "platform/cloud/CloudServices.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/ui/InputField.h"

using namespace offroad;

namespace {
// An object of a scene being loaded that would run if the scene were kept.
class RunProbe : public eng::Component {
    ENG_COMPONENT(RunProbe)
public:
    // Static because the probes are created inside a scene loader and are gone by the time the
    // test looks. The counts outlive them, so a test has to zero them before it loads.
    static inline int starts = 0, updates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-startup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so whatever an earlier run left under this name goes
        // first; remove_all on a path that does not exist is no error.
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataFolder(dir.string());
        // Comes after the folder is set, so that the settings are read again with the new folder
        // in place. One test stores privacy_policy = 1 and another counts on finding it unset.
        eng::Settings::Reload();
        eng::CloudServices::Reset();
        loads.clear();
        // The loaders capture the fixture by pointer, so they may run only while their test lives;
        // the next SetUp registers these three again with its own fixture. The captured name
        // points at a string literal, so copying the pointer is enough.
        for (const char* name : {"SceneLoader", "Home", "Map"})
            eng::SceneManager::RegisterScene(name, [this, name](eng::Scene&) {
                loads.push_back(name);
                return true;
            });
    }
    void TearDown() override {
        // The source is a static setting, so a fixed clock set by one test would otherwise still
        // hold in the next.
        eng::Application::SetUnixMillisSource(nullptr);
        std::filesystem::remove_all(dir);
    }

    // The loading panel as the template builds it, down.
    SceneLoadingManager* MakeLoader() { return test::MakeLoadingPanel(0.0f); }

    eng::HeadlessRuntime runtime{1.0 / 100.0};
    std::filesystem::path dir;
    std::vector<std::string> loads;
};
}  // namespace

// Shows minutes, seconds and hundredths, where the last are cut and not rounded: 75.456 s is 1 min
// 15 s 456 ms, and 456 ms gives 45. 3725.5 s is 1 h 2 min 5.5 s and shows as 02:05:50, the hour
// gone.
TEST(TimerFormatTest, DropsHoursAndKeepsHundredths) {
    EXPECT_EQ(GameManager::GetTimerFormat(75.456f), "01:15:45");
    EXPECT_EQ(GameManager::GetTimerFormat(3725.5f), "02:05:50");
    EXPECT_EQ(GameManager::GetTimerFormat(0.0f), "00:00:00");
    EXPECT_EQ(GameManager::GetTimerFormat(59.9996f), "01:00:00");  // rounded to the millisecond first
    EXPECT_EQ(GameManager::GetTimerFormat(std::chrono::duration<double>(61.25)), "01:01:25");
}

// The number is cut as text, which is why 1798381012345 gives 012345 with its leading zero.
// Exactly seven digits would leave nothing, so they stay whole, while eight digits leave one.
TEST(DefaultNicknameTest, DropsTheFirstSevenDigits) {
    EXPECT_EQ(GameManager::DefaultNickname(1798381012345LL), "Player012345");
    EXPECT_EQ(GameManager::DefaultNickname(12345), "Player12345");  // shorter than what is dropped: whole
    EXPECT_EQ(GameManager::DefaultNickname(1234567), "Player1234567");
    EXPECT_EQ(GameManager::DefaultNickname(12345678), "Player8");
}

TEST_F(StartUpTest, NetworkTimeFallsBackToDeviceTime) {
    eng::Application::SetUnixMillisSource([] { return 1700000000123LL; });
    eng::LogCapture log;
    auto t = GameManager::GetNetworkTime();
    // The task is finished on return, with no frame run, so its result can be read at once.
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), "1700000000123");
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "GetNetworkTime Exception:"));
    eng::CloudServices::RegisterFunction("NetworkTime", [](const std::string&) -> eng::Task<std::string> {
        co_return std::string("{\"timestamp\":\"42\"}");
    });
    EXPECT_EQ(GameManager::GetNetworkTime().Result(), "42");
    eng::CloudServices::UnregisterFunction("NetworkTime");
}

// What the server answers decides between its text and the device time; an answer with no time
// in it is still an answer.
TEST_F(StartUpTest, NetworkTimeGivesTheAnswersTimestampEvenWhenEmpty) {
    eng::Application::SetUnixMillisSource([] { return 1700000000123LL; });
    struct Case {
        const char* answer;
        const char* expected;
        bool logsError;
    };
    // A timestamp written as a number is refused like broken JSON: text under the key is needed,
    // so 42 without quotes gives the device time.
    const Case cases[] = {
        {R"({"timestamp":"1700000000999"})", "1700000000999", false},
        {R"({"timestamp":""})", "", false},
        {R"({})", "", false},
        {R"({"timestamp":"42","extra":1})", "42", false},
        {R"(not json)", "1700000000123", true},
        {R"(["timestamp"])", "1700000000123", true},
        {R"({"timestamp":42})", "1700000000123", true},
    };
    for (const auto& c : cases) {
        const std::string answer = c.answer;
        eng::CloudServices::RegisterFunction("NetworkTime", [answer](const std::string&) -> eng::Task<std::string> {
            co_return answer;
        });
        // Made anew in each pass, so an error logged for one answer is not counted for the next.
        eng::LogCapture log;
        auto t = GameManager::GetNetworkTime();
        ASSERT_TRUE(t.IsCompleted()) << c.answer;
        EXPECT_EQ(t.Result(), c.expected) << c.answer;
        EXPECT_EQ(log.HasContaining(eng::LogLevel::Error, "GetNetworkTime Exception:"), c.logsError) << c.answer;
    }
    eng::CloudServices::UnregisterFunction("NetworkTime");
}

// A fade from alpha 1 takes 0.8 s: still running after 0.79 s, over after 0.84 s. With alpha
// already 0 there is no fade and the callback is dropped, so a caller must not depend on it to go
// on.
TEST_F(StartUpTest, FadeOutOnAClearPanelDoesNothing) {
    auto* m = MakeLoader();
    bool called = false;
    m->FadeOut([&] { called = true; });
    runtime.RunFor(2.0);
    EXPECT_FALSE(called);
    m->loadingPanel->alpha = 1.0f;
    m->FadeOut([&] { called = true; });
    runtime.RunFor(0.79);
    EXPECT_FALSE(called);
    EXPECT_GT(m->loadingPanel->alpha, 0.0f);
    runtime.RunFor(0.05);
    EXPECT_TRUE(called);
    EXPECT_EQ(m->loadingPanel->alpha, 0.0f);
    EXPECT_FALSE(m->loadingPanel->blocksPointer);
}

TEST_F(StartUpTest, LoadPassesThroughTheIntermediateSceneWithTheBarFollowingTheTarget) {
    auto* m = MakeLoader();
    m->LoadLevel("");
    EXPECT_FALSE(m->IsLoading());
    bool done = false;
    auto task = m->LoadLevelAsync("Home", [&] { done = true; });
    // Pointer input is blocked from the call itself, before the first frame, so nothing under the
    // panel can be tapped while it is still nearly clear.
    EXPECT_TRUE(m->loadingPanel->blocksPointer);
    runtime.RunFor(0.5);
    // The fade is linear, 0.5 * 1.25 = 0.625; the tolerance leaves room for one step of 0.0125.
    EXPECT_NEAR(m->loadingPanel->alpha, 0.625f, 0.02f);  // 1.25 t
    std::vector<float> barWhileThrough, barWhileTarget;
    while (!task.IsCompleted() && runtime.Now() < 10.0) {
        runtime.Step();
        if (m->sceneLoad) {
            (m->sceneLoad->sceneName == "SceneLoader" ? barWhileThrough : barWhileTarget)
                .push_back(m->loadingSlider->value);
        }
    }
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_TRUE(done);
    EXPECT_EQ(loads, (std::vector<std::string>{"SceneLoader", "Home"}));
    ASSERT_FALSE(barWhileThrough.empty()) << "no frame saw the pass through the intermediate scene";
    for (float v : barWhileThrough) EXPECT_EQ(v, 0.0f);
    ASSERT_FALSE(barWhileTarget.empty());
    EXPECT_EQ(barWhileTarget.back(), 1.0f);
    EXPECT_EQ(m->loadingPanel->alpha, 1.0f);  // the new scene fades it out when it is ready
    EXPECT_FALSE(m->IsLoading());

    loads.clear();
    // Asked for by name, the intermediate scene is loaded once and not passed through on the way
    // to itself.
    auto through = m->LoadLevelAsync("SceneLoader");
    ASSERT_TRUE(runtime.RunUntil([&] { return through.IsCompleted(); }, 10.0));
    EXPECT_EQ(loads, (std::vector<std::string>{"SceneLoader"}));
}

TEST_F(StartUpTest, SecondChangeIsRefusedAndUnknownSceneFails) {
    auto* m = MakeLoader();
    eng::LogCapture log;
    // No loader is registered for this name, but the failure comes only when the load is tried.
    // Until then the change counts as running, so "Home" is refused at once.
    auto first = m->LoadLevelAsync("Nowhere");
    auto second = m->LoadLevelAsync("Home");
    EXPECT_TRUE(second.IsFaulted());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "refused"));
    ASSERT_TRUE(runtime.RunUntil([&] { return first.IsCompleted(); }, 10.0));
    EXPECT_TRUE(first.IsFaulted());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "Nowhere"));
    EXPECT_FALSE(m->IsLoading());
    auto again = m->LoadLevelAsync("Home");
    EXPECT_FALSE(again.IsFaulted());
}

TEST_F(StartUpTest, ABrokenSceneShowsTheErrorAndGoesBackToHome) {
    eng::SceneManager::RegisterScene("Broken", [this](eng::Scene&) {
        loads.push_back("Broken");
        return false;
    });
    auto* m = MakeLoader();
    m->labelLoading->text = "LOADING...";
    eng::LogCapture log;
    bool completed = false;
    auto task = m->LoadLevelAsync("Broken", [&] { completed = true; });
    ASSERT_TRUE(runtime.RunUntil([&] { return m->labelLoading->text != "LOADING..."; }, 10.0));
    EXPECT_EQ(m->labelLoading->text, "Could not load Broken.");
    EXPECT_EQ(m->labelLoading->color.a, 1.0f) << "the error stands still for reading";
    // The task ends only after the error has been shown and Home loaded, so it gets a longer
    // limit. It still reports failure, as the scene asked for did not load.
    ASSERT_TRUE(runtime.RunUntil([&] { return task.IsCompleted(); }, 20.0));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(completed);
    EXPECT_EQ(loads, (std::vector<std::string>{"SceneLoader", "Broken", "SceneLoader", "Home"}));
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "Home");
    EXPECT_EQ(m->labelLoading->text, "LOADING...");
    EXPECT_TRUE(SceneLoadingManager::FatalError().empty());
    EXPECT_FALSE(m->IsLoading());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "'Broken' could not be loaded"));
}

TEST_F(StartUpTest, ASceneRefusedAsItWakesNeverRunsShowsWhyAndGoesBackToHome) {
    eng::Handle<RunProbe> probe;
    eng::SceneManager::RegisterScene("Refused", [&](eng::Scene&) {
        loads.push_back("Refused");
        probe = eng::GameObject::Create("Ground")->AttachComponent<RunProbe>();
        // The loader goes on and returns true, so the refusal alone has to stop the scene. The
        // probe made after it must stay as idle as the one before.
        SceneLoadingManager::RefuseScene("its ground cannot be read");
        eng::GameObject::Create("AfterIt")->AttachComponent<RunProbe>();
        return true;
    });
    RunProbe::starts = RunProbe::updates = 0;
    auto* m = MakeLoader();
    m->labelLoading->text = "LOADING...";
    eng::LogCapture log;
    bool completed = false;
    auto task = m->LoadLevelAsync("Refused", [&] { completed = true; });
    ASSERT_TRUE(runtime.RunUntil([&] { return m->labelLoading->text != "LOADING..."; }, 10.0));
    EXPECT_EQ(m->labelLoading->text, "Could not load Refused: its ground cannot be read.");
    EXPECT_EQ(probe.Get(), nullptr) << "the refused scene is taken down";
    ASSERT_TRUE(runtime.RunUntil([&] { return task.IsCompleted(); }, 20.0));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(completed);
    EXPECT_EQ(RunProbe::starts, 0);
    EXPECT_EQ(RunProbe::updates, 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"SceneLoader", "Refused", "SceneLoader", "Home"}));
    EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "Home");
    EXPECT_EQ(m->labelLoading->text, "LOADING...");
    EXPECT_TRUE(SceneLoadingManager::FatalError().empty());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "'Refused' could not be loaded: its ground cannot be read"));

    // The next change starts clear of it.
    loads.clear();
    auto again = m->LoadLevelAsync("Map");
    ASSERT_TRUE(runtime.RunUntil([&] { return again.IsCompleted(); }, 20.0));
    EXPECT_FALSE(again.IsFaulted());
    EXPECT_EQ(loads, (std::vector<std::string>{"SceneLoader", "Map"}));
}

// With Home itself broken there is nowhere to go back to: one attempt, then a fatal error that
// holds the name of the failed scene.
TEST_F(StartUpTest, ABrokenHomeLeavesNoSceneToRunAndEndsTheGame) {
    eng::SceneManager::RegisterScene("Home", [this](eng::Scene&) {
        loads.push_back("Home");
        return false;
    });
    auto* m = MakeLoader();
    eng::LogCapture log;
    auto task = m->LoadLevelAsync("Home");
    ASSERT_TRUE(runtime.RunUntil([&] { return task.IsCompleted(); }, 20.0));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(loads, (std::vector<std::string>{"SceneLoader", "Home"})) << "no endless retry";
    EXPECT_NE(SceneLoadingManager::FatalError().find("'Home' could not be loaded"), std::string::npos);
}

TEST_F(StartUpTest, PrivacyGateFadesInThenLoadsHomeOneSecondAfterAccept) {
    auto* loader = MakeLoader();
    auto* root = eng::GameObject::Create("Start");
    // Kept inactive until the fields are set, so that the gate does not start with them empty.
    root->SetActivation(false);
    auto* canvas = eng::GameObject::Create("Privacy", root->transform());
    auto* group = canvas->AttachComponent<eng::ui::ElementGroup>();
    auto* button = eng::GameObject::Create("Accept", canvas->transform())->AttachComponent<eng::ui::Button>();
    auto* gate = root->AttachComponent<MainStartLoad>();
    gate->canvasPrivacy = canvas;
    gate->panelPrivacy = group;
    gate->buttonAcceptPrivacy = button;
    root->SetActivation(true);
    runtime.Step();
    // Half of a 0.7 s fade, where out-quadratic gives about 1 - 0.5 * 0.5 = 0.75.
    runtime.RunFor(0.35);
    EXPECT_GT(group->alpha, 0.5f);  // out-quadratic: well past half at half time
    EXPECT_LT(group->alpha, 1.0f);
    runtime.RunFor(0.4);
    EXPECT_EQ(group->alpha, 1.0f);

    gate->AcceptPrivacy();
    gate->AcceptPrivacy();  // a second tap changes nothing
    EXPECT_EQ(eng::Settings::GetInt("privacy_policy", 0), 1);
    // The choice is stored at once but the load waits one second. 0.95 s and 1.05 s lie on either
    // side of that, and the button is switched off only with the load.
    runtime.RunFor(0.95);
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_TRUE(button->interactable);
    runtime.RunFor(0.1);
    EXPECT_TRUE(loader->IsLoading());
    EXPECT_FALSE(button->interactable);
}

TEST_F(StartUpTest, AcceptedPrivacyLoadsHomeAtOnce) {
    // Stored before the gate runs its first frame. The group and the button stay unset below,
    // since on this path the gate gets by with just the canvas it hides.
    eng::Settings::SetInt("privacy_policy", 1);
    auto* loader = MakeLoader();
    auto* root = eng::GameObject::Create("Start");
    auto* canvas = eng::GameObject::Create("Privacy", root->transform());
    auto* gate = root->AttachComponent<MainStartLoad>();
    gate->canvasPrivacy = canvas;
    runtime.Step();
    EXPECT_TRUE(loader->IsLoading());
    EXPECT_FALSE(canvas->LocallyActive());
}

namespace {
// A stand-in for the game-manager template: the components the start-up needs.
std::shared_ptr<eng::GameObject> GameManagerTemplate() {
    // Belongs to no scene, which is why FindAllOfType below counts the copy alone; the shared
    // pointer keeps the template for a second use.
    auto t = eng::GameObject::CreateDetached("GameManager");
    t->AttachComponent<GameManager>();
    t->AttachComponent<GameData>();
    t->AttachComponent<GameDataController>();
    t->AttachComponent<FBManager>();
    return t;
}
}  // namespace

TEST_F(StartUpTest, HomeStartUpMakesOneGameManagerAndNamesThePlayer) {
    eng::Application::SetUnixMillisSource([] { return 1798381012345LL; });
    // The panel has to be up for the fade at the end to have work to do; on a clear panel FadeOut
    // does nothing.
    MakeLoader()->loadingPanel->alpha = 1.0f;
    auto templ = GameManagerTemplate();
    int gameStarts = 0;
    auto makeHome = [&] {
        auto* home = eng::GameObject::Create("Main");
        // The template and the listener are in place before the object is switched on, since the
        // start-up needs the one and calls the other.
        home->SetActivation(false);
        auto* main = home->AttachComponent<Main>();
        main->gameManagerPrefab.root = templ;
        main->onGameStart.Subscribe([&] { ++gameStarts; });
        home->SetActivation(true);
        return main;
    };
    Main* main = makeHome();
    ASSERT_TRUE(runtime.RunUntil([&] { return main->StartUpFinished(); }, 5.0));
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(GameData::instance->user_nickname, "Player012345");
    EXPECT_TRUE(std::filesystem::exists(dir / "gamedata.json"));
    EXPECT_EQ(gameStarts, 1);
    runtime.RunFor(0.85);  // the panel fades out after the start-up's last step
    EXPECT_EQ(SceneLoadingManager::instance->loadingPanel->alpha, 0.0f);

    // Back in "Home" from a map: the same game manager, nothing loaded again.
    GameData::instance->cash = 1;
    eng::Handle<GameManager> first = GameManager::instance;
    eng::Destroy(main->gameObject);
    runtime.Step();
    main = makeHome();
    ASSERT_TRUE(runtime.RunUntil([&] { return main->StartUpFinished(); }, 5.0));
    EXPECT_EQ(GameManager::instance, first);
    EXPECT_EQ(GameData::instance->cash, 1);
    EXPECT_EQ(eng::FindAllOfType<GameManager>().size(), 1u);
    EXPECT_EQ(gameStarts, 2);
}

// The length counts UTF-16 units: an emoji is two, an accented letter one, whatever their bytes or
// code points say.
TEST_F(StartUpTest, NicknamesShorterThanSixUtf16UnitsAreRefused) {
    auto templ = GameManagerTemplate();
    // The instances used below come from this copy. No frame is run, so the names are checked
    // through direct calls to SetNickname.
    eng::Instantiate(templ.get());
    auto* home = eng::GameObject::Create("Main");
    auto* main = home->AttachComponent<Main>();
    auto* field = eng::GameObject::Create("Nick")->AttachComponent<eng::ui::InputField>();
    main->inputNickname = field;
    int changes = 0;
    field->onValueChanged.Subscribe([&](std::string) { ++changes; });
    struct Case {
        const char* name;  // bytes / code points / UTF-16 units
        bool accepted;
    };
    const Case cases[] = {
        {"Bob12", false},              // 5 / 5 / 5
        {"Bobby1", true},              // 6 / 6 / 6
        {"Bo\U0001F69Ab", false},       // 7 / 4 / 5: enough bytes, too few units
        {"\u00e9\U0001F69A\u00e9", false},  // 8 / 3 / 4
        {"Bo\U0001F69Ab\u00e9", true},  // 9 / 5 / 6: too few code points, enough units
        {"\U0001F69A\U0001F69A\U0001F69A", true},  // 12 / 3 / 6
        {"J\u00fcrgen", true},          // 7 / 6 / 6
        {"J\u00fcrge", false},          // 6 / 5 / 5: enough bytes only
    };
    for (const auto& c : cases) {
        // Each pass starts from a known name and no save file, so an accepted name shows as a new
        // file, and a refused one as the old name back in both the data and the field.
        GameData::instance->user_nickname = "Saved1";
        std::filesystem::remove(dir / "gamedata.json");
        changes = 0;
        // Set quietly, so that the count below sees just the events raised by SetNickname; putting
        // back the old name must raise none either.
        field->SetTextQuietly(c.name);
        main->SetNickname(c.name);
        EXPECT_EQ(GameData::instance->user_nickname, c.accepted ? c.name : "Saved1") << c.name;
        EXPECT_EQ(field->text, c.accepted ? c.name : "Saved1") << c.name;
        EXPECT_EQ(std::filesystem::exists(dir / "gamedata.json"), c.accepted) << c.name << ": saved only when taken";
        EXPECT_EQ(changes, 0) << c.name;
    }
}
