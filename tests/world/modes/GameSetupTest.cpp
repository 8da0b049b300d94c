// The map scene's frame on the virtual clock: the autosave's cadence, and a spawn that gives no
// vehicle leading back to "Home" with a notice instead of leaving the loading panel up.
#include <gtest/gtest.h>

#include "tests/support/TestFolder.h"
#include "tests/frame/startup/LoadingPanelFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FrameTestTypes.h"
#include "frame/catalogue/GameMap.h"
#include "frame/records/GameData.h"
#include "platform/cloud/Analytics.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "world/hud/UIGame.h"
#include "world/modes/GameSetup.h"
#include "world/modes/SessionLeaver.h"
#include "frame/ui/UIMenuView.h"
#include "frame/ui/UIViewsManager.h"
#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/render/Components.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Slider.h"

using namespace offroad;

namespace {

// A spawner whose creation ends when the test says, with a vehicle or with none.
class ScriptedSpawner : public eng::Component, public PlayerVehicleSpawner {
    ENG_COMPONENT(ScriptedSpawner)
    void Awake() override { Publish(this, this); }
    // Undoes the publishing done on waking, so after the spawner is destroyed the set-up finds
    // none. The test of a map without a spawner relies on it.
    void OnDestroy() override { Withdraw(this); }
    // Notes the vehicle asked for and keeps the callback without calling it, then ends a frame
    // later. The set-up therefore stays waiting until a test calls `ready` itself, with an object
    // or with null.
    eng::Routine SpawnPlayerVehicle(int vehicle_id, Ready r) override {
        askedFor = vehicle_id;
        ready = std::move(r);
        co_await eng::NextFrame{};
    }
    // Stays -1 until a vehicle is asked for.
    int askedFor = -1;
    // Empty until the request arrives, so tests also use it as the sign that the set-up has come
    // that far.
    Ready ready;
};

// A session that holds its leaving until the test lets it finish.
class HeldSession : public eng::Component, public SessionLeaver {
    ENG_COMPONENT(HeldSession)
    void Awake() override { Publish(this, this); }
    void OnDestroy() override { Withdraw(this); }
    // Counts the request and holds back the completion, so a test can look at the time between
    // asking to leave and having left.
    void LeaveRoom(std::function<void()> done) override {
        ++leaves;
        finish = std::move(done);
    }
    int leaves = 0;
    std::function<void()> finish;
};

class GameSetupTest : public ::testing::Test {
protected:
    // The data folder is set before any component is made, so the save path and the settings come
    // from the test's folder. The two scenes only note their names when loaded. The set-up is
    // created last, once the records, the loading panel and the spawner it works with exist.
    void SetUp() override {
        test::RegisterTypesThroughFrame();
        dir = offroad::test::FreshTestFolder("offroad-gamesetup");
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        for (const char* name : {"SceneLoader", "Home"})
            eng::SceneManager::RegisterScene(name, [this, name](eng::Scene&) {
                loads.push_back(name);
                return true;
            });

        auto* keeper = eng::GameObject::Create("GameManager");
        data = keeper->AttachComponent<GameData>();
        // A number the spawner's initial -1 cannot be mistaken for; the autosave test checks that
        // it arrives there.
        data->garageData.vehicle_selected_id = 7;
        controller = keeper->AttachComponent<GameDataController>();
        manager = keeper->AttachComponent<GameManager>();
        // Keeps the records and the manager through the load of "Home", so tests can still read
        // them afterwards, whereas the set-up goes with its scene.
        eng::DontDestroyOnLoad(keeper);
        loader = MakeLoader();
        spawner = eng::GameObject::Create("Vehicles")->AttachComponent<ScriptedSpawner>();
        setup = eng::GameObject::Create("GameSetup")->AttachComponent<GameSetup>();
    }
    void TearDown() override {
        // The runtime goes first, so nothing it runs can write into the folder while it is being
        // removed.
        runtime.reset();
        std::filesystem::remove_all(dir);
    }

    // As a map scene finds it: up since the menu's load.
    SceneLoadingManager* MakeLoader() { return test::MakeLoadingPanel(1.0f, "Loading..."); }

