// Roads carved into the ground: the sample count, the two meshes, the heights along and beside the
// road, and the ground re-read once carved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SplineContainer.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr int kSide = 257;           // samples over 256 m: one a metre
constexpr float kSize = 256.0f;
constexpr float kHeight = 512.0f;  // as the maps': 16 bits step 8 mm

// Rolling ground with every sample its own height, so a carve that misses shows.
std::vector<float> Bumps() {
    std::vector<float> v(static_cast<size_t>(kSide) * kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            v[static_cast<size_t>(z) * kSide + x] =
                (20.0f + 6.0f * std::sin(x * 0.11f) + 4.0f * std::cos(z * 0.07f) + 0.001f * x + 0.0007f * z) / kHeight;
    return v;
}

// The stored height between samples, bilinear.
float Bilinear(const std::vector<float>& h, float x, float z) {
    // The cell index stops at kSide - 2, so that ix + 1 is still a sample. At x = 256 the cell is
    // 255 and fx is 1, which gives the last sample exactly.
    const int ix = std::clamp(static_cast<int>(std::floor(x)), 0, kSide - 2);
    const int iz = std::clamp(static_cast<int>(std::floor(z)), 0, kSide - 2);
    const float fx = x - ix, fz = z - iz;
    auto at = [&](int a, int b) { return h[static_cast<size_t>(b) * kSide + a] * kHeight; };
    return (at(ix, iz) * (1 - fx) + at(ix + 1, iz) * fx) * (1 - fz) + (at(ix, iz + 1) * (1 - fx) + at(ix + 1, iz + 1) * fx) * fz;
}

// Holds bumpy ground that is already active, and leaves the roads to the tests. Enabling a road
// carves the terrain at once, so a test calls Road() and then compares terrain->Heights() with
// original, the ground as it was before any carving.
class RoadMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameObject* go = eng::GameObject::Create("Terrain");
        go->SetActivation(false);
        terrain = go->AttachComponent<TerrainManager>();
        terrain->terrainSize = static_cast<int>(kSize);
        terrain->terrainHeight = static_cast<int>(kHeight);
        original = Bumps();
        // Passed without a move: original has to keep the uncarved heights, which several tests
        // compare with sample by sample or use to reset the ground.
        terrain->SetHeights(original, kSide);
        go->SetActivation(true);
    }

    // A road object along the knots, enabled at once unless told otherwise.
    RoadMesh* Road(std::vector<Vector3> knots, bool enable = true) {
        eng::GameObject* go = eng::GameObject::Create("Road");
        // Inactive until the knots, the offset and the terrain are set, because the road is
        // sampled and carved while it is being enabled.
        go->SetActivation(false);
        auto* container = go->AttachComponent<eng::SplineContainer>();
        container->splines.resize(1);
        container->splines[0].knots = std::move(knots);
        auto* road = go->AttachComponent<RoadMesh>();
        road->roadHeightOffset = 0.05f;
        road->terrain = terrain;
        if (enable) go->SetActivation(true);
        return road;
    }

    // A bend that climbs, well inside the map.
    static std::vector<Vector3> Bend() {
        return {{40, 18, 40}, {90, 21, 60}, {140, 26, 110}, {150, 28, 170}, {120, 30, 220}};
    }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    TerrainManager* terrain = nullptr;
    std::vector<float> original;
};

TEST(RoadMeshSteps, TheLengthRoundsHalvesToEven) {
    // A half goes to the even neighbour, so 100.5 gives 100 while 101.5 gives 102. Zero, negative
    // and not-a-number lengths give no steps, and 3e9, which does not fit a 32-bit int, is capped
    // before it can overflow.
    const struct {
        float length;
        int steps;
    } cases[] = {{100.5f, 100}, {101.5f, 102}, {100.49f, 100}, {100.51f, 101}, {2.5f, 2}, {0.5f, 0},
                 {0.0f, 0},     {-4.0f, 0},    {std::nanf(""), 0}, {3e9f, RoadMesh::kMaxSteps}};
    for (const auto& c : cases) EXPECT_EQ(RoadMesh::StepCount(c.length), c.steps) << c.length;
}

TEST_F(RoadMeshTest, SplinesOfHalfMetresGiveTheEvenSampleCount) {
    // The same rounding, now through a spline's measured length: 110.5 - 10 is exactly 100.5. A
    // measurement even slightly too long would give 101 here.
    EXPECT_EQ(Road({{10, 20, 30}, {110.5f, 20, 30}})->Steps(), 100);
    EXPECT_EQ(Road({{10, 20, 30}, {10, 20, 131.5f}})->Steps(), 102);
}

