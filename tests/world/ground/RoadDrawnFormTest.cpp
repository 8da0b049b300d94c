// A road is drawn from the ends of its cross-sections alone: the same surface as its mesh of a
// vertex a metre across, in a sixth of the triangles, and the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SplineContainer.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/RoadShader.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::Vector3;

namespace {

// 257 samples leave 256 gaps, so over kSize metres they stand one metre apart and a loop's x and z
// serve both as sample indices and as metres.
constexpr int kSide = 257;
constexpr float kSize = 256.0f, kHeight = 512.0f;

// Puts one road on rolling ground. Carving happens as the road is enabled, so each test finds the
// road mesh and its drawn form already built. The pointers below are plain views of components
// attached to game objects; the fixture frees nothing itself.
class RoadDrawnForm : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameObject* ground = eng::GameObject::Create("Terrain");
        // The object stays inactive while its fields are filled in, so that enabling it finds the
        // size and the heights in place.
        ground->SetActivation(false);
        terrain = ground->AttachComponent<TerrainManager>();
        terrain->terrainSize = static_cast<int>(kSize);
        terrain->terrainHeight = static_cast<int>(kHeight);
        std::vector<float> heights(static_cast<size_t>(kSide) * kSide);
        // Heights are stored as fractions of kHeight. The waves swing 10 m around 20 m, so the
        // ground lies between 10 m and 30 m, or about 0.02 to 0.06 as stored.
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                heights[static_cast<size_t>(z) * kSide + x] = (20.0f + 6.0f * std::sin(x * 0.11f) + 4.0f * std::cos(z * 0.07f)) / kHeight;
        terrain->SetHeights(std::move(heights), kSide);
        ground->SetActivation(true);

        eng::GameObject* go = eng::GameObject::Create("Road");
        go->SetActivation(false);
        auto* container = go->AttachComponent<eng::SplineContainer>();
        container->splines.resize(1);
        // A bend that climbs and drops again: its cross-sections turn and tilt along it.
        container->splines[0].knots = {{40, 18, 40}, {90, 24, 60}, {140, 20, 110}, {150, 28, 170}, {120, 22, 220}};
        road = go->AttachComponent<RoadMesh>();
        road->roadHeightOffset = 0.05f;
        road->terrain = terrain;
        // The road comes last of all: enabling it reads the knots, the offset and the terrain, and
        // the terrain must be active with its heights by then.
        go->SetActivation(true);
    }

    eng::HeadlessRuntime runtime{1.0 / 50.0};
    TerrainManager* terrain = nullptr;
    RoadMesh* road = nullptr;
};

TEST_F(RoadDrawnForm, TheDrawnFormRunsThroughEveryVertexOfTheRoad) {
    const auto& mesh = road->Road();
    const auto& drawn = road->DrawnRoad();
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(drawn);
    // A road of a given width in metres has one more vertex across than metres, so row i of the
    // full mesh starts at i * across, while in the drawn form it starts at 2 * i.
    const int across = road->road_width + 1, steps = road->Steps();
    ASSERT_GT(steps, 100);
    ASSERT_EQ(drawn->vertices.size(), static_cast<size_t>(2 * steps));
    // Neighbouring cross-sections are joined by one quad, which is two triangles or six indices,
    // and steps rows have steps - 1 gaps between them.
    EXPECT_EQ(drawn->indices.size(), static_cast<size_t>(steps - 1) * 6);
    EXPECT_EQ(drawn->name, "RoadMesh");
    // The renderer draws the drawn form in the road mesh's place.
    auto* drawer = road->gameObject->FindComponent<eng::MeshDrawer>();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->mesh, mesh);
    EXPECT_EQ(drawer->drawnMesh, drawn);
    for (int i = 0; i < steps; ++i) {
        const Vector3 a = drawn->vertices[2 * static_cast<size_t>(i)], b = drawn->vertices[2 * static_cast<size_t>(i) + 1];
        for (int j = 0; j < across; ++j) {
            const size_t k = static_cast<size_t>(i) * across + j;
            // f runs from 0 at the row's first vertex to 1 at its last; with seven across, j = 3
            // gives 0.5. The full mesh's vertices must lie on the straight line between the two
            // ends, or dropping them would change the surface.
            const float f = static_cast<float>(j) / static_cast<float>(across - 1);
            const Vector3 on = a + (b - a) * f;
            ASSERT_LT(glm::length(mesh->vertices[k] - on), 1e-3f) << i << " " << j;
            const eng::Vector2 uv = drawn->uv[2 * static_cast<size_t>(i)] * (1.0f - f) + drawn->uv[2 * static_cast<size_t>(i) + 1] * f;
            ASSERT_LT(glm::length(mesh->uv[k] - uv), 1e-5f) << i << " " << j;
        }
        // Lit as the road mesh is at its ends, facing up.
        EXPECT_EQ(drawn->normals[2 * static_cast<size_t>(i)], mesh->normals[static_cast<size_t>(i) * across]);
        // The comparison is exact, so the drawn form has to carry the full mesh's own end normals.
        // Normals worked out afresh from the two-vertex strip could differ slightly and would
        // shade the road differently.
        EXPECT_EQ(drawn->normals[2 * static_cast<size_t>(i) + 1], mesh->normals[static_cast<size_t>(i) * across + across - 1]);
        // 0.9 allows a tilt of about 25 degrees, enough for the climbs of this bend, and still
        // catches a normal that points down.
        EXPECT_GT(drawn->normals[2 * static_cast<size_t>(i)].y, 0.9f);
    }
}

