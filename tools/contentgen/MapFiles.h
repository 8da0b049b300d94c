#pragma once
// The files of each map as bytes, so the tool writes them and tests compare them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/contentgen/MapTerrain.h"

namespace contentgen {

struct MapEntry {
    std::string name;  // the scene's name and its folder under Maps/
    MapKind kind;
    uint32_t seed;
};

const std::vector<MapEntry>& MapCatalogue();

struct MapFiles {
    // Path under the content folder, bytes.
    std::vector<std::pair<std::string, std::string>> files;
};

MapFiles MakeMapFiles(const MapEntry& map, int samples = 2049);
// The ground texture array and the scenery models.
std::vector<std::pair<std::string, std::string>> SharedMapFiles();

}  // namespace contentgen
