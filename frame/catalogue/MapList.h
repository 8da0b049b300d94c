#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/GameMap.h"
#include "platform/core/Component.h"

namespace offroad {

class MapList : public eng::Component {
    ENG_COMPONENT(MapList)

    static eng::Handle<MapList> instance;

    std::vector<std::shared_ptr<GameMap>> gameMaps;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }

    std::shared_ptr<GameMap> GetMapBySceneName(const std::string& sceneName) const;
    // A random free-roam map whatever the flag says (online quick join passes true); none without one.
    std::shared_ptr<GameMap> GetRandomMap(bool flag) const;

    ENG_FIELDS(MapList, gameMaps)
};

}  // namespace offroad
