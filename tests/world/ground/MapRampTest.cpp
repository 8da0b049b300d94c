// The way off the roads out of the Quarry's mud flats: a ramp up the basin wall from the far edge
// of the northernmost mud patch, level across its width, climbing no more steeply than the roads
// and high enough for the off-road trail, with no tree or rock on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/MapScenery.h"
#include "tools/contentgen/TrailCourses.h"

namespace {

const contentgen::MapEntry& Quarry() {
    for (const contentgen::MapEntry& m : contentgen::MapCatalogue())
        if (m.kind == contentgen::MapKind::QuarryHills) return m;
    return contentgen::MapCatalogue().front();
}

TEST(MapRamp, TheQuarryRampLeadsFromTheNorthernmostMudPatchUpNoSteeperThanTheRoads) {
    const contentgen::MapTerrain t = contentgen::BuildTerrain(Quarry().kind, Quarry().seed);
    ASSERT_EQ(t.ramps.size(), 1u);
    const contentgen::Ramp& r = t.ramps.front();
    const auto north = std::max_element(t.mud.begin(), t.mud.end(), [](auto& a, auto& b) { return a.z < b.z; });
    ASSERT_NE(north, t.mud.end());
    EXPECT_NEAR(std::hypot(r.x - north->x, r.z - north->z), north->radius, 1.0f) << "its foot is the patch's edge";
    EXPECT_GT(r.halfWidth, 3.0f + 2.0f) << "wider than the driver's line and a truck either side";

    const float most = std::tan(contentgen::kTrailMaxGrade * 3.14159265f / 180.0f);
    float steepest = 0.0f, leaning = 0.0f;
    for (float along = 0.0f; along + 2.0f <= r.length; along += 2.0f) {
        for (float across : {-r.halfWidth + 1.0f, 0.0f, r.halfWidth - 1.0f})
            steepest = std::max(steepest, std::fabs(t.HeightAt(r.x + across, r.z + along + 2.0f) - t.HeightAt(r.x + across, r.z + along)) / 2.0f);
        leaning = std::max(leaning, std::fabs(t.HeightAt(r.x + r.halfWidth - 1.0f, r.z + along) - t.HeightAt(r.x - r.halfWidth + 1.0f, r.z + along)));
    }
    EXPECT_LE(steepest, most);
    EXPECT_LT(leaning, 0.5f) << "m from one side to the other";
    EXPECT_GE(t.HeightAt(r.x, r.z + r.length) - t.HeightAt(r.x, r.z), contentgen::kTrailMinClimb);
}

TEST(MapRamp, NoTreeOrRockStandsOnTheRamp) {
    const contentgen::MapTerrain t = contentgen::BuildTerrain(Quarry().kind, Quarry().seed);
    ASSERT_FALSE(t.ramps.empty());
    size_t placed = 0;
    for (const contentgen::SceneryLayer& layer : contentgen::PlaceScenery(t))
        for (size_t i = 0; i + 4 < layer.instances.size(); i += 5) {
            ++placed;
            EXPECT_FALSE(t.OnRamp(layer.instances[i], layer.instances[i + 2], 0.0f))
                << layer.model << " at " << layer.instances[i] << ", " << layer.instances[i + 2];
        }
    EXPECT_GT(placed, 0u);
}

}  // namespace
