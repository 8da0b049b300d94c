#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/GameMode.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"

namespace offroad {

class GameMap {
public:
    enum class SizeDisplay { small = 0, medium = 1, big = 2 };

    std::string scene_name;
    std::string display_name;
    eng::PictureRef picture;
    eng::PictureRef map_image;
    SizeDisplay sizeDisplay = SizeDisplay::small;
    int size = 0;  // metres, side of the square map
    bool free_roam = false;
    bool tasks = false;
    std::vector<std::shared_ptr<GameMode::Trail>> trails;

    ENG_FIELDS(GameMap, scene_name, display_name, picture, map_image, sizeDisplay, size, free_roam, tasks, trails)

    // The map's pictures are made with the map, beside its other files under the content folder;
    // a sprite is named under the content's Pictures folder.
    static std::string SpriteOf(const eng::PictureRef& picture) { return picture.empty() ? std::string() : "../" + picture.path; }
};

}  // namespace offroad
