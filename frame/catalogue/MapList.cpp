/*
 * Finds a map by scene name, or draws one at random from those open to free roam.
 */
#include "frame/catalogue/MapList.h"

#include "platform/core/Random.h"

namespace offroad {

eng::Handle<MapList> MapList::instance;

std::shared_ptr<GameMap> MapList::GetMapBySceneName(const std::string& sceneName) const {
    for (const auto& m : gameMaps)
        if (m && m->scene_name == sceneName) return m;
    return nullptr;
}

std::shared_ptr<GameMap> MapList::GetRandomMap(bool) const {
    std::vector<std::shared_ptr<GameMap>> candidates;
    for (const auto& m : gameMaps)
        if (m && m->free_roam) candidates.push_back(m);
    // Must come before the draw: an empty list has no index to pick.
    if (candidates.empty()) return nullptr;
    // Three candidates give Range(0, 3), whose upper bound is exclusive, so the index is 0 to 2.
    return candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace offroad
