// The vehicle shader: paint colour instead of the base colour, and dirt that climbs from the
// bottom of the mesh with its level.
#include <gtest/gtest.h>

#include "tests/platform/render/RenderTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "vehicle/assembly/VehicleShader.h"

namespace eng {
namespace {

// A 2 m high panel facing the camera, lit from the front.
Material* BuildPanel() {
    GameObject* panel = GameObject::Create("Panel");
    panel->transform()->SetPosition({0, 1, 0});
    auto* r = panel->AttachComponent<MeshDrawer>();
    r->mesh = Mesh::Box(Vector3(2, 2, 0.2f));
    auto m = std::make_shared<Material>("VehicleBody");
    m->SetColor("_Color", Color(0.1f, 0.1f, 0.9f));
    m->SetColor("_PaintColor", Color(0.9f, 0.1f, 0.1f));
    m->SetColor("_DirtColor", Color(0.35f, 0.25f, 0.05f));
    m->SetFloat("_DirtStartPoint", -1.0f);
    m->SetFloat("_DirtEndPoint", 1.0f);
    r->SetCommonMaterial(m);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(20, 0, 0));
    sun->AttachComponent<Light>()->shadows = LightShadows::None;
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 1, -4});
    cam->transform()->LookAt({0, 1, 0});
    cam->AttachComponent<Camera>()->fieldOfView = 40;
    return r->commonMaterials[0].get();
}

TEST(VehicleShader, PaintShowsAndDirtClimbsFromTheBottomWithItsLevel) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 120, 120);
    offroad::RegisterVehicleShader();
    HeadlessRuntime rt;
    Material* m = BuildPanel();
    auto shot = [&] {
        Graphics::RenderFrame();
        Image img;
        EXPECT_TRUE(Graphics::ReadScreen(img));
        return img;
    };
    const Image clean = shot();
    const ColorBytes top = clean.GetPixel(60, 40), bottom = clean.GetPixel(60, 80);  // top row first
    EXPECT_GT(top.r, top.b + 40);  // the paint, not the blue base colour
    EXPECT_GT(bottom.r, bottom.b + 40);
    m->SetFloat("_DirtLevel", 0.3f);
    const Image dirty = shot();
    const ColorBytes dTop = dirty.GetPixel(60, 40), dBottom = dirty.GetPixel(60, 80);
    EXPECT_LE(std::abs(dTop.r - top.r) + std::abs(dTop.g - top.g), 6);  // the top stays clean
    // The bottom turns the dirt's colour: greener and less red than the paint.
    EXPECT_GT(dBottom.g, bottom.g + 20);
    EXPECT_LT(dBottom.r, bottom.r - 20);
    m->SetFloat("_DirtLevel", 1.0f);
    const Image muddy = shot();
    EXPECT_GT(muddy.GetPixel(60, 40).g, top.g + 20);  // at full level it reaches the top
}

}  // namespace
}  // namespace eng
