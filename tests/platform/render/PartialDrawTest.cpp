// What a view draws of a large mesh: only the submeshes whose boxes it sees, and a drawer's drawn
// form in place of its mesh. On the null device: no GL anywhere in this file.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Runtime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"

namespace eng {
namespace {

class PartialDraw : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics::SetDevice(CreateNullDevice(320, 200));
        // At the origin looking along +z.
        GameObject::Create("Cam")->AttachComponent<Camera>();
    }
    void TearDown() override { Graphics::SetDevice(nullptr); }

    // Two unit boxes, one submesh each, centred at a and b.
    static std::shared_ptr<Mesh> TwoBoxes(Vector3 a, Vector3 b, bool boxes) {
        auto mesh = std::make_shared<Mesh>();
        for (const Vector3 at : {a, b}) {
            auto box = Mesh::Box();
            const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
            mesh->subMeshes.push_back({static_cast<uint32_t>(mesh->indices.size()), static_cast<uint32_t>(box->indices.size())});
            for (const Vector3& v : box->vertices) mesh->vertices.push_back(v + at);
            for (const uint32_t i : box->indices) mesh->indices.push_back(first + i);
            if (boxes) mesh->subMeshBounds.push_back({at - Vector3(0.5f), at + Vector3(0.5f)});
        }
        mesh->MarkChanged();
        return mesh;
    }

    HeadlessRuntime rt;
};

TEST_F(PartialDraw, AViewDrawsOnlyTheSubmeshesWhoseBoxesItSees) {
    const struct {
        const char* what;
        Vector3 a, b;
        bool boxes;
        int drawCalls, triangles;
    } cases[] = {
        {"one ahead, one behind", {0, 0, 5}, {0, 0, -5}, true, 1, 12},
        {"both ahead", {0, 0, 5}, {1, 0, 6}, true, 2, 24},
        {"without boxes the whole mesh", {0, 0, 5}, {0, 0, -5}, false, 2, 24},
        {"both behind", {0, 0, -5}, {1, 0, -6}, true, 0, 0},
        // The mesh's box spans the view, but neither submesh lies in it.
        {"one each side of the view", {-40, 0, 5}, {40, 0, 5}, true, 0, 0},
        {"one each side, without boxes", {-40, 0, 5}, {40, 0, 5}, false, 2, 24},
    };
    for (const auto& c : cases) {
        auto* drawer = GameObject::Create(c.what)->AttachComponent<MeshDrawer>();
        drawer->mesh = TwoBoxes(c.a, c.b, c.boxes);
        drawer->castShadows = false;
        Graphics::RenderFrame();
        EXPECT_EQ(Graphics::device().stats.drawCalls, c.drawCalls) << c.what;
        EXPECT_EQ(Graphics::device().stats.triangles, c.triangles) << c.what;
        // What the view sees nothing of is not gathered at all.
        const SceneData scene = Graphics::GatherScene(*Camera::allCameras().front());
        EXPECT_EQ(scene.items.size(), c.triangles > 0 ? 1u : 0u) << c.what;
        Destroy(drawer->gameObject);
        Runtime::FlushDestroys();
    }
}

TEST_F(PartialDraw, ADrawnFormIsDrawnInTheMeshsPlace) {
    auto* drawer = GameObject::Create("Drawer")->AttachComponent<MeshDrawer>();
    drawer->mesh = TwoBoxes({0, 0, 5}, {1, 0, 5}, false);
    drawer->drawnMesh = Mesh::Box();
    drawer->transform()->SetPosition(Vector3(0, 0, 0));
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::device().stats.triangles, 12);
    // A drawn form with nothing in it leaves the mesh to be drawn.
    drawer->drawnMesh = std::make_shared<Mesh>();
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::device().stats.triangles, 24);
    drawer->drawnMesh = nullptr;
    Graphics::RenderFrame();
    EXPECT_EQ(Graphics::device().stats.triangles, 24);
}

}  // namespace
}  // namespace eng
