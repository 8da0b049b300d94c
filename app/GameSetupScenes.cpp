/*
 * Passes each listed scene to the document registry and remembers the first one's name, which
 * stays empty until a list is registered.
 */
#include "app/GameSetupScenes.h"

#include "platform/content/Document.h"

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
}

bool RegisterScenes(std::string& error) {
    SceneList list;
    // A failed load returns before any scene is registered.
    if (!SceneList::Load(SceneList::DefaultPath(), list, error)) return false;
    RegisterScenes(list);
    return true;
}

std::string FirstSceneName() { return First(); }

}  // namespace offroad