    // The cash as the save file holds it, or -1 without a file.
    int SavedCash() const {
        // The file is encrypted, so it is read, decrypted with the default key and parsed. The
        // result goes into a separate record, not into `data`, so the number returned is what is
        // on disk and not what is in memory.
        std::string sealed;
        if (!eng::Paths::ReadFile(controller->saveFile, sealed)) return -1;
        auto plain = eng::SaveCipher::DecryptText(sealed, eng::CipherKey::Defaults());
        EXPECT_TRUE(plain) << plain.error;
        GameData read;
        EXPECT_TRUE(eng::Json::Populate(read, plain.bytes));
        return read.cash;
    }

    // Runs until the given seconds since the scene started.
    void RunUntilTime(double seconds) { runtime->RunFor(seconds - (runtime->Now() - start)); }

    // Steps of 0.02 s, so the margins of 0.1 s around each expected save are about five steps
    // wide.
    std::unique_ptr<eng::HeadlessRuntime> runtime = std::make_unique<eng::HeadlessRuntime>(1.0 / 50.0);
    // The clock's time when the scene under test starts, set by the test. RunUntilTime runs only
    // what is left: with 5.1 s gone, a target of 304.9 runs 299.8 s.
    double start = 0.0;
    std::filesystem::path dir;
    // The names of the loaded scenes in order; empty means that the map was never left.
    std::vector<std::string> loads;
    GameData* data = nullptr;
    GameDataController* controller = nullptr;
    GameManager* manager = nullptr;
    SceneLoadingManager* loader = nullptr;
    ScriptedSpawner* spawner = nullptr;
    GameSetup* setup = nullptr;
};

}  // namespace

// The first save comes at 5 s and the period of 300 s counts from there, which gives 305 s and 605
// s. Each is checked 0.1 s before and after. The first expected value, 30000, is the cash of a new
// record.
TEST_F(GameSetupTest, SavesFiveSecondsAfterTheStartThenEveryAutoSaveTime) {
    start = runtime->Now();
    runtime->Step();
    RunUntilTime(4.9);
    EXPECT_EQ(SavedCash(), -1) << "no save before 5 s";
    RunUntilTime(5.1);
    EXPECT_EQ(SavedCash(), 30000);

    // What changes between two autosaves reaches the file at the next one, not before.
    data->cash = 31234;
    RunUntilTime(304.9);
    EXPECT_EQ(SavedCash(), 30000);
    RunUntilTime(305.1);
    EXPECT_EQ(SavedCash(), 31234);
    data->cash = 40000;
    RunUntilTime(604.9);
    EXPECT_EQ(SavedCash(), 31234);
    RunUntilTime(605.1);
    EXPECT_EQ(SavedCash(), 40000);
    // The spawn was asked for the selected vehicle, and nothing left the map.
    EXPECT_EQ(spawner->askedFor, 7);
    EXPECT_TRUE(loads.empty());
}

// With a period of 30 s the first save still comes at 5 s and the second at 5 + 30 = 35 s.
TEST_F(GameSetupTest, AShorterAutoSaveTimeSetsThePeriodButNotTheFirstSave) {
    setup->autoSaveTime = 30.0f;
    start = runtime->Now();
    runtime->Step();
    RunUntilTime(5.1);
    EXPECT_EQ(SavedCash(), 30000);
    data->cash = 1;
    RunUntilTime(34.9);
    EXPECT_EQ(SavedCash(), 30000);
    RunUntilTime(35.1);
    EXPECT_EQ(SavedCash(), 1);
}

TEST_F(GameSetupTest, TheAutoSaveStopsWithTheScene) {
    start = runtime->Now();
    runtime->Step();
    RunUntilTime(1.0);
    // Destroyed at 1 s, before the first save is due, so by 10 s there must be no file at all.
    eng::Destroy(setup->gameObject);
    RunUntilTime(10.0);
    EXPECT_EQ(SavedCash(), -1);
}

