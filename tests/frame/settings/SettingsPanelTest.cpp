/*
 * Runs the settings panel in a headless runtime and checks where a choice ends up: in the settings
 * store, in the engine, and with the subscribers and quality listeners. The fixture gives each
 * test its own data folder and builds a panel whose events and dropdown notifications go into one
 * ordered list. Tests create the runtime first, then the panel, and step a frame so the start-up
 * values are applied before they call a setter. Quality levels take a longer path: the panel
 * passes a level to its registered listeners, whose level events drive cameras and terrain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/settings/CameraQuality.h"
#include "frame/settings/QualityLevelListener.h"
#include "frame/settings/SettingsToolsTypes.h"
#include "frame/settings/TerrainQualityManager.h"
#include "frame/settings/UISettingsPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/render/Components.h"
#include "platform/render/QualityLevels.h"
#include "platform/ui/Dropdown.h"

using namespace offroad;

namespace {

class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("offroad-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise supply stored
        // values to a test that expects none.
        std::filesystem::remove_all(dir);
        // The folder must be set before the reload: the reload then reads from the new, empty
        // place and drops what the previous test left in memory.
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        // Some tests reach component types and their setters by name, through the type registry or
        // a persistent call.
        RegisterSettingsToolsTypes();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    struct Panel {
        UISettingsPanel* panel = nullptr;
        eng::ui::Dropdown* steering = nullptr;
        eng::ui::Dropdown* speed = nullptr;
        eng::ui::Dropdown* throttle = nullptr;
        eng::ui::Dropdown* quality = nullptr;
        eng::ui::Dropdown* fps = nullptr;
        std::vector<std::string> events;  // "steering=0", and "control" when a dropdown notifies
    };

    // A panel whose events and dropdown notifications are recorded in order.
    std::unique_ptr<Panel> MakePanel() {
        // The panel record lives on the heap because the subscriptions below keep the address of
        // its events list; returning the pointer moves ownership without moving the list.
        auto p = std::make_unique<Panel>();
        auto* root = eng::GameObject::Create("Settings");
        auto dropdown = [&](const char* name) {
            auto* d = eng::GameObject::Create(name, root->transform())->AttachComponent<eng::ui::Dropdown>();
            // A notification is logged under the dropdown's object name, for example "control
            // Speed=1", so it can't be mistaken for the panel's own "speed=1".
            d->onValueChanged.Subscribe([ev = &p->events, name](int v) {
                ev->push_back(std::string("control ") + name + "=" + std::to_string(v));
            });
            return d;
        };
        p->steering = dropdown("Steering");
        p->speed = dropdown("Speed");
        p->throttle = dropdown("Throttle");
        p->quality = dropdown("Quality");
        p->fps = dropdown("Fps");
        // Fields are set before the panel wakes, as a document sets them.
        root->SetActivation(false);
        p->panel = root->AttachComponent<UISettingsPanel>();
        p->panel->dropdownSteering = p->steering;
        p->panel->dropdownSpeed = p->speed;
        p->panel->dropdownThrottle = p->throttle;
        p->panel->dropdownQuality = p->quality;
        p->panel->dropdownFps = p->fps;
        auto* ev = &p->events;
        // Subscribed while the object is still inactive, so the values the panel announces at
        // start-up are recorded too.
        p->panel->OnSteeringChanged.Subscribe([ev](int v) { ev->push_back("steering=" + std::to_string(v)); });
        p->panel->OnSpeedChanged.Subscribe([ev](int v) { ev->push_back("speed=" + std::to_string(v)); });
        p->panel->OnThrottleChanged.Subscribe([ev](int v) { ev->push_back("throttle=" + std::to_string(v)); });
        root->SetActivation(true);
        return p;
    }

    std::filesystem::path dir;
};

// With an empty store the panel falls back to choice 0 for its four stored settings, announces
// three of them and writes all four back.
TEST_F(SettingsPanelTest, FreshInstallStartsWithButtonsKmhPedalAnd30Fps) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    rt.Step();
    // Comparing the whole list also proves that filling the dropdowns raised no "control" entry.
    EXPECT_EQ(p->events, (std::vector<std::string>{"steering=0", "speed=0", "throttle=0"}));
    EXPECT_EQ(eng::QualityLevels::targetFrameRate(), 30);
    for (const char* key : {"steering", "speed", "throttle", "target_fps"}) {
        // The key must really exist; the fallback of -1 in the next check keeps a missing key from
        // passing as 0.
        EXPECT_TRUE(eng::Settings::HasKey(key)) << key;
        EXPECT_EQ(eng::Settings::GetInt(key, -1), 0) << key;
    }
    EXPECT_EQ(p->steering->value, 0);
    EXPECT_EQ(p->speed->value, 0);
    EXPECT_EQ(p->fps->value, 0);
    // Quality is not among the stored keys checked above; its dropdown shows the engine's level
    // instead.
    EXPECT_EQ(p->quality->value, eng::QualityLevels::kDefaultLevel);
    EXPECT_EQ(UISettingsPanel::SpeedLabel(0), "Kmh");
    EXPECT_FLOAT_EQ(UISettingsPanel::SpeedFactor(0), 1.0f);
    // Later frames do not apply them again.
    rt.Frames(3);
    EXPECT_EQ(p->events.size(), 3u);
}

TEST_F(SettingsPanelTest, SixtyFpsIsStoredAppliedAndBackAfterARestart) {
    {
        // The inner scope ends the first runtime and its panel, so the only thing carried over is
        // the settings store.
        eng::HeadlessRuntime rt;
        auto p = MakePanel();
        rt.Step();
        p->panel->SetTargetFPS(1);
        EXPECT_EQ(eng::QualityLevels::targetFrameRate(), 60);
        EXPECT_EQ(eng::Settings::GetInt("target_fps"), 1);
        ASSERT_TRUE(eng::Settings::Save());
    }
    // A new run: the runtime starts over and the store is read from the file.
    eng::HeadlessRuntime rt;
    eng::Settings::Reload();
    // The new runtime has no frame rate of its own yet, which proves that the 60 seen later comes
    // from the stored choice and not from the first run.
    EXPECT_EQ(eng::QualityLevels::targetFrameRate(), -1);
    auto p = MakePanel();
    rt.Step();
    EXPECT_EQ(eng::QualityLevels::targetFrameRate(), 60);
    EXPECT_EQ(p->fps->value, 1);
    // Set without notifying: no control reported a change.
    for (const auto& e : p->events) EXPECT_EQ(e.rfind("control", 0), std::string::npos) << e;
}

// Unlike the restart test, nothing here calls Save: the frame step after the choice has to write
// the file.
TEST_F(SettingsPanelTest, AChoiceReachesTheFileByTheEndOfItsFrameSoACrashKeepsIt) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    rt.Step();
    p->panel->SetTargetFPS(1);
    rt.Step();
    std::string file;
    ASSERT_TRUE(eng::Paths::ReadFile(eng::Settings::FilePath(), file));
    // Reads the raw text of the file, so the check doesn't depend on the values the store holds in
    // memory.
    EXPECT_NE(file.find("\"target_fps\":1"), std::string::npos) << file;
    eng::Settings::Reload();  // what a killed process leaves: only the file
    EXPECT_EQ(eng::Settings::GetInt("target_fps"), 1);
}

TEST_F(SettingsPanelTest, StoredValuesAreAppliedAndUnknownOnesStoredButIgnored) {
    // Stored before the panel exists, so its start-up reads them as an earlier run's choices.
    eng::Settings::SetInt("steering", 1);
    eng::Settings::SetInt("speed", 1);
    eng::Settings::SetInt("throttle", 1);
    eng::Settings::SetInt("target_fps", 1);
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    rt.Step();
    EXPECT_EQ(p->events, (std::vector<std::string>{"steering=1", "speed=1", "throttle=1"}));
    EXPECT_EQ(p->steering->value, 1);
    EXPECT_EQ(UISettingsPanel::SpeedLabel(1), "Mph");
    EXPECT_FLOAT_EQ(UISettingsPanel::SpeedFactor(1), 0.621f);

    // Choice 7 matches no frame rate: it is stored as given, while the engine stays at the 60 that
    // choice 1 set.
    p->panel->SetTargetFPS(7);
    EXPECT_EQ(eng::Settings::GetInt("target_fps"), 7);
    EXPECT_EQ(eng::QualityLevels::targetFrameRate(), 60);
    // An unknown speed is stored and also announced with its raw value, so subscribers to this
    // event have to cope with numbers outside 0 and 1.
    p->panel->SetSpeed(5);
    EXPECT_EQ(eng::Settings::GetInt("speed"), 5);
    EXPECT_EQ(p->events.back(), "speed=5");
}

// Records every event of a listener as "name:level" and "name:event".
QualityLevelListener* MakeListener(const std::string& name, std::vector<std::string>& log) {
    // The handlers keep a reference to the log, so the log must outlive every event the listener
    // raises.
    auto* l = eng::GameObject::Create(name)->AttachComponent<QualityLevelListener>();
    l->onQualityChanged.Subscribe([&log, name](int level) { log.push_back(name + ":" + std::to_string(level)); });
    const char* names[] = {"VeryLow", "Low", "Medium", "High", "Ultra"};
    eng::PersistentEvent<>* events[] = {&l->OnQualityVeryLow, &l->OnQualityLow, &l->OnQualityMedium,
                                        &l->OnQualityHigh, &l->OnQualityUltra};
    // Names and events are paired by index, and the index is the level number: level 3 logs
    // "A:High". The name pointer is copied into each handler because the loop variable is gone
    // when the event fires.
    for (int i = 0; i < 5; ++i) events[i]->Subscribe([&log, name, n = names[i]] { log.push_back(name + ":" + n); });
    return l;
}

TEST_F(SettingsPanelTest, QualityChangeReachesListenersInRegistrationOrder) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    std::vector<std::string> log;
    MakeListener("A", log);
    MakeListener("B", log);
    MakeListener("C", log);
    rt.Step();
    // Each applied the engine's level once on its first update.
    EXPECT_EQ(log, (std::vector<std::string>{"A:3", "A:High", "B:3", "B:High", "C:3", "C:High"}));
    // All three listeners have registered with the panel by the end of the first frame.
    ASSERT_EQ(p->panel->qualityLevelListeners.size(), 3u);

    log.clear();
    // No frame runs between this call and the checks: the listeners are called inside SetQuality
    // itself, each one finishing both its events before the next begins.
    p->panel->SetQuality(4);
    EXPECT_EQ(eng::QualityLevels::GetQualityLevel(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"A:4", "A:Ultra", "B:4", "B:Ultra", "C:4", "C:Ultra"}));
}

TEST_F(SettingsPanelTest, EachLevelRaisesItsOwnEvent) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    std::vector<std::string> log;
    MakeListener("L", log);
    rt.Step();
    // Requests outside 0 to 4 are clamped: 9 arrives as 4 and -2 as 0. Since 9 follows 4, the
    // table also shows that asking for the level already in force raises the events again.
    const struct {
        int asked;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"L:0", "L:VeryLow"}}, {1, {"L:1", "L:Low"}},     {2, {"L:2", "L:Medium"}},
        {3, {"L:3", "L:High"}},    {4, {"L:4", "L:Ultra"}},   {9, {"L:4", "L:Ultra"}},
        {-2, {"L:0", "L:VeryLow"}},
    };
    for (const auto& c : cases) {
        log.clear();
        p->panel->SetQuality(c.asked);
        EXPECT_EQ(log, c.expected) << c.asked;
    }
}

TEST_F(SettingsPanelTest, DestroyedListenerIsNotCalled) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    std::vector<std::string> log;
    MakeListener("A", log);
    QualityLevelListener* b = MakeListener("B", log);
    QualityLevelListener* c = MakeListener("C", log);
    rt.Step();
    log.clear();
    // Destroyed in the same frame as the change, and one destroyed a frame earlier.
    eng::Destroy(c->gameObject);
    // This frame completes the removal of C, so C is the listener destroyed a frame earlier.
    rt.Step();
    // B is destroyed with no frame in between, so the level change itself has to pass over it.
    eng::Destroy(b->gameObject);
    p->panel->SetQuality(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:1", "A:Low"}));
    rt.Step();
    // After one more frame only A is left in the panel's list.
    EXPECT_EQ(p->panel->qualityLevelListeners.size(), 1u);
}

TEST_F(SettingsPanelTest, ListenerWithoutAPanelAppliesTheLevelOnceAndStaysUnregistered) {
    eng::HeadlessRuntime rt;
    std::vector<std::string> log;
    MakeListener("Map", log);
    // The listener's first update finds no panel, so it takes the engine's level directly. It
    // doesn't look again later, which is why the panel made afterwards can't reach it.
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Map:3", "Map:High"}));
    auto p = MakePanel();
    rt.Step();
    log.clear();
    p->panel->SetQuality(0);
    EXPECT_TRUE(log.empty());
}

// Shadows belong to each camera: a camera whose quality component is bound to a listener's level
// events follows the level; another camera, bound differently, keeps its own.
TEST_F(SettingsPanelTest, EachCameraFollowsTheLevelThroughItsOwnBindings) {
    {
        eng::HeadlessRuntime rt;
        auto p = MakePanel();
        // The flag changes one binding only: when true, the Medium event calls SetHigh instead of
        // SetMedium.
        auto bind = [](const char* name, bool highMeansUltra) {
            auto* go = eng::GameObject::Create(name);
            auto* camera = go->AttachComponent<eng::Camera>();
            auto* quality = go->AttachComponent<CameraQuality>();
            auto* l = go->AttachComponent<QualityLevelListener>();
            // The handlers capture a handle to the component by value, not the raw pointer.
            eng::Handle<CameraQuality> q(quality);
            l->OnQualityVeryLow.Subscribe([q] { q->SetLow(); });
            l->OnQualityLow.Subscribe([q] { q->SetLow(); });
            l->OnQualityMedium.Subscribe([q, highMeansUltra] { highMeansUltra ? q->SetHigh() : q->SetMedium(); });
            l->OnQualityHigh.Subscribe([q] { q->SetHigh(); });
            l->OnQualityUltra.Subscribe([q] { q->SetUltra(); });
            return camera;
        };
        eng::Camera* main = bind("Main", false);
        eng::Camera* mirror = bind("Mirror", true);
        rt.Step();
        // At level 2 the two cameras part: Main gets SetMedium and has no shadows, Mirror gets
        // SetHigh and has them. From level 3 both have shadows.
        for (int level = 0; level < 5; ++level) {
            p->panel->SetQuality(level);
            EXPECT_EQ(main->shadows, level >= 3) << level;
            EXPECT_EQ(mirror->shadows, level >= 2) << level;
        }
        // Leaves the level away from the default, so the check after the scope can tell a reset
        // from a leftover.
        p->panel->SetQuality(0);
    }
    eng::HeadlessRuntime rt;
    EXPECT_EQ(eng::QualityLevels::GetQualityLevel(), eng::QualityLevels::kDefaultLevel);
}

namespace {
// Builds a call that names its component type and method as text and carries one float, the
// argument the terrain setters take.
eng::PersistentCall TerrainCall(eng::GameObject* target, const char* method, float value) {
    eng::PersistentCall call;
    call.target = target;
    call.componentType = "TerrainQualityManager";
    call.method = method;
    call.argument = eng::MethodArg::Float(value);
    return call;
}
}  // namespace

// The level events carry each level's terrain values to the setters, as the scene binds them; the
// values reach the terrain's settings only while a terrain is set.
TEST_F(SettingsPanelTest, TerrainValuesOfEachLevelReachTheTerrainOnlyWhenThereIsOne) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    auto* go = eng::GameObject::Create("Terrain");
    auto* manager = go->AttachComponent<TerrainQualityManager>();
    manager->OnQualityLow.persistentCalls = {TerrainCall(go, "SetPixelError", 20), TerrainCall(go, "SetBaseMapDistance", 150),
                                             TerrainCall(go, "SetDetailDensity", 0.25f)};
    manager->OnQualityUltra.persistentCalls = {TerrainCall(go, "SetPixelError", 2), TerrainCall(go, "SetBaseMapDistance", 2500),
                                               TerrainCall(go, "SetDetailDensity", 1)};
    rt.Step();
    ASSERT_EQ(p->panel->qualityLevelListeners.size(), 1u);
    // A default-constructed copy gives the starting values, so the test doesn't repeat their
    // numbers.
    const TerrainQualityManager::TerrainSettings initial;
    // Low is bound to three setters, yet with no terrain assigned they leave the settings as they
    // were.
    p->panel->SetQuality(1);
    EXPECT_EQ(manager->terrainSettings.pixelError, initial.pixelError) << "no terrain: nothing is set";
    EXPECT_EQ(manager->terrainSettings.baseMapDistance, initial.baseMapDistance);
    EXPECT_EQ(manager->terrainSettings.detailDensity, initial.detailDensity);

    manager->terrain = go->AttachComponent<eng::MeshDrawer>();
    struct Case {
        int level;
        float pixelError, baseMapDistance, detailDensity;
    };
    // The order matters: level 2 comes after 4 and has no calls bound, so the values of level 4
    // (2, 2500, 1) must still be there.
    const Case cases[] = {{1, 20, 150, 0.25f}, {4, 2, 2500, 1}, {2, 2, 2500, 1} /* medium binds nothing */};
    for (const auto& c : cases) {
        p->panel->SetQuality(c.level);
        EXPECT_EQ(manager->terrainSettings.pixelError, c.pixelError) << c.level;
        EXPECT_EQ(manager->terrainSettings.baseMapDistance, c.baseMapDistance) << c.level;
        EXPECT_EQ(manager->terrainSettings.detailDensity, c.detailDensity) << c.level;
    }
}

