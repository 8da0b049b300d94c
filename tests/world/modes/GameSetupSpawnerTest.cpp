// The map scene's frame with the real spawner: it takes the ready vehicle the spawner holds, widens
// the view and gives the vehicle the ground-detection preset it names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/vehicle/VehicleTestWorld.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/modes/GameSetup.h"

using namespace offroad;

namespace {

// Adds a spawn point and a real spawner to the vehicle test world. The process id in the folder's
// name keeps test processes running side by side out of each other's saves. The save path is
// redirected before the first step, so no frame runs with the default one.
struct SpawnerWorld : test::VehicleWorld {
    SpawnerWorld() {
        // The game frame's autosave writes here, not into the player's data folder.
        saveDir = std::filesystem::temp_directory_path() / ("offroad-setup-spawner-" + std::to_string(::getpid()));
        std::filesystem::create_directories(saveDir);
        if (auto* controller = GameDataController::instance.Get()) controller->saveFile = (saveDir / "gamedata.json").string();
        eng::Transform* point = eng::GameObject::Create("SpawnPoint")->transform();
        point->SetPosition(eng::Vector3(5.0f, 1.0f, 3.0f));
        spawner = eng::GameObject::Create("Spawner")->AttachComponent<VehicleSpawner>();
        // Assigned before the step below, so the spawner's first frame already has a place to put
        // the vehicle.
        spawner->spawnPoint = point;
        rt.Step();
    }
    ~SpawnerWorld() { std::filesystem::remove_all(saveDir); }

    std::filesystem::path saveDir;
    VehicleSpawner* spawner = nullptr;
};

}  // namespace

// The set-up, the spawner and the static lookup must all name one vehicle, and that vehicle must
// be the one selected in the garage record.
TEST(GameSetupSpawnerTest, TheGameFrameTakesTheReadyVehicleAndWidensTheView) {
    SpawnerWorld world;
    auto* camera = eng::GameObject::Create("MainCamera");
    camera->tag = "MainCamera";
    // Starts at a value other than the expected 2000, so the later check proves that it was
    // raised.
    camera->AttachComponent<eng::Camera>()->farDistance = 1000.0f;
    auto* setup = eng::GameObject::Create("GameSetup")->AttachComponent<GameSetup>();
    setup->groundDetectionPreset = "StandardGroundDetection";
    // The spawn takes several frames, so the test steps until the vehicle is reported ready, for
    // at most 10 s of the runtime's clock.
    ASSERT_TRUE(world.rt.RunUntil([&] { return setup->VehicleReady(); }, 10.0));
    VehicleMain* vehicle = world.spawner->vehicle.Get();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(setup->playerVehicle.Get(), vehicle);
    EXPECT_EQ(VehicleSpawner::PlayerVehicle(), vehicle);
    EXPECT_EQ(vehicle->vehicleData->id, GameData::instance->garageData.vehicle_selected_id);
    EXPECT_EQ(eng::Camera::Primary()->farDistance, 2000.0f);
    EXPECT_EQ(vehicle->vehicleController->groundDetectionPreset->name, "StandardGroundDetection");
}

TEST(GameSetupSpawnerTest, AnUnknownGroundDetectionPresetKeepsTheVehiclesOwnWithAWarning) {
    SpawnerWorld world;
    // Capturing begins before the set-up exists, so the warning is caught whichever frame writes
    // it.
    eng::LogCapture log;
    auto* setup = eng::GameObject::Create("GameSetup")->AttachComponent<GameSetup>();
    setup->groundDetectionPreset = "Marsh";
    ASSERT_TRUE(world.rt.RunUntil([&] { return setup->VehicleReady(); }, 10.0));
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "no ground-detection preset named 'Marsh'"));
    // An unknown name must not clear the preset: the vehicle still needs one to drive with.
    EXPECT_NE(world.spawner->vehicle->vehicleController->groundDetectionPreset, nullptr);
}

// The static lookup must not keep a pointer to a vehicle whose spawner was destroyed.
TEST(GameSetupSpawnerTest, ThePlayersVehicleIsNoneOnceTheSpawnerIsGone) {
    SpawnerWorld world;
    auto* setup = eng::GameObject::Create("GameSetup")->AttachComponent<GameSetup>();
    ASSERT_TRUE(world.rt.RunUntil([&] { return setup->VehicleReady(); }, 10.0));
    // Shows that there was a vehicle to lose; without this the last check would also pass if none
    // had ever been spawned.
    ASSERT_NE(VehicleSpawner::PlayerVehicle(), nullptr);
    eng::Destroy(world.spawner->gameObject);
    world.rt.Step();
    EXPECT_EQ(VehicleSpawner::PlayerVehicle(), nullptr);
}
