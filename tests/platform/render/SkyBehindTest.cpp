// The sky fills what nothing covers and nothing else: drawn behind the world, it neither paints
// over a box in front of it nor leaves the clear colour where the box is not.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// One 64 by 64 shot answers both halves: the centre pixel lies on the box and the one at 2,2 lies
// outside it. Sky, box and clear colour each get a channel of their own, blue, green and red, so a
// wrong pixel tells what was drawn there.
TEST(SkyBehind, TheSkyShowsAroundTheWorldAndNeverOverIt) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    // The lighting settings are static and outlive the runtime, so they are kept here and put back
    // at the end for the tests that follow.
    const bool sky = SceneLighting::sky;
    const Color top = SceneLighting::skyTopColor, horizon = SceneLighting::skyHorizonColor, ground = SceneLighting::skyGroundColor;
    const Color ambient = SceneLighting::ambientLight;
    SceneLighting::sky = true;
    // One blue for all three, so the corner's colour does not depend on which part of the sky it
    // looks at.
    SceneLighting::skyTopColor = SceneLighting::skyHorizonColor = SceneLighting::skyGroundColor = Color(0.0f, 0.0f, 1.0f);
    // No light is made here, so the white ambient has to bring out the box's green.
    SceneLighting::ambientLight = Color::White();
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, -2});
    auto* camera = eye->AttachComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->backgroundColor = Color(1.0f, 0.0f, 0.0f);
    auto* box = GameObject::Create("Box")->AttachComponent<MeshDrawer>();
    box->mesh = Mesh::Box();
    auto material = std::make_shared<Material>();
    material->SetColor(Color(0.0f, 1.0f, 0.0f));
    box->SetCommonMaterial(material);

    const Image shot = test::Shoot();
    const ColorBytes middle = shot.GetPixel(32, 32), corner = shot.GetPixel(2, 2);
    EXPECT_GE(middle.g, 200) << "the box";
    EXPECT_LE(middle.b, 10) << "the sky painted over the box";
    EXPECT_GE(corner.b, 200) << "the sky";
    EXPECT_LE(corner.r, 10) << "the clear colour left where the sky belongs";
    SceneLighting::sky = sky;
    SceneLighting::skyTopColor = top;
    SceneLighting::skyHorizonColor = horizon;
    SceneLighting::skyGroundColor = ground;
    SceneLighting::ambientLight = ambient;
}

}  // namespace
}  // namespace eng