// Null passed to the callback means that the spawn failed. The set-up logs an error, puts the
// notice on the loading panel and keeps the panel fully visible, then saves and loads "Home".
TEST_F(GameSetupTest, ASpawnThatGivesNoVehicleShowsANoticeThenReturnsHome) {
    eng::LogCapture log;
    start = runtime->Now();
    ASSERT_TRUE(runtime->RunUntil([&] { return static_cast<bool>(spawner->ready); }, 2.0));
    spawner->ready(nullptr);
    runtime->Step();
    EXPECT_EQ(loader->labelLoading->text, GameSetup::noVehicleNotice);
    EXPECT_EQ(loader->loadingPanel->alpha, 1.0f);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "could not be spawned"));

    // The notice stays up for its time, then the game saves and goes back to the garage.
    runtime->RunFor(GameSetup::noVehicleNoticeSeconds - 0.2);
    // Shortly before the notice runs out the way home must not have begun yet.
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_FALSE(setup->VehicleReady());
    // A handle reads as empty once its object is destroyed, which a plain pointer could not tell
    // after the scene has changed.
    const eng::Handle<GameSetup> frame(setup);
    ASSERT_TRUE(runtime->RunUntil([&] { return !loads.empty() && loads.back() == "Home"; }, 10.0));
    EXPECT_TRUE(manager->isReturnMenu);
    EXPECT_EQ(SavedCash(), 30000);
    // The loading label is back for the way home, and the map's frame has gone with its scene.
    EXPECT_EQ(loader->labelLoading->text, "Loading...");
    EXPECT_FALSE(frame);
}

// The spawner goes before the first step, so the set-up never finds one. Nothing will call back in
// that case, and it has to give up by itself.
TEST_F(GameSetupTest, AMapSceneWithoutASpawnerAlsoReturnsHome) {
    eng::Destroy(spawner->gameObject);
    start = runtime->Now();
    runtime->Step();
    ASSERT_TRUE(runtime->RunUntil([&] { return !loads.empty() && loads.back() == "Home"; }, 10.0));
    EXPECT_TRUE(manager->isReturnMenu);
}

