#pragma once
// The timed trails of a map: one along its roads from the free-roam start, one off them through a
// mud patch and up the hillside beyond it. Each is a start point and a chain of 8 to 20
// checkpoints, each in sight of the one before, written as the course template a trail names: the
// start point, then one place per checkpoint.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "tools/contentgen/MapTerrain.h"

namespace contentgen {

struct TrailCourse {
    std::string file;  // under the map's folder
    eng::Vector3 start;
    float startYaw = 0.0f;  // degrees about y, looking at the first checkpoint
    std::vector<eng::Vector3> checkpoints;  // on the ground
};

constexpr int kTrailMinCheckpoints = 8;
constexpr int kTrailMaxCheckpoints = 20;
// The steepest ground the off-road course climbs over, degrees.
constexpr float kTrailMaxSlope = 22.0f;
// The steepest climb along the off-road course's line, degrees: as steep as the roads are made.
constexpr float kTrailMaxGrade = 17.0f;
// How much higher the off-road course ends than its first checkpoint, metres.
constexpr float kTrailMinClimb = 10.0f;

// The road course first, then the off-road one.
std::vector<TrailCourse> PlanTrails(const MapTerrain& terrain);
// Whether a driver 2 m above the ground at `from` sees a checkpoint at `to` over the ground between.
bool InSight(const MapTerrain& terrain, const eng::Vector3& from, const eng::Vector3& to);
std::string TrailCourseJson(const TrailCourse& course);

}  // namespace contentgen
