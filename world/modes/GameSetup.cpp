#include "world/modes/GameSetup.h"

#include <cstdio>

#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/startup/SceneLoadingManager.h"
#include "frame/ui/UIViewsManager.h"
#include "frame/analytics/StartGameplayEvent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Components.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/modes/GameModeTask.h"
#include "world/modes/GameModeTrail.h"
#include "world/modes/SessionLeaver.h"

namespace offroad {

eng::Handle<GameSetup> GameSetup::instance;

namespace {
constexpr float kSetupDelaySeconds = 0.1f;
constexpr float kFarClip = 2000.0f;

std::shared_ptr<const eng::GroundDetectionPreset> PresetNamed(const std::string& name) {
    auto standard = eng::GroundDetectionPreset::Standard();
    if (name == standard->name) return standard;
    return nullptr;
}
}  // namespace

void GameSetup::Awake() { instance = this; }

void GameSetup::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
    // Its routines and the autosave stop with it.
}

void GameSetup::Start() {
    // Online play starts the set-up itself once its player object has placed the spawn point.
    const GameManager* gm = GameManager::instance.Get();
    startTime = eng::Time::time;
    if (!gm || gm->gameMode != GameManager::GameMode::multiplayer) StartRoutine(Setup());
    InvokeEvery([this] { SaveGameData(); }, firstSaveSeconds, autoSaveTime);
}

eng::Routine GameSetup::Setup() {
    co_await eng::EndOfFrame{};
    co_await eng::WaitSeconds{kSetupDelaySeconds};

    // In free roam the spawn point stays where the map put it; a task starts at its mode's start.
    MoveSpawnPointToTaskStart();
    const GameData* data = GameData::instance.Get();
    const int vehicleId = data ? data->garageData.vehicle_selected_id : 0;
    eng::Handle<GameSetup> self(this);
    if (PlayerVehicleSpawner* spawner = PlayerVehicleSpawner::Current()) {
        // Named, not temporaries of the awaited call: the compiler destroys those twice.
        PlayerVehicleSpawner::Ready ready = [self](eng::GameObject* vehicle) {
            if (GameSetup* s = self.Get()) s->OnVehicleReady(vehicle);
        };
        eng::Routine spawning = spawner->SpawnPlayerVehicle(vehicleId, std::move(ready));
        co_await spawning;
    } else {
        eng::Log::Error("GameSetup: the map scene has no vehicle spawner");
        OnVehicleReady(nullptr);
    }

    const GameManager* gm = GameManager::instance.Get();
    StartGameplayEvent started;
    started.GameMode(GameManager::GameModeName(gm ? gm->gameMode : GameManager::GameMode::free_roam));
    // A map scene started directly, or joined under a map the catalogue lacks, has no map.
    started.GameMap(gm && gm->gameMap ? gm->gameMap->scene_name : std::string());
    started.TrailName({});
    eng::Analytics::Submit(started);
}

void GameSetup::MoveSpawnPointToTaskStart() {
    const GameManager* gm = GameManager::instance.Get();
    if (!gm || gm->gameMode == GameManager::GameMode::free_roam || gm->gameMode == GameManager::GameMode::multiplayer)
        return;
    GameModeTask* task = GameModeTask::Active();
    eng::Transform* start = task ? task->StartPoint() : nullptr;
    if (gm->gameMode == GameManager::GameMode::trail)
        start = GameModeTrail::instance ? GameModeTrail::instance->startPoint.Get() : nullptr;
    VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    eng::Transform* spawnPoint = spawner ? spawner->spawnPoint.Get() : nullptr;
    if (!start || !spawnPoint) return;
    // Level, on the start's heading: a start turned to face a target uphill or downhill would
    // stand the vehicle nose into the slope or on its tail.
    spawnPoint->SetPositionAndRotation(start->position(), VehicleSpawner::HeadingOf(*start));
}

void GameSetup::OnVehicleReady(eng::GameObject* vehicle) {
    if (!vehicle) {
        // Nothing would ever fade the loading panel: say so on it, then go back to the garage.
        if (noVehicle) return;
        noVehicle = true;
        eng::Log::Error("GameSetup: the selected vehicle could not be spawned; returning to Home");
        StartRoutine(ReturnAfterNotice());
        return;
    }
    if (auto* controller = vehicle->FindComponent<eng::VehicleController>(); controller && !groundDetectionPreset.empty()) {
        if (auto preset = PresetNamed(groundDetectionPreset))
            controller->groundDetectionPreset = preset;
        else
            eng::Log::Warning("GameSetup: no ground-detection preset named '" + groundDetectionPreset + "'");
    }
    playerVehicle = VehicleSpawner::PlayerVehicle();
    if (GameModeTask* task = GameModeTask::Active(); task && playerVehicle) task->OnPlayerVehicleReady(playerVehicle.Get());
    const GameManager* gm = GameManager::instance.Get();
    if (GameModeTrail* trail = GameModeTrail::instance.Get();
        trail && trail->IsEnabled() && gm && gm->gameMode == GameManager::GameMode::trail)
        trail->StartRoutine(trail->StartTrail(playerVehicle.Get()));
    if (auto* camera = eng::Camera::Primary()) camera->farDistance = kFarClip;
    vehicleReady = true;
    eng::Log::Info("GameSetup: vehicle ready");
    if (auto* loader = SceneLoadingManager::instance.Get()) loader->FadeOut();
}

eng::Routine GameSetup::ReturnAfterNotice() {
    if (auto* loader = SceneLoadingManager::instance.Get()) loader->ShowError(noVehicleNotice);
    co_await eng::WaitSeconds{noVehicleNoticeSeconds};
    if (auto* loader = SceneLoadingManager::instance.Get()) loader->ShowError({});
    ReturnGarage();
}

void GameSetup::OnMultiplayerDisconnected(const std::string& reason) {
    if (disconnected) return;
    disconnected = true;
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView(disconnectionView);
    StartRoutine(ReturnAfterDisconnection(reason));
}

eng::Routine GameSetup::ReturnAfterDisconnection(std::string reason) {
    eng::Log::Warning("GameSetup: the online session is lost: " + reason.substr(0, 64));
    co_await eng::WaitSeconds{disconnectionNoticeSeconds};
    ReturnGarage();
}

void GameSetup::SaveGameData() {
    auto* controller = GameDataController::instance.Get();
    const SaveOutcome outcome =
        controller ? controller->Save() : SaveOutcome{SaveOutcome::Kind::Skipped, "there is no save controller"};
    char after[48];
    std::snprintf(after, sizeof after, "after %.1f s on the map", eng::Time::time - startTime);
    if (outcome.saved()) eng::Log::Info(std::string("GameSetup: game saved ") + after);
    else eng::Log::Error(std::string("GameSetup: game not saved ") + after + ": " + outcome.Describe());
}

void GameSetup::ReturnGarage() {
    SaveGameData();
    auto* gm = GameManager::instance.Get();
    if (gm) gm->isReturnMenu = true;
    auto home = [] {
        if (auto* loader = SceneLoadingManager::instance.Get()) loader->LoadLevel(SceneLoadingManager::returnScene);
    };
    // Online, the session is left first, so the others see this player go rather than time out.
    SessionLeaver* leaver = SessionLeaver::Current();
    if (gm && gm->gameMode == GameManager::GameMode::multiplayer && leaver) leaver->LeaveRoom(home);
    else home();
}

}  // namespace offroad