// Runs the first autosave under four conditions and checks what is logged and at which level. The
// cases share one controller and each builds on what the last one left, so the case that destroys
// the controller has to stay at the end.
TEST_F(GameSetupTest, TheAutoSaveSaysWhetherTheGameWasSaved) {
    const std::string blocker = (dir / "not-a-folder").string();
    const struct {
        const char* what;
        std::function<void()> arrange;
        // Part of the expected line. Where the rest depends on the system or the path, the text
        // stops at the opening bracket.
        const char* told;
        eng::LogLevel level;
    } cases[] = {
        {"saved", [] {}, "GameSetup: game saved after 5.0 s on the map", eng::LogLevel::Info},
        {"the writer fails", [&] {
             // A plain file takes the folder's name, so creating the folder for the save has to
             // fail.
             std::ofstream(blocker) << "a file where the save's folder should be";
             controller->saveFile = blocker + "/gamedata.json";
         }, "GameSetup: game not saved after 5.0 s on the map: failed (cannot create ", eng::LogLevel::Error},
        {"an unreadable file that could not be kept aside", [&] {
             // A name of 245 characters fits the usual limit of 255 bytes, but leaves only 10 for
             // anything added to name a copy set aside.
             controller->saveFile = (dir / std::string(245, 's')).string();
             std::ofstream(controller->saveFile, std::ios::binary) << "damaged";
             // Loading makes the controller meet the damaged file now; the autosave later has to
             // skip because of it.
             controller->LoadData();
         }, "GameSetup: game not saved after 5.0 s on the map: skipped (", eng::LogLevel::Error},
        {"no save controller", [&] {
             eng::Destroy(controller);
             // The step completes the destruction before the new set-up looks for a controller.
             runtime->Step();
         }, "GameSetup: game not saved after 5.0 s on the map: skipped (there is no save controller)",
         eng::LogLevel::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous set-up is destroyed and stepped away first, or its own autosave could write
        // a line into this case's log. The new one starts a new count of 5 s.
        eng::Destroy(setup->gameObject);
        runtime->Step();
        c.arrange();
        // Made after the arranging, so messages from the damaged load are not captured.
        eng::LogCapture log;
        setup = eng::GameObject::Create("GameSetup")->AttachComponent<GameSetup>();
        start = runtime->Now();
        runtime->Step();
        RunUntilTime(5.1);
        EXPECT_TRUE(log.HasContaining(c.level, c.told));
        // A save that failed must not be reported as done as well.
        if (c.level != eng::LogLevel::Info) EXPECT_FALSE(log.HasContaining(eng::LogLevel::Info, "GameSetup: game saved"));
    }
}

// The save and the mark on the manager are complete when the call returns, as no step is run
// before they are checked; only the scene load takes further frames.
TEST_F(GameSetupTest, ReturnGarageSavesMarksTheReturnAndLoadsHome) {
    runtime->Step();
    data->cash = 777;
    setup->ReturnGarage();
    EXPECT_EQ(SavedCash(), 777);
    EXPECT_TRUE(manager->isReturnMenu);
    ASSERT_TRUE(runtime->RunUntil([&] { return !loads.empty() && loads.back() == "Home"; }, 10.0));
}

// Online, going back to the garage leaves the session first and loads "Home" only once it is
// left.
TEST_F(GameSetupTest, ReturnGarageOnlineLeavesTheSessionBeforeLoadingHome) {
    auto* session = eng::GameObject::Create("Session")->AttachComponent<HeldSession>();
    // The mode is what makes the return ask the session to leave; the next test has a live session
    // as well, but in another mode.
    manager->gameMode = GameManager::GameMode::multiplayer;
    runtime->Step();
    data->cash = 555;
    setup->ReturnGarage();
    // The game is saved at once, before the session's answer, so a slow leave cannot delay it.
    EXPECT_EQ(SavedCash(), 555);
    EXPECT_TRUE(manager->isReturnMenu);
    EXPECT_EQ(session->leaves, 1);
    // A second passes without an answer and "Home" must still wait; the load follows only when the
    // held callback is called.
    runtime->RunFor(1.0);
    EXPECT_TRUE(loads.empty()) << "Home loaded before the session was left";
    ASSERT_TRUE(session->finish);
    session->finish();
    ASSERT_TRUE(runtime->RunUntil([&] { return !loads.empty() && loads.back() == "Home"; }, 10.0));
}

// In a single-player mode a live session manager is not asked to leave anything.
TEST_F(GameSetupTest, ReturnGarageOfflineLeavesNoSession) {
    auto* session = eng::GameObject::Create("Session")->AttachComponent<HeldSession>();
    manager->gameMode = GameManager::GameMode::free_roam;
    runtime->Step();
    setup->ReturnGarage();
    // Asking here would leave the return waiting for a callback that this session never calls by
    // itself.
    EXPECT_EQ(session->leaves, 0);
    ASSERT_TRUE(runtime->RunUntil([&] { return !loads.empty() && loads.back() == "Home"; }, 10.0));
}

TEST_F(GameSetupTest, AReadyVehicleFadesTheLoadingPanelOutAndTheGameStaysOnTheMap) {
    auto* camera = eng::GameObject::Create("MainCamera");
    camera->tag = "MainCamera";
    camera->AttachComponent<eng::Camera>()->farDistance = 1000.0f;
    start = runtime->Now();
    ASSERT_TRUE(runtime->RunUntil([&] { return static_cast<bool>(spawner->ready); }, 2.0));
    // The set-up waits for the end of the frame and 0.1 s before it asks for the vehicle.
    EXPECT_GE(runtime->Now() - start, 0.1);
    // A bare object is enough: the set-up has to cope with a vehicle that carries none of the
    // driving components, and it counts as ready as soon as the callback returns.
    spawner->ready(eng::GameObject::Create("Vehicle"));
    EXPECT_TRUE(setup->VehicleReady());
    EXPECT_EQ(eng::Camera::Primary()->farDistance, 2000.0f);
    ASSERT_TRUE(runtime->RunUntil([&] { return loader->loadingPanel->alpha == 0.0f; }, 2.0));
    // Time for a late notice or return to show itself, if the set-up had wrongly taken the spawn
    // for a failure.
    runtime->RunFor(5.0);
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(manager->isReturnMenu);
}

// The analytics line of a map's start names the mode and the map, and no trail in free roam.
TEST_F(GameSetupTest, TheMapsStartWritesOneAnalyticsLineWithTheModeAndTheMap) {
    eng::Analytics::SetConsent(true);
    auto map = std::make_shared<GameMap>();
    map->scene_name = "Valley";
    // The map and the mode are set before the first step, because the line is written while the
    // map starts.
    manager->gameMap = map;
    manager->gameMode = GameManager::GameMode::free_roam;
    ASSERT_TRUE(runtime->RunUntil([&] { return static_cast<bool>(spawner->ready); }, 2.0));
    spawner->ready(eng::GameObject::Create("Vehicle"));
    runtime->RunFor(0.5);
    std::vector<std::string> started;
    std::ifstream in(eng::Analytics::EventsFilePath());
    // The events file may hold other events, so only the lines of this one are counted, and there
    // must be exactly one.
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"startGameplayEvent\"") != std::string::npos) started.push_back(line);
    ASSERT_EQ(started.size(), 1u);
    // Compared as one piece of text, so the order of the parameters counts too, and the trail is
    // present but empty.
    EXPECT_NE(started[0].find("\"parameters\":{\"gameMode\":\"free_roam\",\"gameMap\":\"Valley\",\"trailName\":\"\"}"),
              std::string::npos)
        << started[0];
}

