// The ground tiles around the vehicle: when the centre moves, what the tiles and the collider read
// from the height map, and the edges of the map.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/settings/TerrainQualityManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/InstanceDrawer.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr int kSide = 1025;  // samples of the test map, over the default 1024 m

// A height map where every sample has its own value: a wrong index reads a wrong height.
std::vector<float> DistinctHeights() {
    std::vector<float> v(static_cast<size_t>(kSide) * kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) v[static_cast<size_t>(z) * kSide + x] = (x + 2.0f * z) / (3.0f * kSide);
    return v;
}

class TerrainManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameObject* go = eng::GameObject::Create("Terrain");
        terrain = go->AttachComponent<TerrainManager>();
        heights = DistinctHeights();
        terrain->SetHeights(heights, kSide);
        runtime.Step();  // starts it: tiles and collider made
    }

    // The stored height under a world point as the map defines it, read independently: the sample
    // of floor(p / size × N), clamped to the map.
    float Expected(float x, float z) const {
        auto index = [](float p) { return std::clamp(static_cast<int>(std::floor(p / 1024.0f * kSide)), 0, kSide - 1); };
        return heights[static_cast<size_t>(index(x)) + static_cast<size_t>(kSide) * index(z)] * 2048.0f;
    }

    // Every tile vertex against the map; the number of vertices that differ.
    int TileMismatches() const {
        int wrong = 0;
        for (const auto& tile : terrain->groundTiles.value) {
            const Vector3 origin = tile.meshRenderer->transform()->position();
            for (const Vector3& v : tile.meshFilter->vertices)
                if (std::fabs(v.y - Expected(origin.x + v.x, origin.z + v.z)) > 1e-3f) ++wrong;
        }
        return wrong;
    }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    TerrainManager* terrain = nullptr;
    std::vector<float> heights;
};

TEST_F(TerrainManagerTest, MakesTheTilesAndTheColliderWhenStarted) {
    ASSERT_EQ(terrain->groundTiles.value.size(), 25u);
    EXPECT_EQ(terrain->groundTiles.value.front().meshFilter->vertices.size(), 65u * 65u);
    EXPECT_EQ(terrain->groundTiles.value.front().meshRenderer->gameObject->name, "GroundTile_x0_y0");
    EXPECT_EQ(terrain->groundTiles.value.back().meshRenderer->transform()->localPosition(), Vector3(96, 0, 96));
    EXPECT_FALSE(terrain->groundTiles.value.front().meshRenderer->castShadows);
    ASSERT_TRUE(terrain->groundColliderShape.value);
    EXPECT_EQ(terrain->groundColliderShape.value->terrainData->samplesX, 33);
    // Flat until the centre first moves.
    for (const auto& tile : terrain->groundTiles.value)
        for (const Vector3& v : tile.meshFilter->vertices) ASSERT_EQ(v.y, 0.0f);
}

TEST_F(TerrainManagerTest, RecentresByTheBlockRule) {
    struct Case {
        int fromX, fromZ;
        Vector3 at;
        bool moves;
        int toX, toZ;
    };
    const Case cases[] = {
        {1, 0, {24, 0, 8}, false, 1, 0},    // 8 m from the centre on both axes: inside 8.8
        {1, 0, {25, 0, 8}, true, 2, 1},     // 25 / 16 = 1.5625 rounds to 2; z clamps to block 1
        {1, 1, {40, 0, 16}, true, 2, 1},    // 40 / 16 = 2.5: halves go to the even integer
        {1, 1, {56, 0, 16}, true, 4, 1},    // 3.5 goes up to 4
        {10, 10, {168.8f, 0, 151.2f}, false, 10, 10},  // bounds included
        {10, 10, {160, 0, 300}, true, 10, 19},
    };
    for (const Case& c : cases) {
        terrain->ground_index_x = c.fromX;
        terrain->ground_index_z = c.fromZ;
        EXPECT_EQ(terrain->Follow(c.at), c.moves) << c.at.x << "," << c.at.z;
        EXPECT_EQ(terrain->ground_index_x, c.toX) << c.at.x;
        EXPECT_EQ(terrain->ground_index_z, c.toZ) << c.at.z;
    }
}

TEST_F(TerrainManagerTest, RecentresAtMostOncePerBlockCrossed) {
    terrain->Follow(Vector3(100, 0, 500));
    const int before = terrain->RecentreCount();
    int lastX = terrain->ground_index_x;
    for (float x = 100.0f; x <= 420.0f; x += 0.05f) {
        terrain->Follow(Vector3(x, 0, 500.0f + 3.0f * std::sin(x)));
        EXPECT_LE(std::abs(terrain->ground_index_x - lastX), 1);
        lastX = terrain->ground_index_x;
    }
    // 320 m is 20 blocks.
    EXPECT_LE(terrain->RecentreCount() - before, 20);
    EXPECT_GE(terrain->RecentreCount() - before, 19);
}

