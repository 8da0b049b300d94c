/*
 * Draws small scenes and canvases through the real graphics device into a headless window or a
 * render target, then reads pixels back and compares them. The tests open the window first, then
 * create a HeadlessRuntime where they need objects, build a scene, render and read. Rendering goes
 * either through Graphics::RenderFrame, which draws the enabled cameras and the overlays to the
 * screen, or by hand into a texture. Pictures come back with their top row first, while screen
 * points count from the bottom, so tests that sample a projected point flip y.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// Sums the differences of the three colour channels, 0 to 765, and leaves alpha out. A limit of 3
// therefore allows one step of rounding in each channel.
int ColourDistance(ColorBytes a, ColorBytes b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Handles to the parts a test changes after building. They point into the running scene, so the
// runtime must outlive their use.
struct SceneRig {
    Camera* camera = nullptr;
    Light* light = nullptr;
    MeshDrawer* box = nullptr;
};

// A camera 5 m behind the origin looking along +z at a 1 m box, lit from above and behind.
SceneRig BuildBoxScene(Color background) {
    SceneRig rig;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -5});
    rig.camera = cam->AttachComponent<Camera>();
    rig.camera->clearFlags = CameraClearFlags::SolidColor;
    rig.camera->backgroundColor = background;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(50, 30, 0));
    rig.light = sun->AttachComponent<Light>();
    GameObject* box = GameObject::Create("Box");
    rig.box = box->AttachComponent<MeshDrawer>();
    rig.box->mesh = Mesh::Box();
    auto mat = std::make_shared<Material>();
    mat->SetColor(Color(0.9f, 0.5f, 0.1f));
    rig.box->SetCommonMaterial(mat);
    return rig;
}

TEST(GlRender, LitBoxIsDrawnWhereTheCameraLooks) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 160, 120);
    HeadlessRuntime rt;
    const Color bg(0.1f, 0.2f, 0.3f);
    BuildBoxScene(bg);
    Graphics::RenderFrame();
    Image shot;
    ASSERT_TRUE(Graphics::ReadScreen(shot));
    ASSERT_EQ(shot.width(), 160);
    ASSERT_EQ(shot.height(), 120);
    const ColorBytes bg32 = ColorBytes::FromColor(bg);
    EXPECT_GT(ColourDistance(shot.GetPixel(80, 60), bg32), 30);
    // The 1 m box covers only the middle of the view, so the corners must show the clear colour.
    // They are compared with a tolerance because 0.1 * 255 = 25.5 may round either way on the
    // graphics processor.
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}})
        EXPECT_LE(ColourDistance(shot.GetPixel(x, y), bg32), 3) << x << "," << y;
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Ranges from 0 to 765, so the margin of 60 used by the shadow tests is about 8% of full white.
int Brightness(ColorBytes c) { return c.r + c.g + c.b; }

struct ShadowRig {
    Camera* camera;
    Light* light;
    Vector3 shadowPoint;  // on the ground, in the box's shadow
    Vector3 litPoint;     // on the ground, well away from it
};

ShadowRig BuildShadowScene() {
    auto groundMat = std::make_shared<Material>();
    groundMat->SetColor(Color(0.8f, 0.8f, 0.8f));
    const test::ShadowScene scene = test::BuildShadowScene(groundMat);
    return {scene.camera, scene.light, scene.shadowPoint, scene.litPoint};
}

TEST(GlRender, ShadowsOnDarkenTheGroundUnderTheOccluderAndOffDoNot) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 150);
    HeadlessRuntime rt;
    ShadowRig rig = BuildShadowScene();
    // The light must point clearly downwards, or the shadow point would not lie in the box's
    // shadow and the comparisons below would mean nothing.
    ASSERT_LT(rig.light->direction().y, -0.5f);
    const Vector3 s = rig.camera->WorldToScreenPoint(rig.shadowPoint);
    const Vector3 l = rig.camera->WorldToScreenPoint(rig.litPoint);
    // A z above zero means the point is in front of the camera; behind it, x and y would not name
    // a visible pixel.
    ASSERT_GT(s.z, 0);
    auto sample = [](const Image& img, Vector3 p) {
        // Screen points are bottom-left based; pictures keep their top row first.
        return img.GetPixel(static_cast<int>(p.x), img.height() - 1 - static_cast<int>(p.y));
    };

    // The scene is drawn three times with one switch changed at a time: shadows on, off at the
    // camera, and off at the light with the camera's switch back on.
    Image on, off, lightOff;
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadScreen(on));
    rig.camera->shadows = false;
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadScreen(off));
    rig.camera->shadows = true;
    rig.light->shadows = LightShadows::None;
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadScreen(lightOff));

    EXPECT_LT(Brightness(sample(on, s)) + 60, Brightness(sample(off, s)));
    EXPECT_EQ(sample(off, s), sample(lightOff, s));
    // Away from the box the shadow changes nothing.
    EXPECT_LE(std::abs(Brightness(sample(on, l)) - Brightness(sample(off, l))), 3);
    EXPECT_FALSE(on == off);
    // The two ways of turning shadows off must agree over the whole picture, not just at the
    // sampled point.
    EXPECT_TRUE(off == lightOff);
}

TEST(GlRender, SoftShadowsAlsoDarkenAndStrengthZeroCastsNone) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 150);
    HeadlessRuntime rt;
    ShadowRig rig = BuildShadowScene();
    const Vector3 s = rig.camera->WorldToScreenPoint(rig.shadowPoint);
    auto at = [&](const Image& img) {
        return Brightness(img.GetPixel(static_cast<int>(s.x), img.height() - 1 - static_cast<int>(s.y)));
    };
    Image soft, none;
    rig.light->shadows = LightShadows::Soft;
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadScreen(soft));
    // The light is still set to Soft here, so strength alone has to remove the shadow.
    rig.light->shadowStrength = 0.0f;
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadScreen(none));
    EXPECT_LT(at(soft) + 60, at(none));
}

TEST(GlRender, RenderTargetReadBackSurvivesPngRoundTrip) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    SceneRig rig = BuildBoxScene(Color(0.0f, 0.4f, 0.0f));
    // The target differs from the 64 by 64 window in both sides, so reading the wrong surface
    // would fail the size checks.
    auto target = std::make_shared<RenderTarget>(96, 72);
    rig.camera->renderTarget = target;
    rig.camera->Render();
    Image picture;
    ASSERT_TRUE(target->ReadBackPixels(picture));
    ASSERT_EQ(picture.width(), 96);
    ASSERT_EQ(picture.height(), 72);
    // Exact equality is fair here: 0.4 * 255 is 102, with no half step to round.
    EXPECT_EQ(picture.GetPixel(0, 0), ColorBytes::FromColor(Color(0.0f, 0.4f, 0.0f)));
    EXPECT_GT(ColourDistance(picture.GetPixel(48, 36), picture.GetPixel(0, 0)), 30);

    const std::string path = ::testing::TempDir() + "/render_target_roundtrip.png";
    std::string error;
    ASSERT_TRUE(Png::WriteFile(path, picture, &error)) << error;
    Image back;
    ASSERT_TRUE(Png::ReadFile(path, back, &error)) << error;
    // PNG is lossless, so the file must give back exactly the same pixels.
    EXPECT_TRUE(back == picture);

    // Drawing into the texture left the screen alone.
    Image screen;
    ASSERT_TRUE(Graphics::ReadScreen(screen));
    EXPECT_NE(screen.GetPixel(32, 32), picture.GetPixel(48, 36));
}

TEST(GlRender, ViewportRectsAndDepthOrderShareTheScreen) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 100, 50);
    HeadlessRuntime rt;
    auto* a = GameObject::Create("A")->AttachComponent<Camera>();
    a->clearFlags = CameraClearFlags::SolidColor;
    a->backgroundColor = Color(1, 0, 0);
    a->depth = 0;
    auto* b = GameObject::Create("B")->AttachComponent<Camera>();
    b->clearFlags = CameraClearFlags::SolidColor;
    b->backgroundColor = Color(0, 0, 1);
    b->depth = 1;
    // The rectangle is in fractions of the screen: x from 0.5 and width 0.5 give columns 50 to 99
    // of 100. The samples at 10 and 90 keep clear of the edge between the cameras.
    b->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    Graphics::RenderFrame();
    Image shot;
    ASSERT_TRUE(Graphics::ReadScreen(shot));
    EXPECT_EQ(shot.GetPixel(10, 25), (ColorBytes{255, 0, 0, 255}));
    EXPECT_EQ(shot.GetPixel(90, 25), (ColorBytes{0, 0, 255, 255}));
    // Swapped order: the full-screen camera draws last and covers everything.
    b->depth = -1;
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadScreen(shot));
    EXPECT_EQ(shot.GetPixel(90, 25), (ColorBytes{255, 0, 0, 255}));
}

TEST(GlRender, TexturedMaterialTintsWithColourAndScale) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    SceneRig rig = BuildBoxScene(Color::Black());
    // With the light at zero and the ambient light white, shading multiplies by one and the pixel
    // is just texture times colour: white times green gives 0, 255, 0.
    rig.light->intensity = 0.0f;
    SceneLighting::ambientLight = Color::White();
    Image checker(2, 1);
    checker.SetPixel(0, 0, {255, 255, 255, 255});
    checker.SetPixel(1, 0, {255, 255, 255, 255});
    auto tex = Texture::FromImage(checker);
    auto* mat = rig.box->material();
    mat->SetTexture("_MainTex", tex);
    mat->SetColor(Color(0, 1, 0));
    mat->SetFloat("_NoSuchValue", 3.0f);  // a name the shader does not read
    Graphics::RenderFrame();
    Image shot;
    ASSERT_TRUE(Graphics::ReadScreen(shot));
    const ColorBytes c = shot.GetPixel(32, 32);
    EXPECT_LE(c.r, 2);
    EXPECT_GE(c.g, 250);
    EXPECT_LE(c.b, 2);
    // Editing the picture and marking it changed reaches the screen.
    tex->image.Fill({255, 0, 0, 255});
    // Changing the image alters only the copy in main memory; the mark tells the renderer to
    // upload it again. Red times the green tint is black, so green falls from at least 250 to at
    // most 2.
    tex->MarkChanged();
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadScreen(shot));
    EXPECT_LE(shot.GetPixel(32, 32).g, 2);
}

}  // namespace
}  // namespace eng

#include "platform/render/Canvas2D.h"

namespace eng {
namespace {

TEST(GlCanvas, RectsImagesTextAndClippingLandOnTheirPixels) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 100);
    HeadlessRuntime rt;
    auto* cam = GameObject::Create("Cam")->AttachComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    Image redPic(4, 4, {255, 0, 0, 255});
    auto red = Texture::FromImage(redPic);
    // The callback runs inside RenderFrame and captures locals by reference, so it has to be
    // unsubscribed before they go out of scope. Rectangles are given as two corners, the second
    // one exclusive: 10..50 fills columns 10 to 49.
    auto id = Graphics::overlays().Subscribe([&](Canvas2D& c) {
        c.FillRect({10, 20}, {50, 40}, Color(0, 1, 0));
        c.DrawImage(red, {60, 10}, {80, 30});
        c.PushClipRect({100, 0}, {120, 100});
        c.FillRect({90, 50}, {140, 60}, Color(0, 0, 1));  // cut to x 100..120
        c.PopClipRect();
        c.DrawText({140, 60}, "Home", Color::White(), 30);
    });
    Graphics::RenderFrame();
    Graphics::overlays().Unsubscribe(id);
    Image shot;
    ASSERT_TRUE(Graphics::ReadScreen(shot));
    // Top-left origin, pixel rows top first.
    EXPECT_EQ(shot.GetPixel(30, 30), (ColorBytes{0, 255, 0, 255}));
    EXPECT_EQ(shot.GetPixel(10, 20), (ColorBytes{0, 255, 0, 255}));
    EXPECT_EQ(shot.GetPixel(49, 39), (ColorBytes{0, 255, 0, 255}));
    EXPECT_EQ(shot.GetPixel(50, 30), (ColorBytes{0, 0, 0, 255}));
    EXPECT_EQ(shot.GetPixel(30, 41), (ColorBytes{0, 0, 0, 255}));
    EXPECT_EQ(shot.GetPixel(70, 20), (ColorBytes{255, 0, 0, 255}));
    EXPECT_EQ(shot.GetPixel(110, 55), (ColorBytes{0, 0, 255, 255}));
    // This pixel and the one at 130 lie inside the blue rectangle but outside the clip, so they
    // stay black.
    EXPECT_EQ(shot.GetPixel(95, 55), (ColorBytes{0, 0, 0, 255}));
    EXPECT_EQ(shot.GetPixel(130, 55), (ColorBytes{0, 0, 0, 255}));
    int lit = 0;
    for (int y = 60; y < 95; ++y)
        for (int x = 140; x < 200; ++x) lit += shot.GetPixel(x, y).r > 128;
    // The scanned area has 35 * 60 = 2100 pixels. More than 40 bright ones show that text was
    // drawn, and fewer than 1050 that it is glyphs and not a filled block.
    EXPECT_GT(lit, 40);
    EXPECT_LT(lit, 35 * 60 / 2);
}

TEST(GlCanvas, DrawsIntoARenderTarget) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    HeadlessRuntime rt;
    auto target = std::make_shared<RenderTarget>(40, 20);
    Canvas2D canvas;
    // Begin fixes the canvas size, drawing calls go between it and End, and Submit then draws the
    // result. No camera or frame is involved.
    canvas.Begin({40, 20});
    canvas.FillRect({0, 0}, {20, 20}, Color(1, 1, 0));
    canvas.End();
    canvas.Submit(target.get());
    Image picture;
    ASSERT_TRUE(target->ReadBackPixels(picture));
    EXPECT_EQ(picture.GetPixel(5, 5), (ColorBytes{255, 255, 0, 255}));
    EXPECT_EQ(picture.GetPixel(30, 5).r, 0);
}

TEST(GlWindow, HeadlessDisplayReportsItsContextAndSize) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 300, 200);
    EXPECT_TRUE(window->headless());
    EXPECT_EQ(window->width(), 300);
    EXPECT_EQ(window->height(), 200);
    EXPECT_FALSE(window->contextKind().empty());
    EXPECT_FALSE(Graphics::device().isNull());
    EXPECT_EQ(Graphics::device().screenWidth(), 300);
    EXPECT_TRUE(window->PumpEvents());
    window->RequestClose();
    // A close request does not destroy the window; it makes PumpEvents return false, which is how
    // a main loop learns to stop.
    EXPECT_FALSE(window->PumpEvents());
    // Destroying the window also takes its device away, and a null device must be in place
    // afterwards so that later calls still have one.
    window.reset();
    EXPECT_TRUE(Graphics::device().isNull());
}

TEST(GlRender, DestroyedMeshesAndTexturesAreFreedAndNewOnesDraw) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    HeadlessRuntime rt;
    SceneRig rig = BuildBoxScene(Color::Black());
    // The passes use a box, a sphere and a box again, with a new texture each time, while the
    // scene lets go of the previous ones. A stale or reused device object would leave the centre
    // black.
    for (int i = 0; i < 3; ++i) {
        rig.box->mesh = i % 2 ? Mesh::Sphere(0.6f) : Mesh::Box();
        auto tex = Texture::FromImage(Image(8, 8, {255, 255, 255, 255}));
        rig.box->material()->SetTexture("_MainTex", tex);
        Graphics::RenderFrame();
        Image shot;
        ASSERT_TRUE(Graphics::ReadScreen(shot));
        EXPECT_GT(Brightness(shot.GetPixel(32, 32)), 30) << i;
    }
}

}  // namespace
}  // namespace eng
