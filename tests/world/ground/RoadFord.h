#pragma once
// Where a map scene's road runs under its water's surface: the road's spline a point about every
// 0.6 m, and the first and last of them whose ground lies below the level (none: -1).
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Spline.h"
#include "world/ground/TerrainManager.h"

namespace offroad::test {

struct RoadFord {
    std::vector<eng::Vector3> points;
    int first = -1, last = -1;
};

inline RoadFord FordOf(const eng::Spline& road, const TerrainManager& terrain, float level) {
    RoadFord ford;
    for (int i = 0; i <= 4000; ++i) ford.points.push_back(road.EvaluatePosition(static_cast<float>(i) / 4000.0f));
    for (int i = 0; i < static_cast<int>(ford.points.size()); ++i)
        if (terrain.SampleHeight(ford.points[i].x, ford.points[i].z) < level) {
            if (ford.first < 0) ford.first = i;
            ford.last = i;
        }
    return ford;
}

}  // namespace offroad::test
