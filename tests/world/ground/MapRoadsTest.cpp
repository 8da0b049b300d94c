// The maps' roads: the roads file the content tool writes from the roads it laid, and the map
// scenes carving them at load, before the ground around the start point is first read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/support/GameTestTypes.h"
#include "tests/world/ground/MapStandIn.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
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

// Every road of every map as the tool makes it, at full size, across its width: where water lies
// over it, it is a ford no deeper than kFordDepth, and a road meets water only where it crosses it.
TEST(MapRoadsFile, NoRoadRunsDeeperUnderWaterThanAFord) {
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        const contentgen::MapTerrain terrain = contentgen::BuildTerrain(map.kind, map.seed);
        for (size_t r = 0; r < terrain.roads.size(); ++r) {
            const auto& road = terrain.roads[r];
            float deepest = -1e9f, wet = 0.0f, wetRun = 0.0f, longestWetRun = 0.0f;
            for (size_t i = 1; i + 1 < road.size(); ++i) {
                const eng::Vector2 along = glm::normalize(road[i + 1] - road[i - 1]), across(-along.y, along.x);
                bool wetHere = false;
                for (float offset : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f}) {
                    const eng::Vector2 p = road[i] + across * offset;
                    for (const contentgen::WaterBody& w : terrain.water) {
                        if (p.x < w.minX || p.x > w.maxX || p.y < w.minZ || p.y > w.maxZ) continue;
                        const float depth = w.level - terrain.HeightAt(p.x, p.y);
                        deepest = std::max(deepest, depth);
                        wetHere = wetHere || depth > 0.0f;
                        if (depth > contentgen::kFordDepth + 0.01f)
                            ADD_FAILURE() << map.name << " road " << r << " is " << depth << " m under water at (" << p.x
                                          << ", " << p.y << ")";
                    }
                }
                const float step = glm::length(road[i] - road[i - 1]);
                wetRun = wetHere ? wetRun + step : 0.0f;
                wet += wetHere ? step : 0.0f;
                longestWetRun = std::max(longestWetRun, wetRun);
            }
            std::printf("%s road %zu: %.0f m through water, the longest ford %.0f m, at most %.2f m deep\n", map.name.c_str(), r,
                        wet, longestWetRun, std::max(0.0f, deepest));
            // A ford crosses a channel; it is not a stretch of road along one.
            EXPECT_LT(longestWetRun, 60.0f) << map.name << " road " << r;
        }
    }
}

class MapRoadsScene : public ::testing::TestWithParam<std::string> {};

// The road surfaces the scene lays, every vertex of them, stand above every water that puts the
// vehicle back: the top of the scene's water triggers.
TEST_P(MapRoadsScene, NoRoadSurfaceReachesTheWaterThatPutsTheVehicleBack) {
    const std::string name = GetParam();
    test::MapWithStandIn map(name);
    ASSERT_TRUE(map.Ready());
    struct Box {
        Vector3 min, max;
    };
    std::vector<Box> water;
    for (eng::GameObject* object : eng::GameObject::FindGameObjectsWithTag("water"))
        for (auto* box : object->FindComponents<eng::BoxCollider>()) {
            if (!box->isTrigger) continue;
            const Vector3 centre = object->transform()->LocalToWorldPoint(box->center);
            water.push_back({centre - box->size * 0.5f, centre + box->size * 0.5f});
        }
    ASSERT_FALSE(water.empty());
    eng::GameObject* roads = eng::GameObject::Find("Roads");
    ASSERT_NE(roads, nullptr);
    size_t walked = 0;
    for (RoadMesh* road : roads->FindComponentsBelow<RoadMesh>()) {
        float closest = 1e9f;
        for (const Vector3& v : road->RoadVertices()) {
            for (const Box& w : water) {
                if (v.x < w.min.x || v.x > w.max.x || v.z < w.min.z || v.z > w.max.z) continue;
                closest = std::min(closest, v.y - w.max.y);
                if (v.y < w.max.y + 0.05f)
                    ADD_FAILURE() << road->gameObject->name << " at (" << v.x << ", " << v.z << ") lies at " << v.y
                                  << ", the water that puts the vehicle back starts at " << w.max.y;
            }
            ++walked;
        }
        std::printf("%s %s: nearest the water's reset %.2f m above it\n", name.c_str(), road->gameObject->name.c_str(), closest);
    }
    EXPECT_GT(walked, 1000u);
}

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
        // Every 47th vertex: the outer tiles, drawn coarser, have fewer of them.
        for (size_t k = 0; k < tile.meshFilter->vertices.size(); k += 47) {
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
