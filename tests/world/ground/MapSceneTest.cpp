// The map scenes as the game loads them: the player's vehicle standing at the start point, the
// ground under it, the scenery, water and mud from the generated map files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "frame/save/GameDataController.h"
#include "tests/support/GameTestTypes.h"
#include "tests/world/ground/GarageLeftGame.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/InstanceDrawer.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "tests/platform/content/TreeText.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "platform/ui/Graphic.h"
#include "world/ground/TerrainManager.h"
#include "world/modes/GameSetup.h"

using namespace offroad;
using eng::Vector3;

namespace {

class MapSceneTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        saveDir = std::filesystem::temp_directory_path() / ("offroad-mapscene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(saveDir);
    }
    void TearDown() override { std::filesystem::remove_all(saveDir); }
    std::filesystem::path saveDir;
};

// The start points the map's generator chose, by name.
nlohmann::json StartsOfLayout(const std::string& map) {
    std::string text;
    EXPECT_TRUE(eng::Paths::ReadFile(eng::Paths::ContentFolder() + "/Maps/" + map + "/layout.json", text));
    nlohmann::json starts;
    const nlohmann::json layout = nlohmann::json::parse(text, nullptr, false);
    for (const auto& s : layout["starts"]) starts[s["name"].get<std::string>()] = s;
    return starts;
}

