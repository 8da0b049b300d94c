// The road into free roam: the game-selection views of "Home" in process, and the whole drive end
// to end with the game executable, headless and scripted, read back from its --trace file.
#include <gtest/gtest.h>

#include "tests/app/GameProcess.h"
#include "tests/app/GameTrace.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/GameTestScenes.h"
#include "frame/startup/GameManager.h"
#include "frame/catalogue/MapList.h"
#include "frame/startup/SceneLoadingManager.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/GameLoadManager.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SaveCipher.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"

namespace {

using offroad::testing::GameRun;
using offroad::testing::RunGame;
using offroad::testing::At;
using offroad::testing::ReadTrace;
using offroad::testing::TraceLine;

// Each test works in a folder of its own, named by process id and test name, so runs side by side
// never share a save or a trace. The game gets only the "data" folder inside it; scripts and
// traces lie next to that folder and stay out of the game's own files.
class FreeRoamRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("offroad-freeroam-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run that was cut short is
        // cleared before anything is written.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string DataDir() const { return (dir / "data").string(); }
    // The stream is a temporary and closes at the end of its statement, so the whole text is on
    // disk before the path goes to the game.
    std::string File(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::filesystem::path dir;
};

// The pointer leads into the view's own menu_id, so it holds only until the view changes or goes
// away; compare it at once and don't keep it. With no manager or no view the result is an empty
// text, never null.
const char* CurrentView() {
    auto* views = offroad::UIViewsManager::instance.Get();
    return views && views->currentView ? views->currentView->menu_id.c_str() : "";
}

// Presses the button found by its path, with no pointer or screen position involved. False means
// the object or its Button is missing; true says only that Press was called, not that it had an
// effect, so callers check the view afterwards.
bool Tap(const char* path) {
    eng::GameObject* go = eng::GameObject::Find(path);
    auto* button = go ? go->FindComponent<eng::ui::Button>() : nullptr;
    if (!button) return false;
    button->Press();
    return true;
}

// Where the first map's document puts its spawn point (x, z).
std::pair<double, double> SpawnPointOfValley() {
    // The expected place comes from the scene document itself, so moving the spawn point in the
    // map needs no change here. Only direct children of the "Vehicles" object are searched.
    std::ifstream in(eng::Paths::ContentFolder() + "/Scenes/Valley.json");
    const auto scene = nlohmann::json::parse(in);
    for (const auto& o : scene.at("objects"))
        if (o.at("name") == "Vehicles")
            for (const auto& c : o.at("children"))
                if (c.at("name") == "SpawnPoint") return {c.at("position")[0].get<double>(), c.at("position")[2].get<double>()};
    // Not found: a point so far away that the distance check fails, where (0, 0) might pass by
    // chance.
    return {1e9, 1e9};
}

// The search goes on one character after each hit, so a text is also counted inside longer lines
// that begin the same way.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(FreeRoamRoadTest, FreeRoamListsTheFreeRoamMapsAndBackReturnsToTheGameModes) {
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1,"MP_Directory":"127.0.0.1:9"})";
    eng::Paths::SetDataFolder(DataDir());
    offroad::test::RegisterGameTypesAndScenes();
    eng::HeadlessRuntime rt;
    ASSERT_TRUE(eng::SceneManager::LoadScene("Home"));
    auto* garage = [] { return offroad::GarageManager::instance.Get(); }();
    ASSERT_TRUE(rt.RunUntil([&] { garage = offroad::GarageManager::instance.Get(); return garage && garage->ReadyToPlay(); }, 20.0));
    rt.RunFor(0.5);

    auto* menu = offroad::GameLoadManager::instance.Get();
    ASSERT_NE(menu, nullptr);
    const auto* maps = offroad::MapList::instance.Get();
    ASSERT_NE(maps, nullptr);
    ASSERT_EQ(menu->mapElements.size(), maps->gameMaps.size());
    const auto& first = menu->mapElements.front();
    EXPECT_EQ(first->element->name, first->gameMap->scene_name);
    auto* header = first->element->transform()->Find("header/Text")->gameObject->FindComponent<eng::ui::Text>();
    EXPECT_EQ(header->text, first->gameMap->display_name);
    auto* size = first->element->transform()->Find("size")->gameObject->FindComponent<eng::ui::Text>();
    EXPECT_EQ(size->text, offroad::GameLoadManager::SizeLabel(first->gameMap->sizeDisplay));

    ASSERT_TRUE(Tap("Canvas/Garage/Content/Play"));
    rt.RunFor(0.3);
    EXPECT_STREQ(CurrentView(), "game-mode");
    // Every game mode is open: none says it is not there yet.
    for (const char* mode : {"Trails", "Tasks", "Online"}) {
        const std::string path = std::string("Canvas/GameMode/Content/Panel/") + mode;
        EXPECT_TRUE(eng::GameObject::Find(path)->FindComponent<eng::ui::Button>()->interactable) << mode;
    }

    // Trails open the map list of the maps with trails, and its back button returns to the game modes.
    EXPECT_EQ(eng::GameObject::Find("Canvas/GameMode/Content/Panel/Trails/Caption"), nullptr);
    ASSERT_TRUE(Tap("Canvas/GameMode/Content/Panel/Trails"));
    rt.RunFor(0.3);
    EXPECT_STREQ(CurrentView(), "map-list");
    ASSERT_TRUE(Tap("Canvas/MapList/Content/Back"));
    rt.RunFor(0.3);
    EXPECT_STREQ(CurrentView(), "game-mode");

    // Tasks open the task list, and its back button returns to the game modes.
    EXPECT_EQ(eng::GameObject::Find("Canvas/GameMode/Content/Panel/Tasks/Caption"), nullptr);
    ASSERT_TRUE(Tap("Canvas/GameMode/Content/Panel/Tasks"));
    rt.RunFor(0.3);
    EXPECT_STREQ(CurrentView(), "tasks");
    ASSERT_TRUE(Tap("Canvas/Tasks/Content/Back"));
    rt.RunFor(0.3);
    EXPECT_STREQ(CurrentView(), "game-mode");
    // Online play signs in first; with no directory to reach, the lobby says so and the game goes on.
    {
        const std::string path = "Canvas/GameMode/Content/Panel/Online";
        auto* button = eng::GameObject::Find(path)->FindComponent<eng::ui::Button>();
        EXPECT_TRUE(button->interactable);
        auto* caption = eng::GameObject::Find(path + "/Caption")->FindComponent<eng::ui::Text>();
        EXPECT_EQ(caption->text, "Not Connected");
        button->Press();
        rt.RunFor(0.05);
        EXPECT_EQ(caption->text, "Connecting..");
        EXPECT_TRUE(rt.RunUntil([&] { return caption->text == "Not Connected"; }, 15.0));
        EXPECT_STREQ(CurrentView(), "multiplayer");
        auto* notice = eng::GameObject::Find("Lobby/Multiplayer/Content/Panel/Notice")->FindComponent<eng::ui::Text>();
        EXPECT_NE(notice->text.find("No session directory at 127.0.0.1:9"), std::string::npos) << notice->text;
        ASSERT_TRUE(Tap("Lobby/Multiplayer/Content/Panel/Back"));
        rt.RunFor(0.3);
        EXPECT_STREQ(CurrentView(), "game-mode");
    }

    ASSERT_TRUE(Tap("Canvas/GameMode/Content/Panel/FreeRoam"));
    rt.RunFor(0.3);
    EXPECT_STREQ(CurrentView(), "map-list");
    EXPECT_EQ(offroad::GameManager::instance->gameMode, offroad::GameManager::GameMode::free_roam);
    for (const auto& e : menu->mapElements)
        EXPECT_EQ(e->element->LocallyActive(), e->gameMap->free_roam) << e->gameMap->scene_name;

    ASSERT_TRUE(Tap("Canvas/MapList/Content/Back"));
    rt.RunFor(0.3);
    EXPECT_STREQ(CurrentView(), "game-mode");

    // A map's button hands the map over and loads its scene.
    ASSERT_TRUE(Tap("Canvas/GameMode/Content/Panel/FreeRoam"));
    rt.RunFor(0.3);
    std::shared_ptr<offroad::GameLoadManager::MapElement> freeRoam;
    for (const auto& e : menu->mapElements)
        if (e->gameMap->free_roam && !freeRoam) freeRoam = e;
    ASSERT_TRUE(freeRoam);
    freeRoam->button->Press();
    EXPECT_EQ(offroad::GameManager::instance->gameMap, freeRoam->gameMap);
    EXPECT_TRUE(offroad::SceneLoadingManager::instance->IsLoading());
    ASSERT_TRUE(rt.RunUntil([&] {
        auto* scene = eng::SceneManager::GetActiveScene();
        return scene && scene->name() == freeRoam->gameMap->scene_name;
    }, 10.0));
}

