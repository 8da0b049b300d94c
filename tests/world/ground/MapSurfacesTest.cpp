// The map scenes' ground as the wheels meet it: road along every road, rock on the steep faces,
// and the splat map's other surfaces over the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tests/support/GameTestTypes.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SplineContainer.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::GroundSurface;

namespace {

// The parameter is the map's name, which serves both as the scene's name and as its file name
// under Scenes.
class MapSurfaces : public ::testing::TestWithParam<std::string> {};

TEST_P(MapSurfaces, RoadsAreRoadSteepFacesRockAndTheRestTheSplatMapsSurfaces) {
    test::RegisterTypesThroughGarage();
    const std::string name = GetParam();
    eng::Documents::RegisterScene(name, "Scenes/" + name + ".json");
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    ASSERT_TRUE(eng::SceneManager::LoadScene(name));
    runtime.RunFor(0.1);
    TerrainManager* terrain = TerrainManager::instance.Get();
    ASSERT_NE(terrain, nullptr);
    // The wheels' view of the ground goes through the current surface map, so the points read from
    // the terrain below count only if it is that map.
    ASSERT_EQ(eng::GroundSurfaceMap::Current(), terrain);

    eng::GameObject* roads = eng::GameObject::Find("Roads");
    ASSERT_NE(roads, nullptr);
    for (RoadMesh* road : roads->FindComponentsBelow<RoadMesh>()) {
        const eng::Spline& spline = *road->gameObject->FindComponent<eng::SplineContainer>()->Main();
        // Sampling each seventh step keeps the walk short. The cast keeps the fraction from being
        // cut to 0 by whole-number division; with 100 steps the last point read is 98, at 0.98 of
        // the spline.
        for (int i = 0; i <= road->Steps(); i += 7) {
            const eng::Vector3 p = spline.EvaluatePosition(static_cast<float>(i) / road->Steps());
            ASSERT_EQ(terrain->SurfaceAtPoint(p.x, p.z), GroundSurface::Road) << road->gameObject->name << " at " << i;
        }
    }

    std::map<GroundSurface, int> seen;
    int steep = 0, steepRock = 0;
    const float size = static_cast<float>(terrain->terrainSize);
    // The margin keeps the slope's samples, 2 to either side, inside the terrain. At a size of
    // 2048 each axis runs from 24 to 2008, 125 points.
    for (float z = 24.0f; z < size - 24.0f; z += 16.0f)
        for (float x = 24.0f; x < size - 24.0f; x += 16.0f) {
            const auto s = terrain->SurfaceAtPoint(x, z);
            ASSERT_TRUE(s) << x << "," << z;
            ++seen[*s];
            // Central differences over a span of 4: a rise of 4 along one axis is a slope of 1,
            // exactly 45 degrees and not yet steep, while 0.8 on both axes combines to about 1.13,
            // or 48.5 degrees, and is.
            const float dx = (terrain->GroundHeight(x + 2.0f, z) - terrain->GroundHeight(x - 2.0f, z)) / 4.0f;
            const float dz = (terrain->GroundHeight(x, z + 2.0f) - terrain->GroundHeight(x, z - 2.0f)) / 4.0f;
            if (std::atan(std::hypot(dx, dz)) > 45.0f * 3.14159265f / 180.0f) {
                ++steep;
                steepRock += *s == GroundSurface::Rock;
            }
        }
    // Looking up a surface that was not met inserts a count of 0, so it fails here.
    for (GroundSurface s : {GroundSurface::Grass, GroundSurface::Dirt, GroundSurface::Rock, GroundSurface::Gravel,
                            GroundSurface::Sand, GroundSurface::Road})
        EXPECT_GT(seen[s], 0) << name << " has no " << eng::SurfaceName(s);
    // Enough steep points must exist for the share below to mean something. It is compared in
    // whole numbers: of 100 steep points, 76 rock pass (304 > 300) and 75 do not.
    ASSERT_GT(steep, 20) << name;
    // Roads carved after the splat map was made cut some faces steep; the quarry lays gravel on
    // its benches.
    EXPECT_GT(steepRock * 4, steep * 3) << name << ": " << steepRock << " of " << steep << " steep points are rock";
}

INSTANTIATE_TEST_SUITE_P(Maps, MapSurfaces, ::testing::Values("Valley", "Quarry"));

}  // namespace
