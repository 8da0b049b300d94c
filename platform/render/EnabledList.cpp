/*
 * Works out an object's place in the loaded scenes as a list of numbers that compares in hierarchy
 * order.
 */
#include "platform/render/EnabledList.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace eng {

std::vector<size_t> HierarchyPosition(const GameObject* object) {
    std::vector<size_t> path;
    if (!object) return path;
    const Transform* root = object->transform();
    for (const Transform* t = root; t; t = t->parent()) {
        path.push_back(t->ChildIndex());
        root = t;
    }
    size_t sceneIndex = 0;
    const auto scenes = SceneManager::LoadedScenes();
    for (size_t s = 0; s < scenes.size(); ++s)
        if (root && scenes[s] == root->gameObject->scene()) sceneIndex = s;
    path.push_back(sceneIndex);
    // The path was gathered from the object upwards; reversed, child 1 of root 0 in scene 0 reads
    // {0, 0, 1}.
    return {path.rbegin(), path.rend()};
}

}  // namespace eng