// The road as a player takes it, read back from the trace: the privacy screen, "Home", Play, free
// roam, the first map; the vehicle at the map's spawn point; the autosave; the pause menu's way back.
TEST_F(FreeRoamRoadTest, FromThePrivacyScreenOntoTheFirstMapAndBackHome) {
    const std::string trace = (dir / "trace.jsonl").string();
    const std::string script = File("road.txt",
                                    "1.5 tap Canvas/Privacy/Accept\n"
                                    "8 tap Canvas/Garage/Content/Play\n"
                                    "8.5 tap Canvas/GameMode/Content/Panel/FreeRoam\n"
                                    "9 tap Canvas/MapList/Content/Panel/Maps/Valley\n"
                                    "19.8 tap GameUI/PauseButton\n"
                                    "20 tap GameUI/PauseMenu/Content/Panel/Garage\n"
                                    "28 quit\n");
    GameRun run = RunGame("--data-dir " + DataDir() + " --size 320x180 --script " + script + " --trace " + trace);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("nothing to tap"), std::string::npos) << run.output;

    const auto lines = ReadTrace(trace);
    ASSERT_GE(lines.size(), 55u);
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_NEAR(lines[i].time, 0.5 * static_cast<double>(i + 1), 0.02) << i;
    EXPECT_EQ(lines.front().scene, "Start");

    // The vehicle appears on the map at its spawn point, standing, its engine running.
    size_t spawned = lines.size();
    for (size_t i = 0; i < lines.size() && spawned == lines.size(); ++i)
        if (lines[i].hasVehicle) spawned = i;
    ASSERT_LT(spawned, lines.size()) << "no vehicle in the trace";
    EXPECT_EQ(lines[spawned].scene, "Valley");
    const auto [spawnX, spawnZ] = SpawnPointOfValley();
    EXPECT_LT(std::hypot(lines[spawned].x - spawnX, lines[spawned].z - spawnZ), 0.5);
    EXPECT_LT(lines[spawned].time, 13.0);
    const TraceLine& standing = At(lines, 19.5);
    ASSERT_TRUE(standing.hasVehicle);
    EXPECT_LT(std::hypot(standing.x - spawnX, standing.z - spawnZ), 2.0);
    EXPECT_LT(standing.speed, 1.5);
    EXPECT_GT(standing.rpm, 300.0) << "the engine runs";
    EXPECT_EQ(standing.grounded, 4) << "parked on its four wheels";
    EXPECT_LT(std::abs(standing.roll), 25.0);
    EXPECT_LT(std::abs(standing.pitch), 30.0);

    // The return leads to the garage, with no vehicle on a map any more.
    const TraceLine& home = lines.back();
    EXPECT_EQ(home.scene, "Home");
    EXPECT_FALSE(home.hasVehicle);
    EXPECT_EQ(Count(run.output, "Home: garage view shown"), 2u) << run.output;

    // The autosave 5 s after the map started, and the save on the way back, in the file.
    EXPECT_EQ(Count(run.output, "GameSetup: game saved after 5.0 s on the map"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "GameSetup: game saved"), 2u) << run.output;
    std::string sealed;
    ASSERT_TRUE(eng::Paths::ReadFile(DataDir() + "/gamedata.json", sealed));
    EXPECT_TRUE(eng::SaveCipher::DecryptText(sealed, eng::CipherKey::Defaults()));
}

