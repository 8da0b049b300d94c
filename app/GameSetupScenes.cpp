#include "app/GameSetupScenes.h"

#include "garage/GarageTypes.h"
#include "app/TestDriveGround.h"
#include "app/TestDriveSetup.h"
#include "platform/content/Document.h"
#include "platform/core/ComponentFields.h"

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
    {"Valley", "Scenes/Valley.json"},
    {"Quarry", "Scenes/Quarry.json"},
    // For developers: flat ground with bumps and mud, a vehicle driven with the keys.
    {"TestDrive", "Scenes/TestDrive.json"},
};
}  // namespace

void RegisterScenes() {
    RegisterGameTypes();
    eng::ComponentFields::Register<TestDriveGround>();
    eng::ComponentFields::Register<TestDriveSetup>();
    for (const auto& scene : kScenes) eng::Documents::RegisterScene(scene.name, scene.path);
}

std::string FirstSceneName() { return "Start"; }

}  // namespace offroad
