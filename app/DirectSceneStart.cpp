#include "app/DirectSceneStart.h"

#include "app/GameSetupScenes.h"
#include "frame/catalogue/MapList.h"
#include "frame/startup/GameManager.h"
#include "frame/startup/MainStartLoad.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

namespace {
constexpr const char* kGameManagerTemplate = "Templates/GameManager.json";
constexpr const char* kLoadingPanelTemplate = "Templates/SceneLoadingManager.json";

// None when it cannot be read (the reader logs why).
eng::TemplateRef Template(const char* path) {
    eng::TemplateRef ref;
    ref.path = path;
    ref.root = eng::Documents::LoadTemplate(path);
    return ref;
}
}  // namespace

void PrepareDirectStart(const std::string& scene) {
    if (scene.empty() || scene == FirstSceneName() || GameManager::instance) return;
    if (const eng::TemplateRef manager = Template(kGameManagerTemplate)) eng::Instantiate(manager.Get());
    // Loading the save file is the routine's first step, so the scene's first frames see it.
    if (GameManager* gm = GameManager::instance.Get()) {
        // A map scene is played as free roam on that map, as the map list would have chosen it.
        if (const MapList* maps = MapList::instance.Get()) gm->gameMap = maps->GetMapBySceneName(scene);
        gm->StartRoutine(gm->Initialize());
    }
    EnsureSceneLoadingManager(Template(kLoadingPanelTemplate));
    eng::Log::Info("offroad: " + scene + " started directly, with the player's saved game");
}

}  // namespace offroad