// Held keys through the driving input: ten seconds of throttle take the vehicle more than 50 m and
// above 20 km/h, the brake stops it, and the same key held at rest then backs it away.
TEST_F(FreeRoamRoadTest, HoldingThrottleDrivesTheVehicleAndTheBrakeStopsIt) {
    const std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    const std::string script = File("drive.txt",
                                    "6.5 tap Canvas/Garage/Content/Play\n"
                                    "7 tap Canvas/GameMode/Content/Panel/FreeRoam\n"
                                    "7.5 tap Canvas/MapList/Content/Panel/Maps/Valley\n"
                                    "15 key w down\n"
                                    "25 key w up\n"
                                    "25 key s down\n"
                                    "32 key s up\n"
                                    "33 quit\n");
    GameRun run = RunGame("--data-dir " + DataDir() + " --size 320x180 --script " + script + " --trace " + trace);
    ASSERT_EQ(run.code, 0) << run.output;
    const auto lines = ReadTrace(trace);
    const TraceLine& before = At(lines, 15.0);
    ASSERT_TRUE(before.hasVehicle);
    EXPECT_LT(before.speed, 1.0);

    const TraceLine& throttled = At(lines, 25.0);
    ASSERT_TRUE(throttled.hasVehicle);
    EXPECT_GT(std::hypot(throttled.x - before.x, throttled.z - before.z), 50.0);
    double fastest = 0;
    for (const auto& l : lines)
        if (l.time > 15.0 && l.time <= 25.5) fastest = std::max(fastest, l.speed);
    EXPECT_GT(fastest, 20.0);
    EXPECT_GT(throttled.gear, 0);
    EXPECT_GT(throttled.grounded, 0);
    EXPECT_LT(std::abs(throttled.roll), 25.0) << "on its wheels";

    // Driving ahead, the yaw names the way it goes (from +z towards +x).
    const TraceLine& a = At(lines, 22.0);
    const TraceLine& b = At(lines, 22.5);
    ASSERT_GT(std::hypot(b.x - a.x, b.z - a.z), 1.0);
    const double heading = std::atan2(b.x - a.x, b.z - a.z) * 180.0 / 3.14159265358979323846;
    double off = std::fmod(std::abs(heading - a.yaw), 360.0);
    if (off > 180.0) off = 360.0 - off;
    EXPECT_LT(off, 20.0) << "heading " << heading << " yaw " << a.yaw;

    // Stopped: a sample below 1 km/h, or the first in reverse, which the gearbox takes only at
    // rest (the samples, 0.5 s apart, can straddle the moment between the two).
    const TraceLine* stopped = nullptr;
    for (const auto& l : lines)
        if (l.time > 25.0 && l.time <= 32.0 && l.hasVehicle && (l.speed < 1.0 || l.gear < 0) && !stopped) stopped = &l;
    ASSERT_NE(stopped, nullptr) << "the brake never stopped the vehicle";
    // The map's ground is grass and dirt, where a braked truck slows by 0.4-0.6 g; from the
    // speed it had when the brake went on, it stops at no less than 0.35 g.
    const double braking = throttled.speed / 3.6 / (stopped->time - 25.0);
    EXPECT_GT(braking, 0.35 * 9.81) << "stopped " << stopped->time - 25.0 << " s after the brake went on";
    const TraceLine& backing = At(lines, 32.0);
    EXPECT_EQ(backing.gear, -1);
    EXPECT_LT(std::hypot(backing.x - before.x, backing.z - before.z), std::hypot(stopped->x - before.x, stopped->z - before.z));
}

