#include "app/GameSetupScenes.h"

#include "platform/content/Document.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/ground/TerrainManager.h"

namespace offroad {

namespace {
std::string& First() {
    static std::string first;
    return first;
}
}  // namespace

void RegisterScenes(const SceneList& list) {
    for (const auto& scene : list.scenes) eng::Documents::RegisterScene(scene.name, scene.document);
    First() = list.first;
    // A map's ground follows the player's vehicle once the spawner has one.
    TerrainManager::followedVehicle = []() -> eng::Transform* {
        const VehicleSpawner* spawner = VehicleSpawner::instance.Get();
        const VehicleMain* vehicle = spawner ? spawner->vehicle.Get() : nullptr;
        return vehicle ? vehicle->transform() : nullptr;
    };
}

bool RegisterScenes(std::string& error) {
    SceneList list;
    if (!SceneList::Load(SceneList::DefaultPath(), list, error)) return false;
    RegisterScenes(list);
    return true;
}

std::string FirstSceneName() { return First(); }

}  // namespace offroad
