// The map scene headless with eight vehicles driving along the road: the CPU time of one frame (physics
// steps, vehicles, the scene's components) and the resident memory of the process. The map's own
// collider follows the player's vehicle alone, so the others drive on a patch of the map's ground
// made for the benchmark.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/GameSetupScenes.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/catalogue/MapList.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/physics/Collider.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/assembly/VehiclesManager.h"
#include "world/ground/TerrainManager.h"

namespace {

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// 1 m above the map's ground there.
eng::Vector3 OnGround(eng::Vector3 at) {
    if (const offroad::TerrainManager* terrain = offroad::TerrainManager::instance.Get()) at.y = terrain->SampleHeight(at.x, at.z) + 1.0f;
    return at;
}

// The map's heights over a square of side metres around centre, as a static collider.
void MakeGroundPatch(eng::Vector3 centre, int side) {
    const offroad::TerrainManager* terrain = offroad::TerrainManager::instance.Get();
    if (!terrain) return;
    auto field = std::make_shared<eng::HeightfieldData>();
    field->samplesX = field->samplesZ = side / 2 + 1;
    field->spacingX = field->spacingZ = 2.0f;
    const float x0 = centre.x - static_cast<float>(side) / 2, z0 = centre.z - static_cast<float>(side) / 2;
    for (int iz = 0; iz < field->samplesZ; ++iz)
        for (int ix = 0; ix < field->samplesX; ++ix)
            field->heights.push_back(terrain->SampleHeight(x0 + 2.0f * static_cast<float>(ix), z0 + 2.0f * static_cast<float>(iz)));
    eng::GameObject* ground = eng::GameObject::Create("BenchGround");
    ground->transform()->SetPosition(eng::Vector3(x0, 0.0f, z0));
    ground->AttachComponent<eng::HeightfieldCollider>()->terrainData = field;
}

void BM_MapSceneEightVehiclesDriving(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "offroad-map-bench";
    std::filesystem::remove_all(dir);
    eng::Paths::SetDataFolder(dir.string());
    eng::Settings::Reload();
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::RegisterAllTypes();
    std::string sceneListError;
    if (!offroad::RegisterScenes(sceneListError)) {
        state.SkipWithError(sceneListError.c_str());
        return;
    }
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
        MakeGroundPatch(start, 800);
        // In a column along the road ahead of the player's vehicle, as the start point faces.
        const eng::Vector3 ahead = spawner->spawnPoint->forward();
        const eng::Vector3 heading(0.0f, spawner->spawnPoint->anglesDeg().y, 0.0f);
        for (int i = 1; i < 8; ++i) {
            offroad::VehiclesManager::instance->InstantiateVehicle(
                item, nullptr, OnGround(start + ahead * (10.0f * static_cast<float>(i))), heading,
                [&vehicles](offroad::VehicleMain* v) { vehicles.emplace_back(v); });
        }
        runtime.RunUntil([&] { return vehicles.size() == 8; }, 30.0);
        for (auto& v : vehicles) {
            auto* controller = v ? v->vehicleController.Get() : nullptr;
            if (!controller) continue;
            controller->input.automaticInputFromProviders = false;
            controller->input.RequestEngineStart();
            controller->input.throttleInput = 0.25f;
            controller->input.steeringInput = 0.0f;
        }
        runtime.RunFor(3.0);
        // A driver's foot that holds them near 15 km/h, so they stay on the patch however long
        // the benchmark runs.
        for (auto _ : state) {
            for (auto& v : vehicles)
                if (auto* controller = v ? v->vehicleController.Get() : nullptr)
                    controller->input.throttleInput = controller->Speed() * 3.6f < 15.0f ? 0.3f : 0.0f;
            runtime.Step();
        }
        double speeds = 0.0, grounded = 0.0, upright = 0.0;
        for (auto& v : vehicles)
            if (auto* controller = v ? v->vehicleController.Get() : nullptr) {
                speeds += controller->Speed() * 3.6;
                upright += v->transform()->up().y > 0.7f ? 1.0 : 0.0;
                for (auto* wheel : controller->Wheels()) grounded += wheel->isGrounded ? 1.0 : 0.0;
            }
        // They are driving, not parked: their mean speed at the end.
        state.counters["mean_kmh"] = speeds / static_cast<double>(vehicles.size());
        state.counters["vehicles"] = static_cast<double>(vehicles.size());
        state.counters["wheels_grounded"] = grounded;
        state.counters["upright"] = upright;
        state.counters["rss_mb"] = ResidentMegabytes();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MapSceneEightVehiclesDriving)->Unit(benchmark::kMillisecond);

}  // namespace
