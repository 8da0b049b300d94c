#include "app/GameSetupScenes.h"

#include "frame/FrameTypes.h"
#include "garage/GarageTypes.h"
#include "platform/content/Document.h"
#include "platform/physics/Physics.h"
#include "platform/vehiclephysics/VehicleTypes.h"
#include "vehicle/VehicleTypes.h"

namespace offroad {

namespace {
struct SceneDocument {
    const char* name;
    const char* path;
};
// The map scenes join this list with the driving world.
constexpr SceneDocument kScenes[] = {
    {"Start", "Scenes/Start.json"},
    {"SceneLoader", "Scenes/SceneLoader.json"},
    {"Home", "Scenes/Home.json"},
};
}  // namespace

void RegisterScenes() {
    RegisterFrameTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterVehiclePhysicsTypes();
    RegisterVehicleTypes();
    RegisterGarageTypes();
    for (const auto& scene : kScenes) eng::Documents::RegisterScene(scene.name, scene.path);
}

std::string FirstSceneName() { return "Start"; }

}  // namespace offroad
