// The shadow map is cleared and drawn again only when what it shows changed: a caster moved or
// was remade, the light turned, the map's size changed, or the camera went far enough for the
// shadowed area to follow it. On the GL device a moved caster's shadow moves with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualityLevels.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

struct Stage {
    Camera* camera = nullptr;
    Light* light = nullptr;
    GameObject* box = nullptr;
    GameObject* ground = nullptr;
};

// A box on a ground reaching well beyond the shadows, under a sun from the side, seen from above
// and behind.
Stage BuildStage() {
    Stage s;
    s.ground = GameObject::Create("Ground");
    auto* g = s.ground->AttachComponent<MeshDrawer>();
    g->mesh = Mesh::Plane(600, 600, 4);
    auto groundMat = std::make_shared<Material>();
    groundMat->SetColor(Color(0.8f, 0.8f, 0.8f));
    g->SetCommonMaterial(groundMat);

    s.box = GameObject::Create("Box");
    s.box->transform()->SetPosition({0, 1, 0});
    auto* b = s.box->AttachComponent<MeshDrawer>();
    b->mesh = Mesh::Box();
    b->SetCommonMaterial(std::make_shared<Material>());

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(60, 0, 0));
    s.light = sun->AttachComponent<Light>();
    s.light->shadows = LightShadows::Hard;

    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 6, 8});
    eye->transform()->LookAt({0, 0, 0});
    s.camera = eye->AttachComponent<Camera>();
    return s;
}

int ShadowDrawsOfAFrame() {
    Graphics::RenderFrame();
    return Graphics::device().stats.shadowDrawCalls;
}

TEST(ShadowMapRedraw, DrawnOnlyWhenACasterTheLightTheSizeOrTheCameraPastAStepChanged) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> change;
        bool redrawn;
    };
    // The shadow distance is 80 m by default, so the area moves in steps of 20 m.
    const Case cases[] = {
        {"nothing", [](Stage&) {}, false},
        {"the camera moved half a metre", [](Stage& s) { s.camera->transform()->Translate({0.5f, 0, 0}); }, false},
        {"the camera turned", [](Stage& s) { s.camera->transform()->Rotate({0, 20, 0}); }, false},
        {"the light's colour", [](Stage& s) { s.light->color = Color(1, 0.5f, 0.5f); }, false},
        {"the camera went 30 m", [](Stage& s) { s.camera->transform()->Translate({30, 0, 0}); }, true},
        {"the box moved", [](Stage& s) { s.box->transform()->Translate({0.2f, 0, 0}); }, true},
        {"the box turned", [](Stage& s) { s.box->transform()->Rotate({0, 10, 0}); }, true},
        {"the box's mesh was remade",
         [](Stage& s) {
             Mesh& mesh = *s.box->FindComponent<MeshDrawer>()->mesh;
             mesh.vertices[0] += Vector3(0, 0.1f, 0);
             mesh.MarkChanged();
         },
         true},
        {"the light turned", [](Stage& s) { s.light->transform()->Rotate({5, 0, 0}); }, true},
        {"the map's size", [](Stage&) { SceneLighting::shadowResolution = 512; }, true},
        {"a caster appeared",
         [](Stage&) {
             GameObject* more = GameObject::Create("More");
             more->transform()->SetPosition({3, 1, 0});
             more->AttachComponent<MeshDrawer>()->mesh = Mesh::Box();
         },
         true},
        {"a caster stopped casting", [](Stage& s) { s.box->FindComponent<MeshDrawer>()->castShadows = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graphics::SetDevice(CreateNullDevice(160, 120));
        {
            HeadlessRuntime rt;
            Stage s = BuildStage();
            EXPECT_GT(ShadowDrawsOfAFrame(), 0) << "the first frame draws the map";
            EXPECT_EQ(ShadowDrawsOfAFrame(), 0) << "a still scene keeps it";
            c.change(s);
            if (c.redrawn) EXPECT_GT(ShadowDrawsOfAFrame(), 0);
            else EXPECT_EQ(ShadowDrawsOfAFrame(), 0);
            EXPECT_EQ(ShadowDrawsOfAFrame(), 0) << "and keeps the new one after";
        }
        Graphics::SetDevice(nullptr);
    }
}

// Whichever way over the ground the camera goes, once it is a step away the area follows and the
// map is drawn anew.
TEST(ShadowMapRedraw, ACameraDriftingAwayIsFollowedWithinAStep) {
    Graphics::SetDevice(CreateNullDevice(160, 120));
    {
        HeadlessRuntime rt;
        Stage s = BuildStage();
        const float distance = SceneLighting::shadowDistance;
        ShadowDrawsOfAFrame();
        for (Vector3 way : {Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0.6f, 0.0f, 0.8f), Vector3(-0.8f, 0.0f, -0.6f)}) {
            SCOPED_TRACE(testing::Message() << way.x << "," << way.y << "," << way.z);
            float moved = 0.0f;
            int redraws = 0;
            while (moved < distance * 0.5f && redraws == 0) {
                s.camera->transform()->Translate(way * 0.25f, true);
                moved += 0.25f;
                redraws += ShadowDrawsOfAFrame() > 0 ? 1 : 0;
            }
            EXPECT_EQ(redraws, 1) << "redrawn once the camera is a step away";
            EXPECT_LE(moved, distance * 0.25f + 0.01f);
        }
    }
    Graphics::SetDevice(nullptr);
}

