// The depth camera and the replacement-shader switch, drawn on the offscreen GL device: solid
// materials turn to grey by distance, what the replacement does not cover is left out, and the
// depth camera's reduced picture is stretched back over its whole view.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/ReplacementShaders.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "world/camera/CameraDepth.h"
#include "world/camera/CameraReplacementShader.h"
#include "world/WorldTypes.h"

using namespace offroad;

namespace {

struct DepthScene {
    eng::Camera* camera = nullptr;
    // A red wall 20 m ahead filling the view's right half, a second 60 m ahead on the left, and
    // before that one a far-ground box (whose shader carries no render type) at 10 m.
    DepthScene() {
        eng::GameObject* cam = eng::GameObject::Create("Camera");
        camera = cam->AttachComponent<eng::Camera>();
        camera->clearFlags = eng::CameraClearFlags::SolidColor;
        camera->backgroundColor = eng::Color::Black();
        camera->nearDistance = 0.3f;
        camera->farDistance = 100.3f;
        Wall("Near", eng::Vector3(20, 0, 20), eng::Vector3(40, 60, 0.1f), "Standard");
        Wall("Far", eng::Vector3(-30, 0, 60), eng::Vector3(60, 200, 0.1f), "Standard");
        Wall("Untyped", eng::Vector3(-5, -2, 10), eng::Vector3(1, 1, 0.1f), "TerrainFar");
    }
    void Wall(const char* name, eng::Vector3 at, eng::Vector3 size, const char* shader) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(size);
        auto* drawer = go->AttachComponent<eng::MeshDrawer>();
        drawer->mesh = eng::Mesh::Box();
        auto material = std::make_shared<eng::Material>(shader);
        material->SetColor(eng::Color(1, 0, 0));
        drawer->SetCommonMaterial(material);
    }
    // Grey a point on the view axis of depth d should read (d measured from the eye).
    static int GreyAt(float d) { return static_cast<int>((d - 0.3f) / 100.0f * 255.0f + 0.5f); }
    eng::ColorBytes At(const eng::Image& shot, eng::Vector3 world) const { return eng::test::PixelAt(shot, *camera, world); }
};

TEST(CameraReplacementShader, WhileEnabledSolidMaterialsDrawAsTheirDepthAndOthersAreLeftOut) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 180);
    RegisterWorldTypes();
    eng::HeadlessRuntime rt;
    DepthScene scene;
    auto* replace = eng::GameObject::Create("Switch")->AttachComponent<CameraReplacementShader>();
    replace->cam = scene.camera;
    replace->replacementShader = std::string(eng::kViewDepthShader);
    replace->SetEnabled(false);
    replace->SetEnabled(true);
    rt.Step();

    eng::Image shot = eng::test::Shoot();
    const eng::ColorBytes near = scene.At(shot, eng::Vector3(20, 0, 19.9f)), far = scene.At(shot, eng::Vector3(-20, 0, 59.9f));
    // Grey by distance from the eye: the near wall's face is 19.95 m off at the centre of its
    // half, a little more at the pixel looked at.
    EXPECT_EQ(near.r, near.g);
    EXPECT_EQ(near.g, near.b);
    EXPECT_NEAR(near.r, DepthScene::GreyAt(glm::length(eng::Vector3(20, 0, 19.95f))), 3);
    EXPECT_NEAR(far.r, DepthScene::GreyAt(glm::length(eng::Vector3(-20, 0, 59.95f))), 3);
    EXPECT_GT(far.r, near.r);
    // The far-ground box is not drawn: the far wall shows through where it stands.
    EXPECT_NEAR(scene.At(shot, eng::Vector3(-5, -2, 9.9f)).r, DepthScene::GreyAt(glm::length(eng::Vector3(-30, -12, 59.95f))), 4);

    // Disabled, the materials draw as their own again.
    replace->SetEnabled(false);
    shot = eng::test::Shoot();
    const eng::ColorBytes red = scene.At(shot, eng::Vector3(20, 0, 19.9f));
    // (Unlit but for the ambient light: a dark red, no grey.)
    EXPECT_GT(red.r, red.g + 30);
    EXPECT_EQ(red.g, red.b);
    EXPECT_TRUE(scene.camera->replacementShader.empty());
}

TEST(CameraDepth, DrawsAReducedDepthPictureStretchedOverTheWholeViewAndPutsTheCameraBack) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 180);
    RegisterWorldTypes();
    eng::HeadlessRuntime rt;
    DepthScene scene;
    auto* depth = scene.camera->gameObject->AttachComponent<CameraDepth>();
    rt.Step();
    ASSERT_EQ(scene.camera->replacementShader, eng::kViewDepthShader);

    const eng::Image shot = eng::test::Shoot();
    ASSERT_NE(depth->ScaledPicture(), nullptr);
    EXPECT_EQ(depth->ScaledPicture()->width(), 160);
    EXPECT_EQ(depth->ScaledPicture()->height(), 90);
    EXPECT_EQ(scene.camera->renderTarget, nullptr);
    EXPECT_EQ(scene.camera->rect, eng::ViewportRect{});
    // Both walls show at their depths across the whole screen, the top right corner too, not
    // only in the corner the reduced picture would cover.
    const int nearGrey = DepthScene::GreyAt(glm::length(eng::Vector3(20, 0, 19.95f)));
    EXPECT_NEAR(scene.At(shot, eng::Vector3(20, 0, 19.9f)).r, nearGrey, 4);
    const eng::ColorBytes corner = shot.GetPixel(315, 4);
    EXPECT_GT(corner.r, nearGrey - 10);
    EXPECT_EQ(corner.r, corner.g);
    EXPECT_NEAR(scene.At(shot, eng::Vector3(-20, 0, 59.9f)).r, DepthScene::GreyAt(glm::length(eng::Vector3(-20, 0, 59.95f))), 4);
}

// On the null device nothing is drawn, but the camera is still put back after each draw, and a
// scale that is not a positive number draws at full size rather than into nothing.
TEST(CameraDepth, ScalesTableOnTheNullDevice) {
    RegisterWorldTypes();
    eng::HeadlessRuntime rt;
    struct Case {
        float scale;
        int width, height;
    };
    for (const Case c : {Case{0.5f, 640, 360}, Case{0.25f, 320, 180}, Case{1.0f, 1280, 720}, Case{0.0f, 1280, 720},
                         Case{-2.0f, 1280, 720}, Case{std::nanf(""), 1280, 720}, Case{0.0001f, 1, 1}}) {
        eng::GameObject* go = eng::GameObject::Create("DepthCamera");
        auto* camera = go->AttachComponent<eng::Camera>();
        camera->rect = eng::ViewportRect{0.0f, 0.0f, 1.0f, 1.0f};
        auto* depth = go->AttachComponent<CameraDepth>();
        rt.Step();
        depth->SetRenderScale(c.scale);
        camera->Render();
        ASSERT_NE(depth->ScaledPicture(), nullptr) << c.scale;
        EXPECT_EQ(depth->ScaledPicture()->width(), c.width) << c.scale;
        EXPECT_EQ(depth->ScaledPicture()->height(), c.height) << c.scale;
        EXPECT_EQ(camera->renderTarget, nullptr) << c.scale;
        eng::Destroy(go);
        rt.Step();
    }
}

}  // namespace
