#pragma once
// The roads of a map as splines for its scene: each road's centre line, a knot every few metres,
// at the height of the finished ground there, so the road the game carves at load follows the
// grade the map was made with.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "tools/contentgen/MapTerrain.h"

namespace contentgen {

// Knots of one road: the first and last points of its centre line and one at least every spacing
// metres between them, every 1.5 m within 5 m of a start point.
std::vector<eng::Vector3> RoadKnots(const MapTerrain& terrain, const std::vector<eng::Vector2>& road, float spacing = 8.0f);

// {"splines": [{"knots": [[x, y, z], ...]}, ...]}, one line per road, numbers to the centimetre.
std::string RoadsJson(const MapTerrain& terrain);

}  // namespace contentgen
