// The maps' roads: the roads file the content tool writes from the roads it laid, and the map
// scenes carving them at load, before the ground around the start point is first read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/GameTestTypes.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SplineContainer.h"
#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/MapRoads.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::Vector3;

namespace {

// At the centimetre the file keeps: a knot's height against the ground at its rounded place, on a
// coarse map whose slopes are steep between samples.
TEST(MapRoadsFile, HoldsEveryRoadTheMapLaidAtItsGroundsHeight) {
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        const contentgen::MapTerrain terrain = contentgen::BuildTerrain(map.kind, map.seed, 129);
        std::vector<eng::Spline> read;
        std::string why;
        ASSERT_TRUE(eng::SplineContainer::ReadSplines(contentgen::RoadsJson(terrain), read, why)) << map.name << ": " << why;
        ASSERT_EQ(read.size(), terrain.roads.size()) << map.name;
        for (size_t r = 0; r < read.size(); ++r) {
            const auto& road = terrain.roads[r];
            const auto& knots = read[r].knots;
            ASSERT_GE(knots.size(), 2u);
            EXPECT_NEAR(knots.front().x, road.front().x, 0.01f);
            EXPECT_NEAR(knots.front().z, road.front().y, 0.01f);
            EXPECT_NEAR(knots.back().x, road.back().x, 0.01f);
            EXPECT_NEAR(knots.back().z, road.back().y, 0.01f);
            for (size_t k = 0; k < knots.size(); ++k) {
                EXPECT_NEAR(knots[k].y, terrain.HeightAt(knots[k].x, knots[k].z), 0.03f) << map.name << " " << r << " " << k;
                if (k > 0) {
                    EXPECT_LE(glm::length(knots[k] - knots[k - 1]), 8.0f + 2.0f * terrain.cell() + 1.0f);
                }
            }
        }
    }
}

class MapRoadsScene : public ::testing::TestWithParam<std::string> {};

TEST_P(MapRoadsScene, RoadsAreCarvedAtLoadAndTheGroundReadsThem) {
    test::RegisterTypesThroughGarage();
    const std::string name = GetParam();
    eng::Documents::RegisterScene(name, "Scenes/" + name + ".json");
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::LoadScene(name));
    runtime.RunFor(0.1);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.text;
    TerrainManager* terrain = TerrainManager::instance.Get();
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->HeightSide(), 2049);
    eng::GameObject* roads = eng::GameObject::Find("Roads");
    ASSERT_NE(roads, nullptr);
    const auto all = roads->FindComponentsBelow<RoadMesh>();
    ASSERT_GE(all.size(), 2u);
    // The baking camera looks down from the terrain's top and draws nothing to the screen.
    eng::Camera* baking = all.front()->CameraBacking.Get();
    ASSERT_NE(baking, nullptr);
    EXPECT_FALSE(baking->IsEnabled());
    EXPECT_FLOAT_EQ(baking->transform()->position().y, static_cast<float>(terrain->terrainHeight));
    EXPECT_NE(eng::Camera::Primary(), baking);
    const auto& heights = terrain->Heights();
    auto bilinear = [&](float x, float z) {
        const int ix = std::clamp(static_cast<int>(std::floor(x)), 0, 2047), iz = std::clamp(static_cast<int>(std::floor(z)), 0, 2047);
        const float fx = x - ix, fz = z - iz;
        auto at = [&](int a, int b) { return heights[static_cast<size_t>(b) * 2049 + a] * 512.0f; };
        return (at(ix, iz) * (1 - fx) + at(ix + 1, iz) * fx) * (1 - fz) + (at(ix, iz + 1) * (1 - fx) + at(ix + 1, iz + 1) * fx) * fz;
    };
    // The last road carved wins where roads meet; away from the others each lies at its height, to
    // the 16-bit step of a 512 m map (8 mm) and what bilinear reading loses on steep bends.
    for (RoadMesh* road : all) {
        EXPECT_GT(road->CarvedSamples(), 0u) << road->gameObject->name;
        ASSERT_TRUE(road->Road()) << road->gameObject->name;
        const eng::Spline& spline = *road->gameObject->FindComponent<eng::SplineContainer>()->Main();
        int near = 0, checked = 0;
        for (int i = 2; i < road->Steps() - 2; i += 5) {
            const Vector3 p = spline.EvaluatePosition(static_cast<float>(i) / road->Steps());
            bool crossed = false;
            for (RoadMesh* other : all) {
                if (other == road) continue;
                const eng::Spline& o = *other->gameObject->FindComponent<eng::SplineContainer>()->Main();
                for (int j = 0; j < other->Steps() && !crossed; j += 2)
                    crossed = glm::length(o.EvaluatePosition(static_cast<float>(j) / other->Steps()) - p) < 14.0f;
            }
            if (crossed) continue;
            ++checked;
            const float off = std::fabs(bilinear(p.x, p.z) - p.y);
            if (off < 0.03f) ++near;
            else ADD_FAILURE() << road->gameObject->name << " sample " << i << " of " << road->Steps() << " off by " << off;
        }
        EXPECT_GT(checked, 100) << road->gameObject->name;
        EXPECT_EQ(near, checked) << road->gameObject->name;
    }
    // The tiles placed around the start point show the carved ground.
    int compared = 0;
    for (const auto& tile : terrain->groundTiles.value) {
        const Vector3 origin = tile.meshRenderer->transform()->position();
        for (size_t k = 0; k < tile.meshFilter->vertices.size(); k += 97) {
            const Vector3 v = tile.meshFilter->vertices[k] + origin;
            const int x = static_cast<int>(std::lround(v.x)), z = static_cast<int>(std::lround(v.z));
            if (x < 0 || z < 0 || x > 2048 || z > 2048) continue;
            EXPECT_NEAR(v.y, heights[static_cast<size_t>(z) * 2049 + x] * 512.0f, 1e-3f);
            ++compared;
        }
    }
    EXPECT_GT(compared, 500);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapRoadsScene, ::testing::Values("Valley", "Quarry"));

}  // namespace
