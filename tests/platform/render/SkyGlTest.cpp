// The sky on the offscreen GL renderer: drawn after the opaque things at the far plane, so it shows
// only where nothing else was drawn, and under what is blended over it.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/ParticleSystem.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

TEST(SkyGl, TheSkyFillsWhatNothingCoversAndLiesUnderWhatIsBlended) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 160, 120);
    HeadlessRuntime rt;
    SceneLighting::sky = true;
    SceneLighting::skyTopColor = SceneLighting::skyHorizonColor = SceneLighting::skyGroundColor = Color(0, 0, 1);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, -5});
    auto* camera = eye->AttachComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->backgroundColor = Color(0, 0, 0);
    // An opaque box in the middle, one nearer than it at the left, and a half-clear red particle
    // over the sky at the right.
    for (const auto& [name, at] : {std::pair{"Box", Vector3(0, 0, 0)}, std::pair{"Near", Vector3(-1.6f, 0, -2)}}) {
        auto* box = GameObject::Create(name)->AttachComponent<MeshDrawer>();
        box->transform()->SetPosition(at);
        box->mesh = Mesh::Box();
        auto m = std::make_shared<Material>();
        m->SetColor(Color(0.9f, 0.5f, 0.1f));
        m->SetColor("_EmissionColor", Color(0.9f, 0.5f, 0.1f));
        box->SetCommonMaterial(m);
    }
    auto* smoke = GameObject::Create("Smoke")->AttachComponent<ParticleSystem>();
    smoke->Stop(true);
    smoke->emissionRate = 0.0f;
    smoke->main.startLifetime = ParticleRange::Constant(100.0f);
    ParticleEmitOverrides o;
    o.position = Vector3(2.6f, 0, 0);
    o.velocity = Vector3(0.0f);
    o.startSize = 1.0f;
    o.startColor = Color(1, 0, 0, 0.5f);
    smoke->Emit(o, 1);

    const Image shot = test::Shoot();
    const ColorBytes sky{0, 0, 255, 255};
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}}) EXPECT_EQ(shot.GetPixel(x, y), sky) << x << "," << y;
    for (const Vector3 p : {Vector3(0, 0, -0.5f), Vector3(-1.6f, 0, -2.5f)}) {
        const ColorBytes box = test::PixelAt(shot, *camera, p);
        EXPECT_GT(box.r, 150) << p.x;
        EXPECT_LT(box.b, 100) << p.x;
    }
    const ColorBytes blended = test::PixelAt(shot, *camera, Vector3(2.6f, 0, 0));
    EXPECT_NEAR(blended.r, 128, 6);
    EXPECT_NEAR(blended.b, 127, 6);
}

}  // namespace
}  // namespace eng
