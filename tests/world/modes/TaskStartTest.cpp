// The map's frame with a task: the vehicle starts at the active mode's start point, facing its
// way, and the mode is handed the vehicle once it stands there; free roam keeps the map's spawn.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "tests/frame/startup/LoadingPanelFixture.h"
#include "tests/support/FrameTestTypes.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/body/VehicleMain.h"
#include "world/modes/GameModeTask.h"
#include "world/modes/GameSetup.h"

using namespace offroad;

namespace {

// Stands in for the real spawner's creation: the test says when the vehicle is ready.
class HeldSpawner : public eng::Component, public PlayerVehicleSpawner {
    ENG_COMPONENT(HeldSpawner)
    void Awake() override { Publish(this, this); }
    void OnDestroy() override { Withdraw(this); }
    eng::Routine SpawnPlayerVehicle(int, Ready r) override {
        ready = std::move(r);
        co_await eng::NextFrame{};
    }
    Ready ready;
};

// A task mode that lays out nothing but its start.
class StartOnlyMode : public GameModeTask {
    ENG_COMPONENT(StartOnlyMode)
    void Start() override { BecomeActive(); }
    eng::Transform* StartPoint() const override { return start.Get(); }
    void OnPlayerVehicleReady(VehicleMain* vehicle) override { handed = vehicle; }
    eng::Handle<eng::Transform> start;
    VehicleMain* handed = nullptr;
};

class TaskStartTest : public ::testing::TestWithParam<GameManager::GameMode> {
protected:
    void SetUp() override {
        test::RegisterTypesThroughFrame();
        dir = std::filesystem::temp_directory_path() /
              ("offroad-taskstart-" + std::to_string(::getpid()) + "-" + std::to_string(static_cast<int>(GetParam())));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        auto* keeper = eng::GameObject::Create("GameManager");
        keeper->AttachComponent<GameData>();
        keeper->AttachComponent<GameDataController>();
        keeper->AttachComponent<GameManager>()->gameMode = GetParam();
        test::MakeLoadingPanel(1.0f, "Loading...");
        auto* vehicles = eng::GameObject::Create("Vehicles");
        spawner = vehicles->AttachComponent<VehicleSpawner>();
        auto* spawnPoint = eng::GameObject::Create("SpawnPoint");
        spawnPoint->transform()->SetPosition({10.0f, 2.0f, 20.0f});
        spawner->spawnPoint = spawnPoint->transform();
        held = eng::GameObject::Create("Held")->AttachComponent<HeldSpawner>();
        auto* start = eng::GameObject::Create("TaskStart");
        start->transform()->SetPositionAndRotation({300.0f, 40.0f, -150.0f}, eng::Quat::Euler(0.0f, 30.0f, 0.0f));
        mode = eng::GameObject::Create("Mode")->AttachComponent<StartOnlyMode>();
        mode->start = start->transform();
        eng::GameObject::Create("GameSetup")->AttachComponent<GameSetup>();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    std::filesystem::path dir;
    VehicleSpawner* spawner = nullptr;
    HeldSpawner* held = nullptr;
    StartOnlyMode* mode = nullptr;
};

TEST_P(TaskStartTest, TheVehicleStartsWhereTheModeSaysAndTheModeGetsIt) {
    ASSERT_TRUE(runtime.RunUntil([&] { return static_cast<bool>(held->ready); }, 2.0));
    const eng::Vector3 at = spawner->spawnPoint->position();
    const bool task = GetParam() != GameManager::GameMode::free_roam;
    EXPECT_NEAR(at.x, task ? 300.0f : 10.0f, 1e-3f);
    EXPECT_NEAR(at.z, task ? -150.0f : 20.0f, 1e-3f);
    EXPECT_NEAR(spawner->spawnPoint->anglesDeg().y, task ? 30.0f : 0.0f, 1e-2f);

    auto* truck = eng::GameObject::Create("Truck");
    spawner->vehicle = truck->AttachComponent<VehicleMain>();
    held->ready(truck);
    runtime.Step();
    // The mode laid out its start in either case; only a task's frame moves the spawn point there.
    EXPECT_EQ(mode->handed, spawner->vehicle.Get());
}

// A start turned to face a target up a hill (its pitch the height difference) starts the vehicle
// level, on the same heading: pitched, it would stand nose into the slope or on its tail.
TEST_P(TaskStartTest, AStartFacingATargetUphillStartsTheVehicleLevelOnItsHeading) {
    const bool task = GetParam() != GameManager::GameMode::free_roam;  // free roam keeps the map's spawn
    mode->start->SetRotation(eng::Quat::Euler(-20.0f, 30.0f, 0.0f));
    ASSERT_TRUE(runtime.RunUntil([&] { return static_cast<bool>(held->ready); }, 2.0));
    const eng::Transform& at = *spawner->spawnPoint.Get();
    EXPECT_NEAR(at.up().y, 1.0f, 1e-4f) << "level";
    const eng::Vector3 forward = at.forward();
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f, task ? 30.0f : 0.0f, 1e-2f);
    EXPECT_NEAR(at.position().y, task ? 40.0f : 2.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, TaskStartTest,
                         ::testing::Values(GameManager::GameMode::mail_delivery, GameManager::GameMode::taxi,
                                           GameManager::GameMode::free_roam));

}  // namespace