TEST_F(TerrainManagerTest, AVehicleParkedNearTheEdgeRecentresOnce) {
    // The centre cannot go below block 1 (16 m): at x = 3 the vehicle stays outside its square.
    for (int step = 0; step < 100; ++step) terrain->Follow(Vector3(3, 0, 500));
    EXPECT_EQ(terrain->ground_index_x, 1);
    EXPECT_EQ(terrain->RecentreCount(), 1);
}

TEST_F(TerrainManagerTest, TileHeightsAreTheHeightMapsUnderEachVertex) {
    terrain->Follow(Vector3(500.3f, 0, 700.7f));
    ASSERT_EQ(terrain->RecentreCount(), 1);
    EXPECT_EQ(terrain->Centre(), Vector3(496, 0, 704));
    EXPECT_EQ(TileMismatches(), 0);
    terrain->Follow(Vector3(530.0f, 0, 650.0f));
    EXPECT_EQ(TileMismatches(), 0);
}

TEST_F(TerrainManagerTest, SamplingStaysInsideTheMapAtItsEdges) {
    // The tiles reach 160 m past centres one block from each edge: far outside the map. Inside it
    // they read the map; beyond it, the surround, which starts from the map's edge.
    const MapSurround& surround = terrain->Surround();
    EXPECT_EQ(surround.size, 1024.0f);
    auto ground = [&](float x, float z) {
        return x >= 0 && z >= 0 && x <= 1024 && z <= 1024 ? Expected(x, z)
                                                           : surround.HeightAt(x, z, [&](float a, float b) { return Expected(a, b); });
    };
    for (const Vector3 at : {Vector3(12, 0, 12), Vector3(1020, 0, 1020), Vector3(12, 0, 1020)}) {
        terrain->Follow(at);
        int wrong = 0, beyond = 0, heldAtTheEdge = 0;
        for (const auto& tile : terrain->groundTiles.value) {
            const Vector3 origin = tile.meshRenderer->transform()->position();
            for (const Vector3& v : tile.meshFilter->vertices) {
                const float x = origin.x + v.x, z = origin.z + v.z;
                if (std::fabs(v.y - ground(x, z)) > 1e-3f) ++wrong;
                if (surround.Beyond(x, z) > 40.0f) {
                    ++beyond;
                    if (std::fabs(v.y - Expected(x, z)) < 1e-3f) ++heldAtTheEdge;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << at.x << "," << at.z;
        EXPECT_GT(beyond, 1000) << at.x << "," << at.z;
        // Not the edge's last heights drawn out.
        EXPECT_LT(heldAtTheEdge, beyond / 100) << at.x << "," << at.z;
    }
    // Beyond the corner the edge sample holds.
    EXPECT_FLOAT_EQ(terrain->SampleHeight(-50.0f, -50.0f), heights.front() * 2048.0f);
    EXPECT_FLOAT_EQ(terrain->SampleHeight(1024.0f, 1024.0f), heights.back() * 2048.0f);
    EXPECT_FLOAT_EQ(terrain->SampleHeight(5000.0f, -1.0f), heights[kSide - 1] * 2048.0f);
}

TEST_F(TerrainManagerTest, TheColliderFollowsTheCentreWithTheMapsHeights) {
    // The ground follows the player's vehicle, the one the spawner holds.
    eng::GameObject* vehicle = eng::GameObject::Create("Vehicle");
    vehicle->transform()->SetPosition(Vector3(300, 0, 300));
    auto* spawner = eng::GameObject::Create("Spawner")->AttachComponent<VehicleSpawner>();
    spawner->vehicle = vehicle->AttachComponent<VehicleMain>();
    runtime.Step(0.1);
    EXPECT_EQ(terrain->Centre(), Vector3(304, 0, 304));
    EXPECT_EQ(terrain->groundPos_control.value->transform()->position(), Vector3(300, 0, 300));
    eng::RayHit hit;
    for (const Vector3 p : {Vector3(300, 0, 300), Vector3(290, 0, 315), Vector3(319, 0, 289)}) {
        ASSERT_TRUE(eng::Physics::CastRay(p + Vector3(0, 3000, 0), Vector3(0, -1, 0), hit)) << p.x;
        EXPECT_NEAR(hit.point.y, Expected(p.x, p.z), 1e-2f) << p.x << "," << p.z;
    }
    vehicle->transform()->SetPosition(Vector3(600, 0, 640));
    runtime.Step(0.1);
    EXPECT_FALSE(eng::Physics::CastRay(Vector3(300, 3000, 300), Vector3(0, -1, 0), hit));
    ASSERT_TRUE(eng::Physics::CastRay(Vector3(600, 3000, 640), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, Expected(600, 640), 1e-2f);
}

// What lies on the ground (the mud's sheets) follows the surface the tiles near the vehicle draw: at
// every point of every triangle of the tile under it, the drawn height is the triangle's own.
TEST_F(TerrainManagerTest, TheGroundHeightIsTheSurfaceTheTilesDraw) {
    // Heights that bend in every square, so that the two ways of splitting one differ.
    std::vector<float> rough(static_cast<size_t>(kSide) * kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) rough[static_cast<size_t>(z) * kSide + x] = ((x * 7 + z * 13) % 10) / 4000.0f;
    terrain->SetHeights(rough, kSide);
    terrain->Follow(Vector3(500, 0, 500));
    const auto& tile = terrain->groundTiles.value[2 * 5 + 2];
    ASSERT_EQ(tile.level, 0);
    const Vector3 origin = tile.meshRenderer->transform()->position();
    const std::vector<Vector3>& v = tile.meshFilter->vertices;
    const std::vector<uint32_t>& index = tile.meshFilter->indices;
    ASSERT_GT(index.size(), 6u);
    int wrong = 0;
    // Inside each triangle, near each corner and at its middle: the weights of the three corners.
    const float weights[][3] = {{1.0f / 3, 1.0f / 3, 1.0f / 3}, {0.8f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.1f}, {0.1f, 0.1f, 0.8f}};
    for (size_t t = 0; t + 2 < index.size(); t += 3)
        for (const auto& w : weights) {
            const Vector3 p = origin + w[0] * v[index[t]] + w[1] * v[index[t + 1]] + w[2] * v[index[t + 2]];
            if (std::fabs(terrain->GroundHeight(p.x, p.z) - p.y) > 1e-2f) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // At whole metres it is the stored sample.
    EXPECT_FLOAT_EQ(terrain->GroundHeight(480.0f, 510.0f), terrain->SampleHeight(480.0f, 510.0f));
    EXPECT_NE(terrain->GroundHeight(480.0f, 510.0f), terrain->GroundHeight(481.0f, 510.0f));
}

TEST_F(TerrainManagerTest, APositionThatIsNotANumberMovesNothing) {
    terrain->Follow(Vector3(500, 0, 500));
    EXPECT_FALSE(terrain->Follow(Vector3(std::nanf(""), 0, 500)));
    EXPECT_TRUE(terrain->Follow(Vector3(1e30f, 0, -1e30f)));
    EXPECT_EQ(terrain->ground_index_x, 63);
    EXPECT_EQ(terrain->ground_index_z, 1);
    EXPECT_EQ(terrain->SampleHeight(std::nanf(""), 1e30f), heights[static_cast<size_t>(kSide) * (kSide - 1)] * 2048.0f);
}

TEST_F(TerrainManagerTest, WithoutAVehicleTheCentreStays) {
    runtime.RunFor(1.0);
    EXPECT_EQ(terrain->RecentreCount(), 0);
    EXPECT_EQ(terrain->Centre(), Vector3(0.0f));
}

TEST_F(TerrainManagerTest, TheQualityManagersValuesReachTheTilesAndTheScenery) {
    eng::GameObject* sceneryObject = eng::GameObject::Create("Scenery");
    auto* scenery = sceneryObject->AttachComponent<eng::InstanceDrawer>();
    terrain->scenery = {scenery};
    auto* quality = terrain->gameObject->AttachComponent<TerrainQualityManager>();
    quality->terrain = terrain;
    quality->SetBaseMapDistance(80.0f);
    quality->SetDetailDensity(0.4f);
    quality->SetPixelError(10.0f);
    for (const auto& tile : terrain->groundTiles.value)
        EXPECT_EQ(tile.meshRenderer->material()->GetFloat("_BaseMapDistance"), 80.0f);
    EXPECT_FLOAT_EQ(scenery->density, 0.4f);
    EXPECT_FLOAT_EQ(scenery->distanceScale, 0.4f);
    EXPECT_FLOAT_EQ(scenery->lodScale, 0.5f);
}

TEST(TerrainManagerFiles, AMissingHeightMapLeavesTheGroundFlat) {
    eng::HeadlessRuntime runtime;
    eng::LogCapture log;
    eng::GameObject* go = eng::GameObject::Create("Terrain");
    go->SetActivation(false);
    auto* terrain = go->AttachComponent<TerrainManager>();
    terrain->heightmap.path = "Maps/Nowhere/heightmap.png";
    go->SetActivation(true);
    runtime.Step();
    EXPECT_FALSE(terrain->HasHeights());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "Maps/Nowhere/heightmap.png"));
    terrain->Follow(Vector3(500, 0, 500));
    EXPECT_EQ(terrain->SampleHeight(500, 500), 0.0f);
}

}  // namespace