// Two cameras with shadows in one frame each fit the map to themselves: neither keeps a map drawn
// for the other.
TEST(ShadowMapRedraw, TwoShadowedCamerasFarApartEachGetTheirOwnMap) {
    Graphics::SetDevice(CreateNullDevice(160, 120));
    {
        HeadlessRuntime rt;
        Stage s = BuildStage();
        GameObject* far = GameObject::Create("Far");
        far->transform()->SetPosition({500, 6, 8});
        far->AttachComponent<Camera>();
        far->AttachComponent<MeshDrawer>()->mesh = Mesh::Box();
        ShadowDrawsOfAFrame();
        EXPECT_GT(ShadowDrawsOfAFrame(), 1) << "both maps are drawn again in every frame";
    }
    Graphics::SetDevice(nullptr);
}

int Brightness(ColorBytes c) { return c.r + c.g + c.b; }

// The ground point in the box's shadow, for a box centred at `at`.
Vector3 ShadowOf(const Light& light, Vector3 at) {
    const Vector3 dir = light.direction();
    return at + dir * (at.y / -dir.y);
}

TEST(ShadowMapRedraw, AMovedBoxsShadowMovesWithItOnTheDevice) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 150);
    HeadlessRuntime rt;
    Stage s = BuildStage();
    SceneLighting::shadowDistance = 20.0f;
    const Vector3 before = ShadowOf(*s.light, {0, 1, 0});
    const Vector3 after = ShadowOf(*s.light, {3, 1, 0});
    const Image first = test::Shoot();
    const Image kept = test::Shoot();
    EXPECT_TRUE(first == kept) << "the kept map draws the same picture";
    s.box->transform()->SetPosition({3, 1, 0});
    const Image moved = test::Shoot();
    const int wasShadow = Brightness(test::PixelAt(first, *s.camera, before));
    const int wasLit = Brightness(test::PixelAt(first, *s.camera, after));
    EXPECT_LT(wasShadow + 60, wasLit) << "the shadow lies under the box";
    EXPECT_LT(Brightness(test::PixelAt(moved, *s.camera, after)) + 60, Brightness(test::PixelAt(moved, *s.camera, before)))
        << "it went with the box and left the ground where it was lit";
    EXPECT_LE(std::abs(Brightness(test::PixelAt(moved, *s.camera, before)) - wasLit), 3) << "nothing of the old shadow stays";
}

}  // namespace
}  // namespace eng
