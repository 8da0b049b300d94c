// The map scene headless with eight vehicles driving circles: the CPU time of one frame (physics
// steps, vehicles, the scene's components) and the resident memory of the process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameSetupScenes.h"
#include "frame/GameData.h"
#include "frame/GameDataController.h"
#include "frame/MapList.h"
#include "frame/VehicleList.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "vehicle/VehicleSpawner.h"
#include "vehicle/VehiclesManager.h"

namespace {

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void BM_MapSceneEightVehiclesDriving(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "offroad-map-bench";
    std::filesystem::remove_all(dir);
    eng::Paths::SetDataFolder(dir.string());
    eng::Settings::Reload();
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::RegisterScenes();
    {
        eng::HeadlessRuntime runtime;
        // What "Home" leaves behind for a map: the game manager with the player state and catalogues.
        if (auto keeper = eng::Documents::LoadTemplate("Templates/GameManager.json")) {
            eng::GameObject* gm = eng::Instantiate(keeper.get());
            eng::DontDestroyOnLoad(gm);
        }
        if (auto* controller = offroad::GameDataController::instance.Get())
            controller->saveFile = (dir / "gamedata.json").string();
        // The first free-roam map of the catalogue.
        std::string map;
        if (const auto* maps = offroad::MapList::instance.Get())
            for (const auto& m : maps->gameMaps)
                if (m && m->free_roam && map.empty()) map = m->scene_name;
        if (map.empty() || !eng::SceneManager::LoadScene(map)) {
            state.SkipWithError("no free-roam map scene");
            return;
        }
        const bool ready = runtime.RunUntil(
            [] {
                auto* s = offroad::VehicleSpawner::instance.Get();
                return s && s->vehicle;
            },
            30.0);
        if (!ready) {
            state.SkipWithError("the player's vehicle was not spawned");
            return;
        }
        offroad::VehicleSpawner* spawner = offroad::VehicleSpawner::instance.Get();
        std::vector<eng::Handle<offroad::VehicleMain>> vehicles{spawner->vehicle};
        auto record = offroad::GameDataController::GetVehicleDataByID(offroad::GameData::instance->garageData.vehicle_selected_id);
        auto item = offroad::VehicleList::instance->GetVehicleByNameID(record->name_id);
        const eng::Vector3 start = spawner->spawnPoint->position();
        for (int i = 1; i < 8; ++i) {
            offroad::VehiclesManager::instance->InstantiateVehicle(
                item, nullptr, start + eng::Vector3(12.0f * static_cast<float>(i), 0.0f, 0.0f), eng::Vector3(0, 0, 0),
                [&vehicles](offroad::VehicleMain* v) { vehicles.emplace_back(v); });
        }
        runtime.RunUntil([&] { return vehicles.size() == 8; }, 30.0);
        for (auto& v : vehicles) {
            auto* controller = v ? v->vehicleController.Get() : nullptr;
            if (!controller) continue;
            controller->input.automaticInputFromProviders = false;
            controller->input.RequestEngineStart();
            controller->input.throttleInput = 0.6f;
            controller->input.steeringInput = 0.35f;
        }
        runtime.RunFor(3.0);
        for (auto _ : state) runtime.Step();
        double speeds = 0.0;
        for (auto& v : vehicles)
            if (auto* controller = v ? v->vehicleController.Get() : nullptr) speeds += controller->Speed() * 3.6;
        // They are driving, not parked: their mean speed at the end.
        state.counters["mean_kmh"] = speeds / static_cast<double>(vehicles.size());
        state.counters["vehicles"] = static_cast<double>(vehicles.size());
        state.counters["rss_mb"] = ResidentMegabytes();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MapSceneEightVehiclesDriving)->Unit(benchmark::kMillisecond);

}  // namespace
