#pragma once
// The map scenes' scenery: tree and rock models (two levels of detail each, nodes "LOD0" and
// "LOD1"), where they stand on each map, and the layout the scene documents are made from.
#include <string>
#include <vector>

#include "platform/render/ModelWriter.h"
#include "tools/contentgen/MapTerrain.h"

namespace contentgen {

struct SceneryModel {
    std::string file;  // under Models/Scenery/
    eng::ModelDesc model;
};

std::vector<SceneryModel> SceneryModels();

struct SceneryLayer {
    std::string model;            // content path of the .glb
    std::vector<float> instances; // x, y, z, yaw (degrees), scale for each
};

// Trees by forest cover, slope, height and distance from roads and water; rocks on steep ground.
std::vector<SceneryLayer> PlaceScenery(const MapTerrain& terrain);

// {"layers": [{"model": ..., "instances": [...]}]}, numbers to the centimetre.
std::string SceneryJson(const std::vector<SceneryLayer>& layers);

// Start points, water and mud of the map, for its scene document.
std::string LayoutJson(const MapTerrain& terrain);
// A number of a map file, to the centimetre.
void AppendNumber(std::string& out, float v);
// A point of a map file: "[x, y, z]", each to the centimetre.
void AppendPoint(std::string& out, const eng::Vector3& p);
// Named poses, `between` apart: {"name": ..., "position": [x, y, z], ...} with the turn as the map's
// layout keeps it ("yaw": degrees) or as a scene's object does ("rotation": [0, degrees, 0]).
enum class PoseTurn { Yaw, SceneRotation };
void AppendPoses(std::string& out, const std::vector<StartPoint>& poses, const char* between, PoseTurn turn);

}  // namespace contentgen