TEST(RoadDrawnFormOf, MeshesThatAreNotRowsOfCrossSectionsHaveNone) {
    auto row = [](int across, int rows) {
        std::vector<Vector3> v;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < across; ++j) v.emplace_back(static_cast<float>(j), 0.0f, static_cast<float>(i));
        // Just the vertices are filled in, so the cases that do get a drawn form also show that
        // DrawnForm copes with a mesh lacking uv, normals and indices.
        eng::Mesh mesh;
        mesh.vertices = std::move(v);
        return mesh;
    };
    // The vertex count has to split into whole rows of the given count: 35 vertices make 5 rows of
    // 7 but no whole number of rows of 6. A single row has nothing to join to, fewer than two
    // across has no pair of ends, and an empty mesh has no rows.
    const struct {
        int across, rows, given;  // vertices laid out across × rows; the count across that is asked for
        bool drawn;
    } cases[] = {{7, 5, 7, true}, {2, 2, 2, true}, {7, 1, 7, false}, {7, 5, 1, false}, {7, 5, 0, false},
                 {7, 5, -3, false}, {7, 5, 6, false}, {0, 0, 7, false}};
    for (const auto& c : cases) {
        const auto drawn = RoadMesh::DrawnForm(row(c.across, c.rows), c.given);
        EXPECT_EQ(drawn != nullptr, c.drawn) << c.across << " x " << c.rows << " as " << c.given;
        if (drawn) EXPECT_EQ(drawn->indices.size(), static_cast<size_t>(c.rows - 1) * 6);
    }
}

// Seen low along the bend and from above, the drawn form and the full mesh give the same picture.
TEST_F(RoadDrawnForm, DrawsTheSamePictureAsTheFullMesh) {
    std::string why;
    auto window = eng::test::OpenHeadless(320, 180, why);
    if (!window) GTEST_SKIP() << "no headless OpenGL 3.3 context could be made: " << why;
    RegisterRoadShader();
    eng::GameObject* eye = eng::GameObject::Create("Eye");
    auto* camera = eye->AttachComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    // Magenta is a colour the road does not come near, which lets the pixel loop below tell
    // background from road by colour alone.
    camera->backgroundColor = eng::Color(1.0f, 0.0f, 1.0f);
    camera->shadows = false;
    camera->farDistance = 1000.0f;
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetRotation(eng::Quat::Euler(50.0f, 30.0f, 0.0f));
    sun->AttachComponent<eng::Light>();
    // Only the road: the ground's tiles would hide most of it from a low camera.
    for (TerrainManager::GroundTile& tile : terrain->groundTiles.value)
        if (eng::MeshDrawer* d = tile.meshRenderer.Get()) d->SetEnabled(false);
    if (eng::MeshDrawer* d = terrain->groundSkirts.value.Get()) d->SetEnabled(false);
    auto* drawer = road->gameObject->FindComponent<eng::MeshDrawer>();
    ASSERT_TRUE(drawer && drawer->drawnMesh);
    const struct {
        const char* what;
        Vector3 from, to;
    } views[] = {{"low", {70, 26, 38}, {140, 22, 120}}, {"above", {110, 70, 120}, {120, 20, 140}}};
    for (const auto& v : views) {
        camera->transform()->SetPosition(v.from);
        camera->transform()->LookAt(v.to);
        // Kept aside so that the drawn form can be put back after the shot of the full mesh; the
        // next view needs it again.
        const auto simplified = drawer->drawnMesh;
        const eng::Image drawn = eng::test::Shoot();
        const int drawnTriangles = eng::Graphics::device().stats.triangles;
        // Without a drawn form the renderer falls back to the full mesh, so the second shot
        // differs from the first in nothing but the geometry used.
        drawer->drawnMesh = nullptr;
        const eng::Image full = eng::test::Shoot();
        const int fullTriangles = eng::Graphics::device().stats.triangles;
        drawer->drawnMesh = simplified;
        if (const char* dir = std::getenv("OFFROAD_SHOT_DIR")) {
            eng::Png::WriteFile(std::string(dir) + "/road-drawn-" + v.what + ".png", drawn);
            eng::Png::WriteFile(std::string(dir) + "/road-full-" + v.what + ".png", full);
        }
        // The road alone has six times fewer triangles in its drawn form. Asking for four leaves
        // room for triangles that both pictures share.
        EXPECT_LT(drawnTriangles * 4, fullTriangles) << v.what;
        // This count of pixels hides the fixture's road pointer until the end of the loop body.
        int road = 0, differ = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const eng::ColorBytes a = full.GetPixel(x, y), b = drawn.GetPixel(x, y);
                // Background is judged on the full mesh's picture. A pixel covered in the drawn
                // form alone is not counted as road but still counts as differing.
                const bool background = a.r > 200 && a.g < 50 && a.b > 200;
                if (!background) ++road;
                const int most = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (most > 8) ++differ;
            }
        // The road fills a good part of the view, and at most the odd pixel along its edges differs.
        EXPECT_GT(road, 2000) << v.what;
        // Half a percent of the road's pixels may differ: a road of 4000 pixels allows 20.
        EXPECT_LE(differ, road / 200) << v.what << ": " << differ << " of " << road;
    }
}

}  // namespace