// The online session lost on the map: the player reads why, with the reason shown as plain text,
// and is taken back to "Home" after the notice's time; a second loss changes nothing.
TEST_F(GameSetupTest, ALostOnlineSessionShowsWhyThenReturnsHome) {
    auto* hudObject = eng::GameObject::Create("GameUI");
    auto* hud = hudObject->AttachComponent<UIGame>();
    auto* labelObject = eng::GameObject::Create("DisconnectionReason");
    labelObject->transform()->SetParent(hudObject->transform());
    hud->labelDisconnectionReason = labelObject->AttachComponent<eng::ui::Text>();
    // The label and the view's content both start inactive, so finding them active later proves
    // that the loss showed them.
    labelObject->SetActivation(false);
    auto* views = eng::GameObject::Create("Views")->AttachComponent<UIViewsManager>();
    auto* viewObject = eng::GameObject::Create("MpDisconnection");
    auto* view = viewObject->AttachComponent<UIMenuView>();
    // The id ties this view to the one the set-up asks for; with another id the content would stay
    // hidden.
    view->menu_id = GameSetup::disconnectionView;
    auto* holder = eng::GameObject::Create("Content");
    holder->transform()->SetParent(viewObject->transform());
    holder->SetActivation(false);
    view->content_holder = holder;
    // Lets the new components run a frame before the loss is reported.
    runtime->Step();
    ASSERT_TRUE(views);

    // The reason carries a tag and a line break on purpose: the break must be gone from the label
    // and the tag must not be read as formatting.
    hud->ShowDisconnection("ServerLost<b>\n");
    setup->OnMultiplayerDisconnected("ServerLost<b>\n");
    runtime->Step();
    EXPECT_TRUE(holder->LocallyActive()) << "the disconnection view is shown";
    eng::ui::Text* label = hud->labelDisconnectionReason.Get();
    EXPECT_TRUE(labelObject->LocallyActive());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // label begins with the notice followed by the reason.
    EXPECT_EQ(label->text.rfind(std::string(UIGame::disconnectionNotice) + "ServerLost", 0), 0u) << label->text;
    // The search starts behind the notice, so a line break in the notice itself does not count.
    EXPECT_EQ(label->text.find('\n', std::string(UIGame::disconnectionNotice).size()), std::string::npos);
    EXPECT_FALSE(label->richText);
    // A second loss while the first notice is up. It must neither restart the wait, which the time
    // limit below would show, nor load "Home" twice, which the count at the end would show.
    setup->OnMultiplayerDisconnected("Shutdown");

    runtime->RunFor(GameSetup::disconnectionNoticeSeconds - 0.2);
    EXPECT_TRUE(loads.empty());
    ASSERT_TRUE(runtime->RunUntil([&] { return !loads.empty() && loads.back() == "Home"; }, 2.0));
    EXPECT_TRUE(manager->isReturnMenu);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), std::string("Home")), 1);
}