TEST_F(RoadMeshTest, DefaultWidthsCarveTenMetresAndLaySevenVerticesAcross) {
    RoadMesh* road = Road(Bend());
    const eng::Spline& spline = *road->gameObject->FindComponent<eng::SplineContainer>()->Main();
    // Built a second time straight from the spline, so that its layout can be looked at; the
    // carving itself was done when the road was enabled.
    auto carving = road->BuildCarvingMesh(spline);
    ASSERT_TRUE(carving);
    const int steps = road->Steps();
    ASSERT_GT(steps, 100);
    EXPECT_EQ(carving->name, "RoadHeightMaskMesh");
    ASSERT_EQ(carving->vertices.size(), static_cast<size_t>(2 * steps));
    for (int i = 0; i < steps; ++i) {
        const Vector3 a = carving->vertices[2 * i], b = carving->vertices[2 * i + 1];
        // Ten metres is the six of the road itself plus a two-metre shoulder on either side.
        EXPECT_NEAR(glm::length(b - a), 10.0f, 1e-3f) << i;
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_FLOAT_EQ(carving->uv[2 * i].x, 0.0f);
        EXPECT_FLOAT_EQ(carving->uv[2 * i + 1].x, 1.0f);
        // Sample i sits at i / steps along the spline, so the last one falls one step short of its
        // end: with 200 steps it is at 0.995. The road mesh below uses the same positions.
        EXPECT_FLOAT_EQ(carving->uv[2 * i].y, static_cast<float>(i) / steps);
    }
    // Every strip triangle twice, once in each winding.
    EXPECT_EQ(carving->indices.size(), static_cast<size_t>(2 * steps - 2) * 6);
    // 2 * steps vertices in a strip make 2 * steps - 2 triangles. Each is listed as 0 1 2 and
    // again as 0 2 1, so one of the two faces the viewer whichever side is seen.
    EXPECT_EQ(std::vector<uint32_t>(carving->indices.begin(), carving->indices.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 0, 2, 1}));

    const auto& mesh = road->Road();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, "RoadMesh");
    const auto& v = road->RoadVertices();
    ASSERT_EQ(v.size(), static_cast<size_t>(7 * steps));
    ASSERT_EQ(mesh->vertices.size(), v.size());
    for (int i = 0; i < steps; i += 17) {
        const Vector3 centre = spline.EvaluatePosition(static_cast<float>(i) / steps);
        for (int j = 0; j < 7; ++j) {
            const Vector3 p = v[static_cast<size_t>(i) * 7 + j];
            EXPECT_NEAR(p.y, centre.y + 0.05f, 1e-3f);
            // Measured on the level, the seven vertices lie 3, 2, 1, 0, 1, 2 and 3 m from the
            // centre. All of them share the centre's height plus the offset, so a cross-section
            // does not bank.
            EXPECT_NEAR(glm::length(Vector3(p.x - centre.x, 0, p.z - centre.z)), std::fabs(j - 3.0f), 1e-3f) << i << " " << j;
            EXPECT_FLOAT_EQ(mesh->uv[static_cast<size_t>(i) * 7 + j].x, j / 6.0f);
            // v grows by one every six samples, as u does over the six gaps across. It is not
            // scaled to the road's length, so the texture repeats along the road instead of
            // stretching.
            EXPECT_FLOAT_EQ(mesh->uv[static_cast<size_t>(i) * 7 + j].y, i / 6.0f);
        }
    }
    // Six quads across each of the steps - 1 gaps, with six indices to a quad.
    EXPECT_EQ(mesh->indices.size(), static_cast<size_t>(steps - 1) * 6 * 6);
    // Faces up: the renderer's front faces wind clockwise seen from above.
    for (const Vector3& n : mesh->normals) EXPECT_GT(n.y, 0.99f);
    // The renderer shows the road on its material, with the terrain's normals.
    auto* drawer = road->gameObject->FindComponent<eng::MeshDrawer>();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->mesh, mesh);
    ASSERT_FALSE(drawer->commonMaterials.empty());
    EXPECT_EQ(drawer->commonMaterials.front()->shader, "Road");
    EXPECT_EQ(drawer->commonMaterials.front()->GetTexture("_TerrainNM"), road->TerrainNormalMap());
    ASSERT_TRUE(road->TerrainNormalMap());
    EXPECT_EQ(road->TerrainNormalMap()->width(), kSide);
}

