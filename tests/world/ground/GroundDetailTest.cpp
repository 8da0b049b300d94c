// The tiles' levels of detail: which tiles are drawn how finely as the vehicle moves, that every
// vertex of a coarse tile is still a sample of the map, that the skirts span every seam, and that
// the far ground's edge runs where the tiles draw theirs.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/world/ground/GroundRig.h"
#include "world/ground/FarGroundRing.h"
#include "world/ground/GroundDetail.h"

using namespace offroad;
using eng::Vector3;
namespace gd = offroad::ground_detail;

namespace {

TEST(GroundDetail, LevelsByDistanceFromTheVehicle) {
    struct Case {
        float distance;
        int level;
    };
    for (const Case c : {Case{0.0f, 0}, {47.9f, 0}, {48.0f, 1}, {99.9f, 1}, {100.0f, 2}, {1e6f, 2}})
        EXPECT_EQ(gd::LevelAt(c.distance), c.level) << c.distance;
    // Drawn at a level, a tile keeps it until the distance is 2 m past the threshold.
    struct Kept {
        float distance;
        int current, level;
    };
    for (const Kept k : {Kept{99.0f, 2, 2}, {97.9f, 2, 1}, {101.0f, 1, 1}, {102.0f, 1, 2}, {47.0f, 1, 1}, {45.9f, 1, 0},
                         {49.5f, 0, 0}, {50.0f, 0, 1}, {30.0f, 2, 0}, {150.0f, 0, 2}})
        EXPECT_EQ(gd::LevelAt(k.distance, k.current), k.level) << k.distance << " at level " << k.current;
    EXPECT_EQ(gd::DistanceToSquare({10, 10}, {0, 0}, 64), 0.0f);
    EXPECT_EQ(gd::DistanceToSquare({-3, 70}, {0, 0}, 64), std::hypot(3.0f, 6.0f));
    EXPECT_EQ(gd::DistanceToSquare({100, 20}, {0, 0}, 64), 36.0f);
}

TEST(GroundDetail, AnEdgeRunsStraightBetweenItsVertices) {
    auto sample = [](int t) { return static_cast<float>(t * t); };
    struct Case {
        int t, step;
        float height;
    };
    for (const Case c : {Case{5, 1, 25.0f}, {4, 4, 16.0f}, {5, 4, 16.0f + (64.0f - 16.0f) / 4.0f}, {6, 2, 36.0f},
                         {63, 4, 60.0f * 60.0f + (4096.0f - 3600.0f) * 0.75f}, {64, 4, 4096.0f}})
        EXPECT_FLOAT_EQ(gd::EdgeHeight(sample, c.t, c.step), c.height) << c.t << " every " << c.step;
}

class GroundDetailTiles : public ::testing::Test {
protected:
    test::GroundRig rig{false};
    TerrainManager* terrain = rig.terrain;

    // Vertices of the tiles that are not the map's sample under them.
    int OffSample() const {
        int wrong = 0;
        for (const auto& tile : terrain->groundTiles.value) {
            const Vector3 origin = tile.meshRenderer->transform()->position();
            for (const Vector3& v : tile.meshFilter->vertices) {
                const int x = static_cast<int>(std::lround(origin.x + v.x)), z = static_cast<int>(std::lround(origin.z + v.z));
                if (std::fabs(v.y - test::RoughHills(x, z)) > 1e-2f) ++wrong;
            }
        }
        return wrong;
    }
};

TEST_F(GroundDetailTiles, TheTilesAroundTheVehicleKeepAVertexAMetreAndTheOuterOnesFewer) {
    terrain->Follow(Vector3(512, 0, 512));
    ASSERT_EQ(terrain->Centre(), Vector3(512, 0, 512));
    std::set<int> seen;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const auto& tile = terrain->groundTiles.value[static_cast<size_t>(i) * 5 + j];
            const int level = terrain->TileLevels()[i][j];
            EXPECT_EQ(tile.level, level);
            seen.insert(level);
            if (std::abs(i - 2) <= 1 && std::abs(j - 2) <= 1) {
                EXPECT_EQ(level, 0) << i << "," << j;
            }
            if (std::abs(i - 2) == 2 && std::abs(j - 2) == 2) {
                EXPECT_EQ(level, 2) << "corner " << i << "," << j;
            }
            const size_t side = 64 / gd::StepOf(level) + 1;
            EXPECT_EQ(tile.meshFilter->vertices.size(), side * side);
            EXPECT_EQ(tile.meshFilter->indices.size(), (side - 1) * (side - 1) * 6);
            EXPECT_EQ(tile.meshRenderer->mesh, tile.meshFilter);
        }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(OffSample(), 0);
}

