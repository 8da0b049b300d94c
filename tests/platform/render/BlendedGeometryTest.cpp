// Lines, dynamic meshes and the gathering of blended batches for a camera (no GL here).
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/BlendedScene.h"
#include "platform/render/Components.h"
#include "platform/render/DynamicMeshDrawer.h"
#include "platform/render/Graphics.h"
#include "platform/render/PolylineDrawer.h"
#include "platform/render/ParticleSystem.h"

namespace eng {
namespace {

// Turns lines and dynamic meshes into blended batches in memory and checks the numbers, so no
// pixel is drawn. BuildBatch gives the vertices, colours and indices of one component,
// BlendedScene::Gather collects the batches one camera can see, and InView is tried by itself on
// plain boxes. The fixture puts a null device into the shared Graphics state before a test and
// takes it out afterwards; the last test needs no device and does without the fixture.
class BlendedGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { Graphics::SetDevice(CreateNullDevice(320, 200)); }
    void TearDown() override { Graphics::SetDevice(nullptr); }
    // GoogleTest builds the fixture before SetUp and destroys it after TearDown, so rt exists
    // before the device is set and outlives its removal.
    HeadlessRuntime rt;
};

TEST_F(BlendedGeometryTest, CableRibbonIsItsWidthAcrossAndFacesTheEye) {
    auto* line = GameObject::Create("Cable")->AttachComponent<PolylineDrawer>();
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    line->SetPositions({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    BlendedBatch batch;
    const Vector3 eye(2, 0, -10);
    ASSERT_TRUE(line->BuildBatch(eye, batch));
    // Two vertices per point and two triangles per segment: 3 points give 6 vertices, 2 segments
    // give 2 * 6 = 12 indices.
    ASSERT_EQ(batch.vertices.size(), 6u);
    ASSERT_EQ(batch.indices.size(), 12u);
    for (int i = 0; i < 3; ++i) {
        // Vertices 2i and 2i + 1 are the two edges of the ribbon at point i. Which of them is the
        // upper one is left open, hence the fabs below.
        const Vector3 across = batch.vertices[i * 2].position - batch.vertices[i * 2 + 1].position;
        EXPECT_NEAR(glm::length(across), 0.1f, 1e-5f);
        // Seen from in front, the ribbon opens up and down, square to the line and the view.
        EXPECT_NEAR(std::fabs(Vec3::Normalize(across).y), 1.0f, 1e-3f);
    }
    // A single point has no segment, so there is nothing to build: the call returns false and the
    // batch stays empty.
    line->SetPositionCount(1);
    BlendedBatch none;
    EXPECT_FALSE(line->BuildBatch(eye, none));
    EXPECT_TRUE(none.vertices.empty());
}

TEST_F(BlendedGeometryTest, LineWidthAndColourRunFromStartToEnd) {
    auto* line = GameObject::Create("Trail")->AttachComponent<PolylineDrawer>();
    line->startWidth = 0.2f;
    line->endWidth = 0.0f;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 0);
    line->SetPositions({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
    BlendedBatch b;
    ASSERT_TRUE(line->BuildBatch({5, 0, 1}, b));
    // Width runs linearly along the line: the middle of three evenly spaced points gets (0.2 + 0)
    // / 2 = 0.1. At width 0 the last pair falls together but still has its two vertices.
    EXPECT_NEAR(glm::length(b.vertices[0].position - b.vertices[1].position), 0.2f, 1e-5f);
    EXPECT_NEAR(glm::length(b.vertices[2].position - b.vertices[3].position), 0.1f, 1e-5f);
    EXPECT_NEAR(glm::length(b.vertices[4].position - b.vertices[5].position), 0.0f, 1e-5f);
    EXPECT_EQ(b.vertices[0].color, (ColorBytes{255, 0, 0, 255}));
    EXPECT_EQ(b.vertices[5].color, (ColorBytes{0, 0, 255, 0}));
}

TEST_F(BlendedGeometryTest, LinePointsInLocalSpaceMoveWithTheObjectAndBadIndicesAreIgnored) {
    GameObject* go = GameObject::Create("Rope");
    go->transform()->SetPosition({10, 0, 0});
    auto* line = go->AttachComponent<PolylineDrawer>();
    line->useWorldSpace = false;
    // New points start at the local origin. Point 0 is not written afterwards, so it ends up at
    // the object's own position, (10, 0, 0).
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 1, 0});
    // Neither this write nor the next may grow the list: it still has 2 points below.
    line->SetPosition(5, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(7), Vector3(0.0f));
    const auto world = line->WorldPositions();
    ASSERT_EQ(world.size(), 2u);
    EXPECT_EQ(world[0], Vector3(10, 0, 0));
    EXPECT_EQ(world[1], Vector3(10, 1, 0));
    const Bounds b = line->bounds();
    // The box is padded by half the default width of 0.1: 10 - 0.05 = 9.95 and 1 + 0.05 = 1.05.
    // Without the padding the edge of a line could be in view while its box is not.
    EXPECT_NEAR(b.min.x, 9.95f, 1e-5f);
    EXPECT_NEAR(b.max.y, 1.05f, 1e-5f);
    // A negative count is taken as 0 and empties the line.
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
}

// A unit square in the XZ plane with its lowest corner at the given point, split along the edge
// between corners 1 and 2. Bounds are not computed here, so a test that goes through Gather has to
// set them first.
std::shared_ptr<DynamicMesh> Quad(Vector3 at, ColorBytes colour) {
    auto m = std::make_shared<DynamicMesh>();
    m->vertices = {at, at + Vector3(1, 0, 0), at + Vector3(0, 0, 1), at + Vector3(1, 0, 1)};
    m->colors = {colour, colour, colour, colour};
    m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m->triangles = {0, 2, 1, 2, 3, 1};
    return m;
}

TEST_F(BlendedGeometryTest, DynamicMeshKeepsItsSetBoundsAndTheyDecideVisibility) {
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();  // at the origin, looking along +z
    auto* r = GameObject::Create("Marks")->AttachComponent<DynamicMeshDrawer>();
    r->mesh = Quad({0, -1, -50}, {0, 0, 0, 200});  // behind the camera
    r->mesh->RecalculateBounds();
    std::vector<BlendedBatch> out;
    BlendedScene::Gather(*cam, out);
    EXPECT_TRUE(out.empty());
    // Marks added all over the world: one huge box set once keeps the mesh drawn wherever they go.
    r->mesh->SetBounds(Vector3(0.0f), Vector3(5000.0f));
    // The per-vertex arrays grow together, because Validate rejects a mesh whose colours or uvs
    // fall short. No triangle uses this vertex; it is only a change that must leave the bounds as
    // they were set.
    r->mesh->vertices.push_back({0, 0, 0});
    r->mesh->colors.push_back({0, 0, 0, 200});
    r->mesh->uv.push_back({0, 0});
    r->mesh->MarkChanged();
    // The second argument of SetBounds is a half size: 0 + 5000 = 5000, where a full size would
    // give 2500.
    EXPECT_EQ(r->mesh->bounds().max, Vector3(5000.0f));
    // The quad is still behind the camera. It is gathered because the box decides, and the box now
    // surrounds the camera.
    BlendedScene::Gather(*cam, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].vertices[0].color, (ColorBytes{0, 0, 0, 200}));
}

TEST_F(BlendedGeometryTest, DynamicMeshColoursTakeTheMaterialTintAndABrokenMeshIsSkipped) {
    auto* r = GameObject::Create("Marks")->AttachComponent<DynamicMeshDrawer>();
    r->mesh = Quad({0, 0, 5}, {255, 255, 255, 255});
    r->material = std::make_shared<Material>();
    r->material->SetColor(Color(0.5f, 1, 1, 0.5f));
    BlendedBatch b;
    ASSERT_TRUE(r->BuildBatch(b));
    // Vertex colour times tint: 255 * 0.5 = 127.5, rounded to 128, for red and alpha alike.
    EXPECT_EQ(b.vertices[0].color, (ColorBytes{128, 255, 255, 128}));
    EXPECT_EQ(b.indices, (std::vector<uint32_t>{0, 2, 1, 2, 3, 1}));

    struct Case {
        const char* what;
        void (*breakIt)(DynamicMesh&);
    };
    // Every case spoils a valid quad of 4 vertices and 6 indices in one way. Quad leaves normals
    // and tangents empty, which is accepted; once present they need one entry per vertex, so 5
    // normals fail just as 1 tangent does.
    for (const Case& c : {Case{"index past the end", [](DynamicMesh& m) { m.triangles[0] = 9; }},
                          Case{"partial triangle", [](DynamicMesh& m) { m.triangles.push_back(0); }},
                          Case{"short colours", [](DynamicMesh& m) { m.colors.pop_back(); }},
                          Case{"short uvs", [](DynamicMesh& m) { m.uv.pop_back(); }},
                          Case{"long normals", [](DynamicMesh& m) { m.normals.assign(5, {0, 1, 0}); }},
                          Case{"short tangents", [](DynamicMesh& m) { m.tangents.assign(1, {1, 0, 0, 1}); }}}) {
        // A new quad for each case, so that one breakage is not carried into the next.
        r->mesh = Quad({0, 0, 5}, {255, 255, 255, 255});
        c.breakIt(*r->mesh);
        std::string why;
        EXPECT_FALSE(r->mesh->Validate(&why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        BlendedBatch skipped;
        EXPECT_FALSE(r->BuildBatch(skipped)) << c.what;
        EXPECT_TRUE(skipped.vertices.empty()) << c.what;
    }
}

TEST_F(BlendedGeometryTest, GatherSortsFarthestFirstAndHonoursLayersAndEnabling) {
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    // Every layer except 5, the one Hidden is put on.
    cam->cullingMask = ~(1u << 5);
    auto* nearMesh = GameObject::Create("Near")->AttachComponent<DynamicMeshDrawer>();
    nearMesh->mesh = Quad({0, 0, 3}, {255, 0, 0, 255});
    nearMesh->mesh->RecalculateBounds();
    auto* farMesh = GameObject::Create("Far")->AttachComponent<DynamicMeshDrawer>();
    farMesh->mesh = Quad({0, 0, 30}, {0, 255, 0, 255});
    farMesh->mesh->RecalculateBounds();
    auto* line = GameObject::Create("Line")->AttachComponent<PolylineDrawer>();
    line->SetPositions({{0, 0, 10}, {1, 0, 10}});
    auto* hidden = GameObject::Create("Hidden")->AttachComponent<PolylineDrawer>();
    hidden->gameObject->layer = 5;
    hidden->SetPositions({{0, 0, 20}, {1, 0, 20}});
    auto* off = GameObject::Create("Off")->AttachComponent<PolylineDrawer>();
    off->SetPositions({{0, 0, 15}, {1, 0, 15}});
    off->SetEnabled(false);

    std::vector<BlendedBatch> out;
    BlendedScene::Gather(*cam, out);
    // What remains is Far at 30, Line at 10 and Near at 3, which is neither the order of creation
    // nor its reverse. Hidden at 20 and Off at 15 would raise the count if they were let through.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_GT(out[0].viewDepth, out[1].viewDepth);
    EXPECT_GT(out[1].viewDepth, out[2].viewDepth);
    EXPECT_EQ(out[0].vertices[0].color, (ColorBytes{0, 255, 0, 255}));
    EXPECT_EQ(out[2].vertices[0].color, (ColorBytes{255, 0, 0, 255}));
}

TEST(BlendedScene, BoxesAgainstTheView) {
    HeadlessRuntime rt;
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    cam->farDistance = 100.0f;
    // Takes world positions to clip space. It is computed after farDistance is set, so its far
    // plane lies at 100.
    const Matrix4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    struct Case {
        Bounds box;
        bool inView;
    };
    // The fifth box has no corner in view: four are behind the camera and four past the far plane.
    // Looking for a corner inside the view would miss it, and also the last box, which has the
    // camera at its centre.
    for (const Case& c : {Case{{{-1, -1, 5}, {1, 1, 6}}, true},
                          Case{{{-1, -1, -6}, {1, 1, -5}}, false},      // behind
                          Case{{{-1, -1, 150}, {1, 1, 160}}, false},    // past the far plane
                          Case{{{200, -1, 5}, {201, 1, 6}}, false},     // far off to the side
                          Case{{{-1, -1, -5}, {1, 1, 200}}, true},      // through the whole view
                          Case{{{-5000, -5000, -5000}, {5000, 5000, 5000}}, true}})
        EXPECT_EQ(BlendedScene::InView(vp, c.box), c.inView) << c.box.min.z << ".." << c.box.max.z;
}

}  // namespace
}  // namespace eng