TEST_P(MapSceneTest, LoadsWithItsGroundUnderTheStartPoint) {
    test::RegisterTypesThroughGarage();
    const std::string name = GetParam();
    eng::Documents::RegisterScene(name, "Scenes/" + name + ".json");
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    // The player's game, as the garage leaves it: the starting vehicle selected, saved aside.
    ASSERT_NO_FATAL_FAILURE(test::MakeGarageLeftGame(saveDir));
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::LoadScene(name));
    runtime.RunFor(0.2);
    // The scene and the files it names load without a complaint.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.text;
    // A hosted session's join code goes to a label of the HUD; offline the label stays empty.
    ASSERT_NE(GameSetup::instance.Get(), nullptr);
    eng::ui::Text* joinCode = GameSetup::instance->labelJoinCode.Get();
    ASSERT_NE(joinCode, nullptr);
    EXPECT_TRUE(joinCode->gameObject->ActiveInScene());
    EXPECT_EQ(joinCode->text, "");
    TerrainManager* terrain = TerrainManager::instance.Get();
    ASSERT_NE(terrain, nullptr);
    ASSERT_TRUE(terrain->HasHeights());
    EXPECT_EQ(terrain->terrainSize, 2048);
    eng::GameObject* start = eng::GameObject::Find("StartPoints/FreeRoam");
    ASSERT_NE(start, nullptr);
    const Vector3 s = start->transform()->position();
    // The centre stands on the block of the start point, and the ground under it is solid.
    EXPECT_LE(std::fabs(terrain->Centre().x - s.x), 8.8f);
    EXPECT_LE(std::fabs(terrain->Centre().z - s.z), 8.8f);
    eng::RayHit hit;
    // (Beside the point: the vehicle may already stand on it.)
    const Vector3 beside = s + Vector3(5, 0, 0);
    ASSERT_TRUE(eng::Physics::CastRay(beside + Vector3(0, 50, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight(beside.x, beside.z), 0.2f);
    EXPECT_NEAR(s.y, terrain->SampleHeight(s.x, s.z) + 1.0f, 0.2f);

    // The scene's start points are where the generator levelled the ground for them.
    const nlohmann::json starts = StartsOfLayout(name);
    for (const auto& point : eng::GameObject::Find("StartPoints")->transform()->Children()) {
        const auto& laid = starts[point->name];
        ASSERT_TRUE(laid.is_object()) << point->name;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(point->transform()->position()[axis], laid["position"][axis].get<float>(), 0.02f) << point->name;
    }

    // The spawner puts the vehicle at the free-roam start point.
    const Vector3 spawnAt = eng::GameObject::Find("Vehicles/SpawnPoint")->transform()->position();
    EXPECT_LT(glm::length(spawnAt - s), 0.05f);

    // The selected vehicle comes to stand at the free-roam start point, in neutral, on its wheels.
    ASSERT_TRUE(runtime.RunUntil([] { return VehicleSpawner::instance && VehicleSpawner::instance->vehicle; }, 10.0));
    runtime.RunFor(8.0);
    VehicleMain* vehicle = VehicleSpawner::instance->vehicle.Get();
    ASSERT_NE(vehicle, nullptr);
    const Vector3 at = vehicle->transform()->position();
    EXPECT_LT(std::hypot(at.x - s.x, at.z - s.z), 1.0f);
    EXPECT_LT(glm::length(vehicle->rb->velocity()), 0.3f);
    for (auto* wheel : vehicle->vehicleController->Wheels()) EXPECT_TRUE(wheel->isGrounded) << wheel->gameObject->name;
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.text;

    eng::GameObject* scenery = eng::GameObject::Find("Scenery");
    ASSERT_NE(scenery, nullptr);
    EXPECT_GT(scenery->FindComponent<eng::InstanceDrawer>()->InstanceCount(), 1000u);
    ASSERT_NE(eng::GameObject::Find("Water/Water_0"), nullptr);
    EXPECT_EQ(eng::GameObject::Find("Water/Water_0")->tag, "water");

    // A wheel's ray over a mud patch finds the mud surface.
    eng::GameObject* mud = eng::GameObject::Find("MudPatches/Mud_0");
    ASSERT_NE(mud, nullptr);
    const Vector3 m = mud->transform()->position();
    ASSERT_TRUE(eng::Physics::CastRay(Vector3(m.x, 2000, m.z), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject()->tag, "MudSurface");
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight(m.x, m.z), 0.5f);
}

// The map scenes place the in-game controls and cameras and the HUD from their templates, which
// the controls' and the HUD's own tests load; read, a map scene holds the same tree as it did with
// the templates' text embedded in their places.
TEST_P(MapSceneTest, PlacesTheControlsAndTheHudAsTheirTemplatesHaveThem) {
    test::RegisterTypesThroughGarage();
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    const std::string path = "Scenes/" + GetParam() + ".json";
    std::string sceneText;
    ASSERT_TRUE(eng::Paths::ReadFile(eng::Paths::ContentFolder() + "/" + path, sceneText));
    nlohmann::ordered_json embedded = nlohmann::ordered_json::parse(sceneText, nullptr, false);
    ASSERT_TRUE(embedded.is_object());
    std::vector<std::string> placed;
    for (auto& object : embedded["objects"]) {
        if (!object.contains("template")) continue;
        const std::string templatePath = object["template"].get<std::string>();
        placed.push_back(templatePath);
        std::string templateText;
        ASSERT_TRUE(eng::Paths::ReadFile(eng::Paths::ContentFolder() + "/" + templatePath, templateText));
        const nlohmann::ordered_json copy = nlohmann::ordered_json::parse(templateText, nullptr, false);
        // Named as the template's root, so that whatever looks for it by name finds it.
        EXPECT_EQ(object, (nlohmann::ordered_json{{"name", copy["name"]}, {"template", templatePath}}))
            << "placed unchanged";
        object = copy;
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"Templates/VehicleControls.json", "Maps/" + GetParam() + "/task_places.json",
                                                "Templates/Tasks/TaskModes.json", "Templates/UI/GameUI.json",
                                                "Templates/Finds/" + GetParam() + ".json"}));

    const eng::DocumentResult fromPlacements = eng::Documents::LoadSceneFile(path);
    const eng::DocumentResult fromCopies = eng::Documents::ReadScene("embedded " + path, embedded.dump(), {});
    ASSERT_TRUE(fromPlacements) << fromPlacements.errors.front();
    ASSERT_TRUE(fromCopies) << fromCopies.errors.front();
    ASSERT_EQ(fromPlacements.roots.size(), fromCopies.roots.size());
    for (size_t i = 0; i < fromPlacements.roots.size(); ++i)
        EXPECT_EQ(contenttest::TreeText(*fromPlacements.roots[i]), contenttest::TreeText(*fromCopies.roots[i]));
    for (const char* root : {"VehicleControls", "GameUI", "Finds"}) {
        const auto found = std::find_if(fromPlacements.roots.begin(), fromPlacements.roots.end(),
                                        [root](const auto& r) { return r->name == root; });
        ASSERT_NE(found, fromPlacements.roots.end()) << root;
        EXPECT_GT((*found)->transform()->childCount(), 0u) << root;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapSceneTest, ::testing::Values("Valley", "Quarry"));

}  // namespace