TEST_F(GroundDetailTiles, LevelsChangeAsTheVehicleMovesInsideItsBlock) {
    terrain->Follow(Vector3(512, 0, 512));
    const int recentres = terrain->RecentreCount();
    // Tile (3, 0) spans x 32..96 and z -160..-96 from the centre.
    struct Case {
        float dx, dz;
        int level;
    };
    // At (0, 0) its nearest point is 101.2 m away: drawn finer, it stays so, being within 2 m of
    // the threshold.
    for (const Case c : {Case{0, 0, 2}, {8, -8, 1}, {-8, 8, 2}, {8, -8, 1}, {0, 0, 1}, {-8, 8, 2}}) {
        terrain->Follow(Vector3(512 + c.dx, 0, 512 + c.dz));
        EXPECT_EQ(terrain->TileLevels()[3][0], c.level) << c.dx << "," << c.dz;
        const auto& tile = terrain->groundTiles.value[3 * 5 + 0];
        const size_t side = 64 / gd::StepOf(c.level) + 1;
        EXPECT_EQ(tile.meshFilter->vertices.size(), side * side);
        EXPECT_EQ(OffSample(), 0) << c.dx << "," << c.dz;
    }
    EXPECT_EQ(terrain->RecentreCount(), recentres) << "the centre stayed where it was";
    // A recentring draws the tiles again at their levels from the new heights.
    terrain->Follow(Vector3(600, 0, 430));
    EXPECT_EQ(OffSample(), 0);
}

TEST_F(GroundDetailTiles, AVehicleRockingAtAThresholdRedrawsNothing) {
    // Tile (4, 2) spans x 96..160 from the centre: 100 m from a vehicle 4 m west of it.
    terrain->Follow(Vector3(506, 0, 512));
    ASSERT_EQ(terrain->TileLevels()[4][2], 2);
    const auto& tile = terrain->groundTiles.value[4 * 5 + 2];
    const auto skirts = terrain->groundSkirts.value->mesh->version();
    for (int step = 0; step < 50; ++step) {
        terrain->Follow(Vector3(step % 2 ? 508.5f : 507.5f, 0, 512));
        EXPECT_EQ(terrain->TileLevels()[4][2], 2) << step;
    }
    EXPECT_EQ(terrain->groundSkirts.value->mesh->version(), skirts) << "the skirts were not made again";
    terrain->Follow(Vector3(511, 0, 512));
    EXPECT_EQ(terrain->TileLevels()[4][2], 1);
    EXPECT_EQ(tile.meshFilter->vertices.size(), 33u * 33u);
    EXPECT_GT(terrain->groundSkirts.value->mesh->version(), skirts);
}

TEST_F(GroundDetailTiles, TheSkirtsSpanEverySeamFromItsHigherEdgeToBelowItsLower) {
    terrain->Follow(Vector3(512, 0, 512));
    const auto* skirts = terrain->groundSkirts.value.Get();
    ASSERT_TRUE(skirts && skirts->mesh);
    const auto& v = skirts->mesh->vertices;
    ASSERT_FALSE(v.empty());
    const Vector3 c = terrain->Centre();
    // Every seam between levels, at each vertex of its finer side: the drawn heights on both sides,
    // against the strip there.
    int seams = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (i + di > 4 || j + dj > 4 || terrain->TileLevels()[i][j] == terrain->TileLevels()[i + di][j + dj]) continue;
                ++seams;
                const int fine = gd::StepOf(std::min(terrain->TileLevels()[i][j], terrain->TileLevels()[i + di][j + dj]));
                for (int t = 0; t <= 64; t += fine) {
                    // The shared edge, and a point just inside each of the two tiles.
                    const float ex = c.x - 160.0f + static_cast<float>((i + di) * 64) + static_cast<float>(dj * t);
                    const float ez = c.z - 160.0f + static_cast<float>((j + dj) * 64) + static_cast<float>(di * t);
                    const float a = rig.Drawn(ex - 0.001f * di, ez - 0.001f * dj), b = rig.Drawn(ex + 0.001f * di, ez + 0.001f * dj);
                    // The strip's span at this point.
                    float top = -1e9f, bottom = 1e9f;
                    for (const Vector3& p : v)
                        if (std::fabs(p.x + c.x - ex) < 1e-3f && std::fabs(p.z + c.z - ez) < 1e-3f) {
                            top = std::max(top, p.y);
                            bottom = std::min(bottom, p.y);
                        }
                    ASSERT_GT(top, -1e9f) << "no strip at " << ex << "," << ez;
                    EXPECT_GE(top + 0.02f, std::max(a, b)) << ex << "," << ez;
                    EXPECT_LE(bottom, std::min(a, b) - 0.4f) << ex << "," << ez;
                }
            }
    EXPECT_GE(seams, 8);
}