TEST_F(RoadMeshTest, TheCarvedGroundAlongTheRoadIsTheRoadsHeight) {
    RoadMesh* road = Road(Bend());
    // No graphics context is opened in this test, so the carving has to take the processor's path.
    EXPECT_FALSE(road->CarvedOnGpu());
    ASSERT_GT(road->CarvedSamples(), 1000u);
    const eng::Spline& spline = *road->gameObject->FindComponent<eng::SplineContainer>()->Main();
    const auto& heights = terrain->Heights();
    const int steps = road->Steps();
    float worst = 0.0f;
    int at = -1;
    // The strip ends square at the first and last sample: a point there has ground beyond it.
    for (int i = 2; i < steps - 2; ++i) {
        const Vector3 p = spline.EvaluatePosition(static_cast<float>(i) / steps);
        // The ground is carved to the spline's own height, without the 0.05 m offset, which leaves
        // the road mesh just above it. Points between samples are compared too, so neighbouring
        // samples must agree with the road as well.
        const float off = std::fabs(Bilinear(heights, p.x, p.z) - p.y);
        if (off > worst) worst = off, at = i;
    }
    // One 16-bit step is 512 / 65535 m, nearly 8 mm, so a centimetre leaves little beyond
    // rounding.
    EXPECT_LT(worst, 0.01f) << "at sample " << at << " of " << steps;
    // The tiles and the collider read the same ground.
    const Vector3 mid = spline.EvaluatePosition(0.5f);
    // Rounded to whole metres, the point falls on a sample, and the way either side interpolates
    // between samples cannot matter.
    EXPECT_NEAR(terrain->SampleHeight(std::round(mid.x), std::round(mid.z)), Bilinear(heights, std::round(mid.x), std::round(mid.z)), 1e-4f);
}

TEST_F(RoadMeshTest, GroundPastTheCarvingWidthIsUntouched) {
    RoadMesh* road = Road(Bend());
    const eng::Spline& spline = *road->gameObject->FindComponent<eng::SplineContainer>()->Main();
    // The centre line, densely.
    std::vector<Vector3> line;
    for (int i = 0; i < road->Steps(); ++i) line.push_back(spline.EvaluatePosition(static_cast<float>(i) / road->Steps()));
    // The distance on the ground plane from a point to the nearest piece of the centre line. The
    // point is projected onto each piece and t is held to 0..1, so past an end the distance is to
    // that end. The tiny floor under the divisor avoids 0 / 0 where two line points coincide.
    auto distance = [&](float x, float z) {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const eng::Vector2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z), p(x, z);
            const float t = std::clamp(glm::dot(p - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-9f), 0.0f, 1.0f);
            best = std::min(best, glm::length(p - (a + t * (b - a))));
        }
        return best;
    };
    const auto& heights = terrain->Heights();
    int outside = 0, moved = 0, inside = 0, flattened = 0;
    for (int z = 20; z < 240; ++z)
        for (int x = 20; x < 180; ++x) {
            const size_t k = static_cast<size_t>(z) * kSide + x;
            const float d = distance(static_cast<float>(x), static_cast<float>(z));
            // The carving reaches 5 m from the centre; 5 cm more allows for the line being made of
            // straight pieces. Samples from 2.5 m out to here are counted in neither group, since
            // the shoulders blend there.
            if (d > 5.05f) {
                ++outside;
                // Compared exactly: a sample outside the road must keep its very value, so even
                // rounding it to 16 bits on the way through the carving would show.
                if (heights[k] != original[k]) ++moved;
            } else if (d < 2.5f) {
                ++inside;
                if (std::fabs(heights[k] - original[k]) * kHeight > 0.02f) ++flattened;
            }
        }
    // Makes sure the loop looked at enough open ground for zero moved samples to mean something.
    EXPECT_GT(outside, 10000);
    EXPECT_EQ(moved, 0);
    // Within the road's width the bumps are gone nearly everywhere (where the road happened to
    // run at the ground's own height they were already flat).
    EXPECT_GT(flattened, inside * 9 / 10);
}

