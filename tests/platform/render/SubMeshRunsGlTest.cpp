// Submeshes of a large mesh on the GL renderer: neighbours in the indices that the view sees and that
// share a material go to the driver in one draw, and each one still shows, in its own material.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Runtime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

constexpr int kW = 160, kH = 120;

// Unit boxes along x at the given places, one submesh each, with boxes for the view to cull by.
std::shared_ptr<Mesh> BoxRow(std::initializer_list<Vector3> places) {
    auto mesh = std::make_shared<Mesh>();
    for (const Vector3 at : places) {
        auto box = Mesh::Box();
        const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
        mesh->subMeshes.push_back({static_cast<uint32_t>(mesh->indices.size()), static_cast<uint32_t>(box->indices.size())});
        for (const Vector3& v : box->vertices) mesh->vertices.push_back(v + at);
        for (const Vector3& n : box->normals) mesh->normals.push_back(n);
        for (const uint32_t i : box->indices) mesh->indices.push_back(first + i);
        mesh->subMeshBounds.push_back({at - Vector3(0.5f), at + Vector3(0.5f)});
    }
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Material> Plain(Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(c);
    return m;
}

TEST(SubMeshRunsGl, NeighboursSeenWithOneMaterialGoInOneDrawAndAllShow) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kW, kH);
    HeadlessRuntime rt;
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, -8});
    auto* cam = eye->AttachComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1);
    cam->shadows = false;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(30.0f, 20.0f, 0.0f));
    sun->AttachComponent<Light>()->shadows = LightShadows::None;
    const Vector3 left(-2, 0, 0), middle(0, 0, 0), right(2, 0, 0), behind(0, 0, -20);
    const struct {
        const char* what;
        std::initializer_list<Vector3> places;
        int materials;  // one for all, or one each
        int drawCalls;
        std::initializer_list<Vector3> shown;
    } cases[] = {
        {"three seen, one material", {left, middle, right}, 1, 1, {left, middle, right}},
        {"one unseen between two seen", {left, behind, right}, 1, 2, {left, right}},
        {"three seen, a material each", {left, middle, right}, 3, 3, {left, middle, right}},
    };
    for (const auto& c : cases) {
        auto* drawer = GameObject::Create(c.what)->AttachComponent<MeshDrawer>();
        drawer->mesh = BoxRow(c.places);
        drawer->castShadows = false;
        std::vector<std::shared_ptr<Material>> materials;
        for (int k = 0; k < c.materials; ++k) materials.push_back(Plain(Color(k == 1 ? 0.0f : 1.0f, k == 1 ? 1.0f : 0.0f, 0, 1)));
        drawer->commonMaterials = materials;
        const Image shot = test::Shoot();
        EXPECT_EQ(Graphics::device().stats.drawCalls, c.drawCalls) << c.what;
        EXPECT_EQ(Graphics::device().stats.triangles, 12 * static_cast<int>(c.shown.size())) << c.what;
        int k = 0;
        for (const Vector3 at : c.places) {
            const ColorBytes px = test::PixelAt(shot, *cam, at);
            const bool seen = at != behind;
            const int own = c.materials == 1 ? 0 : k;
            // Lit, so by the colour that leads: red, or green for the second material.
            const bool red = px.r > px.g + 20 && px.r > px.b + 20, green = px.g > px.r + 20 && px.g > px.b + 20;
            if (seen) EXPECT_TRUE(own == 1 ? green : red) << c.what << " box " << k << ": " << int(px.r) << "," << int(px.g) << "," << int(px.b);
            ++k;
        }
        Destroy(drawer->gameObject);
        Runtime::FlushDestroys();
    }
}

}  // namespace
}  // namespace eng
