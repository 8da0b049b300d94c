#pragma once
// Where tasks start and end on a map: places on its roads, the first at the map's free-roam start
// and tagged "StartPoint", each of the others 180 m or more from every other and on level, dry
// ground clear of scenery the starter vehicle can drive to; and rescue sites beside the roads, each with points for
// the stranded vehicle off the road and target points on it. Written as a template document the
// map's scene places.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "tools/contentgen/MapScenery.h"
#include "tools/contentgen/MapTerrain.h"

namespace contentgen {

struct TaskPlaceSpot {
    std::string tag;
    eng::Vector3 position;
};

struct RescueSite {
    eng::Vector3 position;
    std::vector<eng::Vector3> spawnPoints;
    std::vector<eng::Vector3> targetPoints;
};

struct TaskPlaceLayout {
    std::vector<TaskPlaceSpot> places;
    std::vector<RescueSite> rescues;
};

constexpr float kTaskPlaceSpacing = 180.0f;

TaskPlaceLayout PlaceTasks(const MapTerrain& terrain);
// Whether the ground within a truck's length of a point is level enough to start a vehicle on it
// facing any way.
bool LevelAround(const MapTerrain& terrain, float x, float z);
// The steepest rise or fall, in degrees, from a point to the ground within radius of it.
float TiltAround(const MapTerrain& terrain, float x, float z, float radius);
// Whether no tree or rock of the map stands within a truck's length of a point.
bool ClearOfScenery(const std::vector<SceneryLayer>& scenery, float x, float z);
std::string TaskPlacesJson(const TaskPlaceLayout& layout);

}  // namespace contentgen