TEST_F(RoadMeshTest, TheShouldersBlendFromTheRoadToTheGround) {
    // Straight along z at a fixed height, over the bumps.
    RoadMesh* road = Road({{100, 25, 30}, {100, 25, 200}});
    ASSERT_GT(road->CarvedSamples(), 0u);
    const auto& h = terrain->Heights();
    for (int z = 60; z < 170; z += 7) {
        auto at = [&](int x) { return h[static_cast<size_t>(z) * kSide + x] * kHeight; };
        auto was = [&](int x) { return original[static_cast<size_t>(z) * kSide + x] * kHeight; };
        // The ground is flat out to 3 m from the centre. Rounding to 16 bits moves a height by at
        // most half a step, about 4 mm, which 5 mm covers.
        for (int dx : {-3, -2, 0, 2, 3}) EXPECT_NEAR(at(100 + dx), 25.0f, 0.005f) << z << " " << dx;
        // The shoulder runs from 3 m to 5 m, so at 4 m the weight is (5 - 4) / (5 - 3) = 0.5.
        // Ground that lay at 13 m ends up at 19 m beside a road at 25 m.
        for (int dx : {-4, 4}) {
            // Half-way across the edge: half-way between the road and the ground as it was.
            EXPECT_NEAR(at(100 + dx), 0.5f * (25.0f + was(100 + dx)), 0.01f) << z << " " << dx;
        }
        for (int dx : {-6, 6}) EXPECT_EQ(at(100 + dx), was(100 + dx)) << z << " " << dx;
    }
}

TEST_F(RoadMeshTest, TheGroundAlreadyPlacedReadsTheCarvedHeights) {
    // The ground is placed around a point on the road before the road is carved.
    const Vector3 at(100, 0, 120);
    eng::GameObject* point = eng::GameObject::Create("Point");
    point->transform()->SetPosition(at);
    terrain->followed = point->transform();
    // Stepping the runtime lets the terrain place its tiles around the followed point; the check
    // on RecentreCount proves that it did before the road appears.
    runtime.Step();
    runtime.Step();
    ASSERT_GT(terrain->RecentreCount(), 0);
    auto far = terrain->FarMaterial();
    const auto farBefore = far ? far->GetTexture("_Heightmap") : nullptr;
    // Looks for a tile vertex within a centimetre of the world position, adding the tile's origin
    // to the vertex. If there is none it returns -1, which fails the 25 m check made after the
    // carving.
    auto tileHeightAt = [&](float x, float z) {
        for (const auto& tile : terrain->groundTiles.value) {
            const Vector3 origin = tile.meshRenderer->transform()->position();
            for (const Vector3& v : tile.meshFilter->vertices)
                if (std::fabs(origin.x + v.x - x) < 0.01f && std::fabs(origin.z + v.z - z) < 0.01f) return v.y;
        }
        return -1.0f;
    };
    const float before = tileHeightAt(at.x, at.z);
    // The ground has to start well away from the road's height for a change to show; at this point
    // it is about 12 m.
    ASSERT_GT(std::fabs(before - 25.0f), 0.5f);
    // No step follows, so the tiles already placed must be read again while the road is being
    // enabled.
    Road({{100, 25, 30}, {100, 25, 200}});
    EXPECT_NEAR(tileHeightAt(at.x, at.z), 25.0f, 0.005f);
    EXPECT_NEAR(terrain->SampleHeight(at.x, at.z), 25.0f, 0.005f);
    if (far) {
        // The far ground's material must be given another height texture, so the pointer itself is
        // compared.
        EXPECT_NE(far->GetTexture("_Heightmap"), farBefore);
    }
}

TEST_F(RoadMeshTest, EveryEnablingCarvesAgainAndDisablingUndoesNothing) {
    RoadMesh* road = Road({{100, 25, 30}, {100, 25, 200}});
    const std::vector<float> carved = terrain->Heights();
    road->gameObject->SetActivation(false);
    EXPECT_EQ(terrain->Heights(), carved);
    // The ground moved under the road meanwhile: the next enabling carves it again.
    std::vector<float> raised = carved;
    // Lifting everything by 1 m leaves the old road bed at 26 m, so the 25 m found below can come
    // from nothing but a second carving.
    for (float& v : raised) v += 1.0f / kHeight;
    terrain->SetHeights(raised, kSide);
    road->gameObject->SetActivation(true);
    EXPECT_GT(road->CarvedSamples(), 0u);
    EXPECT_NEAR(terrain->SampleHeight(100, 120), 25.0f, 0.005f);
}

TEST_F(RoadMeshTest, NoSplineOrNoTerrainIsLoggedAndCarvesNothing) {
    eng::LogCapture log;
    RoadMesh* none = Road({});
    EXPECT_EQ(none->CarvedSamples(), 0u);
    EXPECT_FALSE(none->Road());
    // One metre rounds to a single step, and one cross-section has no neighbour to form a surface
    // with. Together with the road without knots this makes the two warnings counted below.
    RoadMesh* tiny = Road({{10, 5, 10}, {11, 5, 10}});
    EXPECT_EQ(tiny->CarvedSamples(), 0u);
    EXPECT_EQ(terrain->Heights(), original);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2u);
}

