/*
 * Thins each road's centre line to spline knots at ground height and prints them as JSON.
 * RoadsJson calls RoadKnots with its default spacing for each road of the terrain, which must
 * already have its final heights.
 */
#include "tools/contentgen/MapRoads.h"

#include <algorithm>
#include <cstdio>

namespace contentgen {

// An empty road gives no knots and a single point gives one. Knots fall on existing points, never
// between them.
std::vector<eng::Vector3> RoadKnots(const MapTerrain& terrain, const std::vector<eng::Vector2>& road, float spacing) {
    std::vector<eng::Vector3> out;
    if (road.empty()) return out;
    auto knot = [&](const eng::Vector2& p) { out.emplace_back(p.x, terrain.HeightAt(p.x, p.y), p.y); };
    // Close knots on the start points' levelled pads, so the road carved along the spline stays as
    // level as the pad where a vehicle is put.
    auto onPad = [&](const eng::Vector2& p) {
        // Distance is measured in plan, from x and z, so height plays no part.
        for (const StartPoint& s : terrain.starts)
            if (glm::length(p - eng::Vector2(s.position.x, s.position.z)) < 5.0f) return true;
        return false;
    };
    knot(road.front());
    float run = 0.0f;
    for (size_t i = 1; i + 1 < road.size(); ++i) {
        run += glm::length(road[i] - road[i - 1]);
        // The run is measured along the road since the last knot. With points 3 m apart and a
        // spacing of 8, the knot comes at 9 m.
        if (run >= (onPad(road[i]) ? std::min(spacing, 1.5f) : spacing)) {
            knot(road[i]);
            run = 0.0f;
        }
    }
    // The end is kept however short the last run is.
    if (road.size() > 1) knot(road.back());
    return out;
}

std::string RoadsJson(const MapTerrain& terrain) {
    std::string out = "{\"splines\": [\n";
    char buf[96];
    for (size_t r = 0; r < terrain.roads.size(); ++r) {
        out += "{\"knots\": [";
        const std::vector<eng::Vector3> knots = RoadKnots(terrain, terrain.roads[r]);
        for (size_t k = 0; k < knots.size(); ++k) {
            std::snprintf(buf, sizeof buf, "%s[%.2f, %.2f, %.2f]", k ? ", " : "", static_cast<double>(knots[k].x),
                          static_cast<double>(knots[k].y), static_cast<double>(knots[k].z));
            out += buf;
        }
        out += r + 1 < terrain.roads.size() ? "]},\n" : "]}\n";
    }
    out += "]}\n";
    return out;
}

}  // namespace contentgen