TEST(GroundDetailFar, TheRingCoversAllButTheTilesSquareAndFacesUp) {
    struct Case {
        float side;
        int cells;
    };
    for (const Case c : {Case{4096, 128}, Case{1024, 128}, Case{2000, 100}}) {
        const FarGroundRing ring = FarGroundRing::Make(c.side, c.cells, 160.0f, 1.0f, "GroundFar");
        ASSERT_TRUE(ring.mesh);
        const auto& v = ring.mesh->vertices;
        const auto& idx = ring.mesh->indices;
        double area = 0.0;
        int down = 0, inside = 0;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const Vector3 a = v[idx[t]], b = v[idx[t + 1]], d = v[idx[t + 2]];
            const Vector3 n = glm::cross(b - a, d - a);
            if (n.y <= 0.0f) ++down;
            area += 0.5 * std::fabs(n.y);
            const Vector3 mid = (a + b + d) / 3.0f;
            if (std::fabs(mid.x) < 160.0f && std::fabs(mid.z) < 160.0f) ++inside;
        }
        EXPECT_EQ(down, 0) << c.side;
        EXPECT_EQ(inside, 0) << c.side;
        EXPECT_NEAR(area, double(c.side) * c.side - 320.0 * 320.0, 1.0) << c.side;
        // The loop: a vertex every metre round the square, each keeping its own height.
        EXPECT_EQ(ring.loop.size(), 4u * 320u);
        for (uint32_t k : ring.loop) {
            EXPECT_EQ(std::max(std::fabs(v[k].x), std::fabs(v[k].z)), 160.0f);
            EXPECT_EQ(ring.mesh->normals[k].x, 1.0f);
        }
    }
}

TEST(GroundDetailFar, AFarGroundNoLargerThanTheTilesHasNoRing) {
    for (const float side : {320.0f, 256.0f, 0.0f}) EXPECT_FALSE(FarGroundRing::Make(side, 128, 160.0f, 1.0f, "GroundFar").mesh) << side;
    EXPECT_FALSE(FarGroundRing::Make(4096.0f, 128, 160.0f, 0.0f, "GroundFar").mesh) << "no step along the loop";
}

TEST(GroundDetailFar, TheFarGroundsEdgeIsTheTilesEdgeAtEveryLevel) {
    test::GroundRig rig(true);
    ASSERT_TRUE(rig.far->mesh);
    const std::vector<uint32_t> loop = [&] {
        std::vector<uint32_t> k;
        for (size_t i = 0; i < rig.far->mesh->vertices.size(); ++i)
            if (rig.far->mesh->normals[i].x > 0.5f) k.push_back(static_cast<uint32_t>(i));
        return k;
    }();
    ASSERT_EQ(loop.size(), 4u * 320u);
    for (const Vector3 at : {Vector3(512, 0, 512), Vector3(520, 0, 504), Vector3(300, 0, 700)}) {
        rig.terrain->Follow(at);
        const Vector3 c = rig.terrain->Centre();
        int wrong = 0;
        for (uint32_t k : loop) {
            const Vector3 p = rig.far->mesh->vertices[k];
            // Just inside the square, where the tile's own triangles are.
            const float x = c.x + p.x - 0.001f * (p.x > 0 ? 1.0f : p.x < 0 ? -1.0f : 0.0f);
            const float z = c.z + p.z - 0.001f * (p.z > 0 ? 1.0f : p.z < 0 ? -1.0f : 0.0f);
            if (std::fabs(p.y - rig.Drawn(x, z)) > 0.02f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << at.x << "," << at.z;
    }
}

}  // namespace