TEST_F(RoadMeshTest, TheGraphicsProcessorCarvesTheSameHeights) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    // processorOnly is static and outlives the test. The destructor resets it even when a failed
    // ASSERT returns early, so later tests can still carve on the graphics processor.
    struct Restore {
        ~Restore() { RoadMesh::processorOnly = false; }
    } restore;
    // Two roads over each other's ends and a bend, so the nearest-surface rule counts too.
    const std::vector<std::vector<Vector3>> roads = {Bend(), {{30, 24, 200}, {130, 22.5f, 130}, {200, 26, 60}}};
    RoadMesh::processorOnly = true;
    for (const auto& knots : roads) Road(knots);
    // A copy, because the terrain's heights are put back to the original and carved again below.
    const std::vector<float> onProcessor = terrain->Heights();
    terrain->SetHeights(original, kSide);
    RoadMesh::processorOnly = false;
    size_t carvedOnGpu = 0;
    for (const auto& knots : roads) {
        RoadMesh* road = Road(knots);
        EXPECT_TRUE(road->CarvedOnGpu());
        carvedOnGpu += road->CarvedSamples();
    }
    const std::vector<float>& onGpu = terrain->Heights();
    ASSERT_EQ(onGpu.size(), onProcessor.size());
    EXPECT_GT(carvedOnGpu, 2000u);
    // Texel for texel the same, but for a last bit where the two round a value lying on a half.
    size_t differ = 0;
    float worst = 0.0f;
    for (size_t k = 0; k < onGpu.size(); ++k) {
        const float d = std::fabs(onGpu[k] - onProcessor[k]);
        if (d > 0.0f) ++differ;
        worst = std::max(worst, d);
    }
    // The largest difference allowed is one step of 16 bits, with a little slack for float
    // arithmetic; the next check keeps such samples under two percent of those carved.
    EXPECT_LE(worst * 65535.0f, 1.01f) << worst * kHeight << " m";
    EXPECT_LT(differ, carvedOnGpu / 50) << differ << " of " << carvedOnGpu;
}

TEST(RoadBake, ATriangleReachingFarOffTheGridDrawsOnlyItsTexels) {
    // One corner where texel numbers outgrow an int, one that is not a number.
    RoadBakeGrid grid;
    grid.side = 16;
    // The first triangle's left edge runs from x = 2 at z = 2 to x = 3e12 at z = 12. One row
    // further on it is already at 3e11, far past a grid of 16, so row 2 is all that it can fill.
    std::vector<Vector3> v = {{2, 5, 2}, {12, 5, 2}, {3e12f, 5, 12}, {2, 5, 2}, {12, 5, 2}, {std::nanf(""), 5, 12}};
    std::vector<eng::Vector2> uv(v.size(), eng::Vector2(0.5f, 0.0f));
    eng::Mesh mesh;
    mesh.vertices = v;
    mesh.uv = uv;
    mesh.indices = {0, 1, 2, 3, 4, 5};
    RoadBake bake;
    BakeRoad(mesh, grid, 10.0f, 5.0f, 3.0f, bake);
    EXPECT_EQ(bake.minRow, 2);
    EXPECT_EQ(bake.maxRow, 2);  // beyond its first row the sliver lies past the grid
    EXPECT_EQ(bake.minColumn, 2);
    EXPECT_EQ(bake.maxColumn, 12);
    // Row 2, column 5. The corners of the bottom edge are 5 m high and the grid's heights span 10
    // m, so the stored value is one half in 16 bits.
    EXPECT_EQ(bake.height[2 * 16 + 5], ToUnorm16(0.5f));
}