TEST_F(SettingsPanelTest, TerrainManagerWithoutTerrainLogsOnDestroyAndUnregisters) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    auto* terrain = eng::GameObject::Create("Terrain")->AttachComponent<TerrainQualityManager>();
    rt.Step();
    ASSERT_EQ(p->panel->qualityLevelListeners.size(), 1u);
    // Capture starts just before the destruction, and the frame step after it lets the destruction
    // run so that the message is logged and the manager leaves the list.
    eng::LogCapture capture;
    eng::Destroy(terrain->gameObject);
    rt.Step();
    EXPECT_TRUE(capture.HasContaining(eng::LogLevel::Info, "TerrainQualityManager: terrain field is null! Add a Terrain to field."));
    EXPECT_TRUE(p->panel->qualityLevelListeners.empty());
}

TEST_F(SettingsPanelTest, SettersAreBoundByName) {
    eng::HeadlessRuntime rt;
    auto p = MakePanel();
    rt.Step();
    const eng::ComponentTypeInfo* info = eng::TypeRegistry::Find("UISettingsPanel");
    ASSERT_NE(info, nullptr);
    // Bindings refer to these setters by their text, so renaming one without its registration
    // would break the lookup.
    for (const char* m : {"SetSteering", "SetSpeed", "SetThrottle", "SetTargetFPS", "SetQuality"})
        EXPECT_NE(info->FindMethod(m), nullptr) << m;
}

}  // namespace