// A warp puts the vehicle at rest on its wheels where the named object stands, facing its way; a
// warp to nothing is logged and the run goes on. The trace carries the balances and the mode.
TEST_F(FreeRoamRoadTest, AWarpPutsTheVehicleAtRestAtTheNamedObject) {
    const std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(dir / "data" / "settings.json") << R"({"privacy_policy":1})";
    const std::string script = File("warp.txt",
                                    "6.5 tap Canvas/Garage/Content/Play\n"
                                    "7 tap Canvas/GameMode/Content/Panel/FreeRoam\n"
                                    "7.5 tap Canvas/MapList/Content/Panel/Maps/Valley\n"
                                    "15 key W down\n"
                                    "17.9 key W up\n"
                                    "18 warp StartPoints/Start_2\n"
                                    "19 warp StartPoints/Nowhere\n"
                                    "22 quit\n");
    GameRun run = RunGame("--data-dir " + DataDir() + " --size 320x180 --script " + script + " --trace " + trace);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("nothing to warp to at StartPoints/Nowhere"), std::string::npos) << run.output;
    const auto lines = ReadTrace(trace);
    const TraceLine& driving = At(lines, 17.5);
    ASSERT_TRUE(At(lines, 18.5).hasVehicle);
    ASSERT_TRUE(driving.hasVehicle);
    EXPECT_GT(driving.speed, 5.0) << "the upper-case key name drives";

    std::ifstream in(eng::Paths::ContentFolder() + "/Scenes/Valley.json");
    const auto scene = nlohmann::json::parse(in);
    nlohmann::json target;
    for (const auto& o : scene.at("objects"))
        if (o.at("name") == "StartPoints")
            for (const auto& c : o.at("children"))
                if (c.at("name") == "Start_2") target = c;
    ASSERT_FALSE(target.is_null());
    const double tx = target.at("position")[0].get<double>(), tz = target.at("position")[2].get<double>();
    const double tyaw = target.at("rotation")[1].get<double>();

    const TraceLine& warped = At(lines, 21.5);
    ASSERT_TRUE(warped.hasVehicle);
    EXPECT_LT(std::hypot(warped.x - tx, warped.z - tz), 1.5) << warped.x << "," << warped.z;
    EXPECT_LT(warped.speed, 1.0);
    EXPECT_EQ(warped.grounded, 4);
    EXPECT_LT(std::abs(warped.roll), 10.0);
    double off = std::fmod(std::abs(warped.yaw - tyaw), 360.0);
    if (off > 180.0) off = 360.0 - off;
    EXPECT_LT(off, 5.0) << "yaw " << warped.yaw << " facing " << tyaw;
    EXPECT_EQ(warped.mode, "free_roam");
    EXPECT_EQ(warped.cash, 30000);
    EXPECT_EQ(warped.gold, 300);
}

// The trace's parent folders don't exist, so the file cannot be opened. The game must refuse this
// with exit code 2, as it does a malformed argument; --run-for keeps the run short if it does not.
TEST_F(FreeRoamRoadTest, ATraceFileThatCannotBeWrittenIsABadValue) {
    GameRun run = RunGame("--data-dir " + DataDir() + " --run-for 1 --trace " + (dir / "no" / "such" / "t.jsonl").string());
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find("cannot write the trace file"), std::string::npos) << run.output;
}