TEST(RoadNormals, EachSampleTakesTheNormalOfTheGroundAroundIt) {
    // A plane rising 1 m per metre along x over 2 m samples, then flat, heights over 100 m.
    constexpr int kN = 5;
    std::vector<float> h(kN * kN);
    // Along x the heights are 0, 2, 4, 4 and 4 m. The neighbours of sample 1 differ by 4 m over 4
    // m, a slope of one, and sample 4 lies on the flat.
    for (int z = 0; z < kN; ++z)
        for (int x = 0; x < kN; ++x) h[z * kN + x] = (x < 3 ? 2.0f * x : 4.0f) / 100.0f;
    std::vector<uint8_t> rgba(kN * kN * 4, 0);
    TerrainNormals(h, kN, 2.0f, 100.0f, rgba.data());
    auto pixel = [&](int x, int z) {
        const uint8_t* p = &rgba[(z * kN + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // (-1, 1, 0) / sqrt 2 on the slope, straight up on the flat (the edge row too).
    EXPECT_EQ(pixel(1, 2), (std::vector<int>{37, 218, 128, 255}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{37, 218, 128, 255}));
    EXPECT_EQ(pixel(4, 4), (std::vector<int>{128, 255, 128, 255}));
    // Not the right number of heights: nothing is written.
    std::vector<uint8_t> untouched(16, 9);
    // A side of 2 needs four heights and three are given. The buffer has room for all 2 * 2 * 4
    // bytes, so any write would replace a 9.
    TerrainNormals(std::vector<float>(3), 2, 1.0f, 1.0f, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 9));
}

TEST(RoadMask, TheWeightIsFlatAcrossTheRoadAndFallsToNothingAtTheEdge) {
    // Half width 5 m, flat to 3 m: u from the left edge (0) to the right (1).
    const struct {
        float u, weight;
    } cases[] = {{0.5f, 1.0f}, {0.2f, 1.0f}, {0.8f, 1.0f}, {0.1f, 0.5f}, {0.9f, 0.5f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    // u = 0.1 lies 4 m from the centre of a 10 m strip, half-way down the shoulder, so its weight
    // is 0.5. At u = 0.2 the distance is 3 m, the last point of full weight.
    for (const auto& c : cases) EXPECT_NEAR(RoadMaskWeight(c.u, 5.0f, 3.0f), c.weight, 1e-5f) << c.u;
}

}  // namespace

namespace {

TEST_F(RoadMeshTest, TheRoadsRunningSurfaceIsRoadToTheWheelsAndTheGroundBesideItIsNot) {
    RoadMesh* road = Road(Bend());
    // The loop below would pass without checking anything if the road had no vertices.
    ASSERT_FALSE(road->RoadVertices().empty());
    for (const Vector3& v : road->RoadVertices())
        ASSERT_EQ(terrain->SurfaceAtPoint(v.x, v.z), eng::GroundSurface::Road) << v.x << "," << v.z;
    // 15 m to the side of the bend's first knot nothing was marked, and no splat map says more.
    EXPECT_EQ(terrain->SurfaceAtPoint(40.0f, 25.0f), std::nullopt);
}

}  // namespace

namespace {

TEST_F(RoadMeshTest, ARoadWithAKnotOffTheMapIsLeftOutAndChangesNothing) {
    // Each case breaks one bound of the map, which is 0 to 256 m along x and z and 0 to 512 m in
    // height. The bad knot is always number 2, between good ones, so the log line can be checked
    // for that index.
    const struct {
        const char* what;
        Vector3 knot;
    } cases[] = {
        {"far east", {1e6f, 20, 100}},     {"west", {-0.5f, 20, 100}}, {"south", {100, 20, -3}},
        {"north", {100, 20, kSize + 1}},   {"under", {100, -1, 100}},  {"above", {100, kHeight + 1, 100}},
        {"far below", {100, -1e30f, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that exactly one error is expected every time.
        eng::LogCapture log;
        RoadMesh* road = Road({{40, 18, 40}, {90, 21, 60}, c.knot, {150, 28, 170}});
        EXPECT_EQ(road->Steps(), 0);
        EXPECT_FALSE(road->Road());
        EXPECT_TRUE(road->RoadVertices().empty());
        EXPECT_EQ(road->CarvedSamples(), 0u);
        EXPECT_EQ(terrain->Heights(), original);
        EXPECT_FALSE(road->gameObject->FindComponent<eng::MeshDrawer>()->mesh);
        // (90, 60) is one of the good knots. Finding no road there shows that the whole road is
        // dropped, and not just the stretch around the bad knot.
        EXPECT_EQ(terrain->SurfaceAtPoint(90.0f, 60.0f), std::nullopt);
        ASSERT_EQ(log.Count(eng::LogLevel::Error), 1u);
        const std::string& line = log.Lines().front().text;
        EXPECT_NE(line.find("Road has knot 2"), std::string::npos) << line;
        EXPECT_NE(line.find("left out"), std::string::npos) << line;
        eng::Destroy(road->gameObject);
    }
    // The map's very edges are on it.
    EXPECT_GT(Road({{0, 0, 0}, {kSize, kHeight, kSize}})->Steps(), 0);
}

TEST_F(RoadMeshTest, ARoadOffTheMapIsNamedByItsFileAndIndex) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const auto folder = std::filesystem::temp_directory_path() / ("offroad-roads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Maps");
    std::ofstream(folder / "Maps/roads.json")
        << R"({"splines": [{"knots": [[40, 18, 40], [90, 21, 60]]}, {"knots": [[40, 18, 40], [1000000, 21, 60]]}]})";
    const std::string previous = eng::Paths::ContentFolder();
    // The content folder is shared by the whole process. It is put back after the roads are
    // enabled, since enabling is when the containers read their file, and the temporary folder can
    // be removed after that.
    eng::Paths::SetContentFolder(folder.string());
    eng::LogCapture log;
    std::vector<RoadMesh*> roads;
    for (int index : {0, 1}) {
        eng::GameObject* go = eng::GameObject::Create("Road_" + std::to_string(index));
        go->SetActivation(false);
        auto* container = go->AttachComponent<eng::SplineContainer>();
        container->source = "Maps/roads.json";
        // Picks the spline within the file. The error text below must name the road by this index
        // and not by the game object.
        container->sourceIndex = index;
        auto* road = go->AttachComponent<RoadMesh>();
        road->terrain = terrain;
        go->SetActivation(true);
        roads.push_back(road);
    }
    eng::Paths::SetContentFolder(previous);
    std::filesystem::remove_all(folder);
    // The first road is straight from (40, 18, 40) to (90, 21, 60): the root of 2500 + 9 + 400 is
    // 53.9, which rounds to 54. The bad road beside it in the same file does not affect it.
    EXPECT_EQ(roads[0]->Steps(), 54);
    EXPECT_TRUE(roads[0]->Road());
    EXPECT_EQ(roads[1]->Steps(), 0);
    EXPECT_FALSE(roads[1]->Road());
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "road 1 of Maps/roads.json has knot 1 at (1e+06, 21, 60)"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
}

TEST_F(RoadMeshTest, ARoadLongerThanItsMapHoldsTakesNoMoreSamplesThanTheMapAllows) {
    // Corner to corner and back, over and over: some 29 km on a 256 m map.
    std::vector<Vector3> knots;
    for (int i = 0; i < 80; ++i) knots.push_back(i % 2 ? Vector3(250, 30, 250) + Vector3(0, 0, -i) : Vector3(5, 20, 5 + i));
    eng::LogCapture log;
    RoadMesh* road = Road(knots);
    // The limit is eight samples per metre of the map's side, here 8 * 256 = 2048. Without a
    // terrain there is no side to go by, and the general cap applies.
    EXPECT_EQ(RoadMesh::StepLimit(terrain), 8 * static_cast<int>(kSize));
    EXPECT_EQ(road->Steps(), 8 * static_cast<int>(kSize));
    ASSERT_TRUE(road->Road());
    EXPECT_EQ(road->RoadVertices().size(), static_cast<size_t>(road->Steps()) * 7);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "more than its map holds"));
    EXPECT_EQ(RoadMesh::StepLimit(nullptr), RoadMesh::kMaxSteps);
}

TEST(RoadMeshSteps, TheLimitCapsTheCount) {
    // The limit is applied on top of the rounding: 100.5 still gives 100 when the limit is far
    // off. A zero or negative limit gives no steps, and a limit above kMaxSteps does not raise
    // that cap.
    const struct {
        float length;
        int limit, steps;
    } cases[] = {{5000.0f, 2048, 2048}, {100.5f, 2048, 100}, {100.0f, 0, 0}, {100.0f, -5, 0}, {3e9f, 1 << 30, RoadMesh::kMaxSteps}};
    for (const auto& c : cases) EXPECT_EQ(RoadMesh::StepCount(c.length, c.limit), c.steps) << c.length << " " << c.limit;
}

// The roads of one terrain share one picture of its normals, patched to the heights after every
// carve, and let it go once no road holds it.
TEST_F(RoadMeshTest, SeveralRoadsShareOnePictureOfTheNormalsAfterTheLastCarve) {
    const std::vector<std::vector<Vector3>> knots = {
        {{30, 18, 30}, {120, 24, 60}, {200, 30, 40}},
        {{40, 22, 220}, {90, 20, 150}, {60, 26, 90}},
        {{230, 28, 230}, {180, 21, 180}, {210, 25, 120}},
    };
    std::vector<RoadMesh*> roads;
    for (const auto& k : knots) {
        roads.push_back(Road(k));
        ASSERT_GT(roads.back()->CarvedSamples(), 0u);
    }
    ASSERT_TRUE(roads.front()->TerrainNormalMap());
    for (RoadMesh* road : roads) EXPECT_EQ(road->TerrainNormalMap(), roads.front()->TerrainNormalMap());
    // One build for three roads: the later carvings patch the picture that is already there.
    EXPECT_EQ(terrain->RoadNormals().Builds(), 1);
    std::vector<uint8_t> expected(static_cast<size_t>(kSide) * kSide * 4);
    // The normals are worked out from scratch over the whole carved ground and compared byte for
    // byte. A sample's normal depends on its neighbours, so a patch covering just the carved
    // samples would leave a wrong rim.
    TerrainNormals(terrain->Heights(), kSide, RoadMesh::BakeGridFor(*terrain).cell, kHeight, expected.data());
    const eng::Image& shown = roads.front()->TerrainNormalMap()->image;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shown.data())) << "the normals of the carved ground";

    EXPECT_TRUE(terrain->RoadNormals().Held());
    for (RoadMesh* road : roads) eng::Destroy(road->gameObject);
    // The picture is let go in the course of a step, so Held() is read after one. The pointers in
    // roads must not be used from here on.
    runtime.Step();
    EXPECT_FALSE(terrain->RoadNormals().Held()) << "no road reads the normals any more";
}

TEST_F(RoadMeshTest, RoadsSharingOneSetOfCarvingTexturesCarveTheSameBytesAsASetEach) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    // Crossing roads, so the second carving's depth test and merge meet what the first left in
    // the shared textures.
    const std::vector<std::vector<Vector3>> roads = {Bend(), {{30, 24, 200}, {130, 22.5f, 130}, {200, 26, 60}},
                                                     {{20, 20, 120}, {230, 27, 140}}};
    // The count is taken first because the terrain's counter keeps running; the checks below look
    // at how much it grew.
    const int buildsBefore = terrain->RoadCarving().Builds();
    for (const auto& knots : roads) ASSERT_TRUE(Road(knots)->CarvedOnGpu());
    EXPECT_EQ(terrain->RoadCarving().Builds() - buildsBefore, 1) << "one set for every road of the frame";
    EXPECT_TRUE(terrain->RoadCarving().Held());
    const std::vector<float> shared = terrain->Heights();

    terrain->SetHeights(original, kSide);
    for (const auto& knots : roads) {
        // Dropping the set before each road forces a new one, so nothing an earlier road left in
        // the textures can reach the next carving. That gives the reference for the shared run:
        // one build there plus three here.
        terrain->RoadCarving().Release();
        ASSERT_TRUE(Road(knots)->CarvedOnGpu());
    }
    EXPECT_EQ(terrain->RoadCarving().Builds() - buildsBefore, 1 + static_cast<int>(roads.size()));
    const std::vector<float>& separate = terrain->Heights();
    ASSERT_EQ(shared.size(), separate.size());
    // Two untouched grounds would also match each other, so the roads must first be seen to have
    // changed something.
    EXPECT_NE(shared, original) << "the roads carved something";
    size_t differ = 0;
    for (size_t k = 0; k < shared.size(); ++k)
        if (ToUnorm16(shared[k]) != ToUnorm16(separate[k])) ++differ;
    EXPECT_EQ(differ, 0u) << "samples carved differently";

    // Until now no step has run, which is why the roads could share the set; the end of the
    // frame's work is what frees it.
    runtime.Step();
    EXPECT_FALSE(terrain->RoadCarving().Held()) << "the set goes once the frame's carvings are done";
    ASSERT_TRUE(Road(Bend())->CarvedOnGpu()) << "a road enabled later makes a set again";
    EXPECT_TRUE(terrain->RoadCarving().Held());
}

TEST(RoadCarveTargets, ASetOfAnotherSideReplacesTheHeldOne) {
    RoadCarveTargets targets;
    EXPECT_FALSE(targets.Held());
    RoadCarveTargets::Set& first = targets.For(65);
    EXPECT_EQ(first.heights.width(), 65);
    EXPECT_EQ(&targets.For(65), &first);
    EXPECT_EQ(targets.Builds(), 1);
    // Asking for another side builds a new set in place of the old one, so first must not be read
    // after this call. Asking for the same side again gave the same set without a build.
    RoadCarveTargets::Set& bigger = targets.For(129);
    EXPECT_EQ(bigger.roadHeight.width(), 129);
    EXPECT_EQ(bigger.mask.height(), 129);
    EXPECT_EQ(bigger.depth.width(), 129);
    EXPECT_EQ(targets.Builds(), 2);
    targets.Release();
    EXPECT_FALSE(targets.Held());
}

}  // namespace
