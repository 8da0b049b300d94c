/*
 * Checks the tools that save pictures of what a camera draws, a spawn button, and the switches and
 * render scale of the camera quality component. Most tests build a small scene, draw it in a
 * headless window and compare pixels or saved PNG files. The fixture makes a fresh folder the
 * working directory and puts the data folder inside it, so files written under relative names land
 * where the tests look. Queued keys and clicks take effect in the next runtime step, so a step
 * follows each of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestFolder.h"
#include "frame/settings/CameraQuality.h"
#include "frame/settings/IconCapture.h"
#include "frame/settings/SettingsToolsTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/content/Document.h"
#include "platform/render/RenderTypes.h"
#include "platform/input/Input.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "tests/platform/render/RenderTestSupport.h"

using namespace offroad;

namespace {

// Name and type are given separately because the quality component looks features up by name,
// while the type selects the effect that the renderer applies.
eng::RenderFeature Feature(const char* name, eng::RenderFeatureType type, bool active = true) {
    eng::RenderFeature f;
    f.name = name;
    f.type = type;
    f.isActive = active;
    return f;
}

// Sums the differences of red, green and blue and leaves alpha out. For example, {2, 254, 0}
// against {0, 255, 0} gives 3, which still passes the tolerance of 3 used below.
int Distance(eng::ColorBytes a, eng::ColorBytes b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class CaptureToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = offroad::test::FreshTestFolder("offroad-capture");
        // Saved before the switch, so TearDown can return to it.
        previousCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        eng::Paths::SetDataFolder((dir / "data").string());
        // The scene document test names its components by type string, so the types must be
        // registered before it reads the text. That test registers the render types itself.
        RegisterSettingsToolsTypes();
        eng::Input::Install();
    }
    void TearDown() override {
        // The process leaves the folder before deleting it, since some platforms refuse to remove
        // a current working directory.
        std::filesystem::current_path(previousCwd);
        std::filesystem::remove_all(dir);
    }

    // The main camera 5 m behind a 1 m box that fills the middle of the view.
    eng::Camera* BoxScene(eng::Color background) {
        auto* cam = eng::GameObject::Create("Main Camera");
        // The tag makes this the main camera, which the transparent screenshot needs in order to
        // succeed.
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 0, -3});
        auto* camera = cam->AttachComponent<eng::Camera>();
        // A plain colour gives the pixels around the box a known value to compare with.
        camera->clearFlags = eng::CameraClearFlags::SolidColor;
        camera->backgroundColor = background;
        auto* sun = eng::GameObject::Create("Sun");
        sun->transform()->SetRotation(eng::Quat::Euler(50, 30, 0));
        sun->AttachComponent<eng::Light>();
        auto* box = eng::GameObject::Create("Box")->AttachComponent<eng::MeshDrawer>();
        box->mesh = eng::Mesh::Box();
        auto mat = std::make_shared<eng::Material>();
        mat->SetColor(eng::Color(0.9f, 0.5f, 0.1f));
        box->SetCommonMaterial(mat);
        return camera;
    }

    std::filesystem::path dir;
    std::filesystem::path previousCwd;
};

// Each case gives one pixel as drawn over black and over white, and the colour and alpha expected
// from the pair. The further apart the two drawings are, the less the pixel is covered. For
// half-covered red, green is 0 over black and 127 over white, so alpha is 255 - 127 = 128, and red
// is 128 * 255 / 128 = 255.
TEST(TransparencyCombine, RecoversCoverageAndWritesUncoveredPixelsAsTransparentBlack) {
    const struct {
        eng::ColorBytes black, white, expected;
    } cases[] = {
        // Background only: alpha comes out 0.
        {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},
        // Opaque colour: the same on both.
        {{10, 200, 30, 255}, {10, 200, 30, 255}, {10, 200, 30, 255}},
        // Red at half coverage.
        {{128, 0, 0, 255}, {255, 127, 127, 255}, {255, 0, 0, 128}},
        // A pixel read back all zero is left as the white drawing had it.
        {{0, 0, 0, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        eng::Image black(1, 1, c.black), white(1, 1, c.white);
        // The result replaces the contents of the white picture, so that is the one read
        // afterwards.
        zzTransparencyCapture::Combine(black, white);
        const eng::ColorBytes got = white.GetPixel(0, 0);
        // The tolerance of 2 covers all four channels together, which leaves room for rounding but
        // not for a wrong formula.
        EXPECT_LE(std::abs(got.r - c.expected.r) + std::abs(got.g - c.expected.g) + std::abs(got.b - c.expected.b) +
                      std::abs(got.a - c.expected.a),
                  2)
            << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

TEST_F(CaptureToolsTest, TransparentScreenshotClearsTheBackgroundAndRestoresTheCamera) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 96, 64);
    eng::HeadlessRuntime rt;
    const eng::Color background(0.2f, 0.4f, 0.6f);
    eng::Camera* camera = BoxScene(background);
    // Set to something other than the solid colour that BoxScene chose, so the check after the
    // capture shows that the caller's own mode came back.
    camera->clearFlags = eng::CameraClearFlags::Skybox;
    rt.Step();
    ASSERT_TRUE(zzTransparencyCapture::captureScreenshot("shot.png"));
    EXPECT_EQ(camera->clearFlags, eng::CameraClearFlags::Skybox);
    EXPECT_EQ(camera->backgroundColor, background);

    eng::Image shot;
    ASSERT_TRUE(eng::Png::ReadFile((dir / "shot.png").string(), shot));
    ASSERT_EQ(shot.width(), 96);
    ASSERT_EQ(shot.height(), 64);
    // The corners lie outside the box and must be zero in all four channels. Background colour
    // left behind under a zero alpha would fail here.
    for (auto [x, y] : {std::pair{0, 0}, {95, 0}, {0, 63}, {95, 63}})
        EXPECT_EQ(shot.GetPixel(x, y), (eng::ColorBytes{0, 0, 0, 0})) << x << "," << y;
    const eng::ColorBytes centre = shot.GetPixel(48, 32);
    EXPECT_EQ(centre.a, 255);
    // The material has red 0.9 and blue 0.1. Comparing the two channels with a margin avoids
    // depending on the exact brightness that the light gives.
    EXPECT_GT(centre.r, centre.b + 40) << "the orange box";
}

// No window is opened, because the call has to fail for lack of a camera: it returns false, logs
// exactly one error and leaves no file.
TEST_F(CaptureToolsTest, TransparentScreenshotWithoutAMainCameraFails) {
    eng::HeadlessRuntime rt;
    eng::LogCapture log;
    EXPECT_FALSE(zzTransparencyCapture::captureScreenshot("none.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
}

TEST_F(CaptureToolsTest, IconCaptureWritesTheFirstChildsIconAfterKeyC) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 64, 64);
    eng::HeadlessRuntime rt;
    BoxScene(eng::Color::Black());
    auto* holder = eng::GameObject::Create("Icons");
    auto* capture = holder->AttachComponent<IconCapture>();
    rt.Step();
    // No child: nothing to name the icon after.
    eng::Input::QueueKey("c", true);
    rt.Step();
    // The key is released in a step of its own, so the second press further down is a new press
    // and not a key still held.
    eng::Input::QueueKey("c", false);
    rt.Step();
    EXPECT_FALSE(std::filesystem::exists(dir / "IconCapture"));

    // With two children present, the file must take its name from the first one.
    eng::GameObject::Create("TruckIcon", holder->transform());
    eng::GameObject::Create("Other", holder->transform());
    // The path is relative, so the icon is looked for below the test folder, which is the working
    // directory.
    EXPECT_EQ(capture->IconPath(), "IconCapture/TruckIcon.png");
    eng::Input::QueueKey("c", true);
    rt.Step();
    eng::Image icon;
    ASSERT_TRUE(eng::Png::ReadFile((dir / "IconCapture" / "TruckIcon.png").string(), icon));
    EXPECT_EQ(icon.width(), 64);
    // The corner shows background and must be transparent, while the centre shows the box and must
    // be opaque.
    EXPECT_EQ(icon.GetPixel(0, 0).a, 0);
    EXPECT_EQ(icon.GetPixel(32, 32).a, 255);
}

TEST_F(CaptureToolsTest, BakingCameraWritesItsRenderTargetUnderTheDataFolder) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 32, 32);
    eng::HeadlessRuntime rt;
    eng::Camera* camera = BoxScene(eng::Color(0, 1, 0));
    // The target is 80 x 40 while the window is 32 x 32, so the size of the saved file tells which
    // of the two was written.
    camera->renderTarget = std::make_shared<eng::RenderTarget>(80, 40);
    camera->gameObject->AttachComponent<BakingCamera>();
    rt.Step();
    // The target has to be drawn before the key is pressed, so that there is a picture in it to
    // save.
    camera->Render();
    eng::LogCapture log;
    eng::Input::QueueKey("b", true);
    rt.Step();
    const std::string folder = eng::Paths::DataFolder() + "/TerrainSystem/BakingCamera";
    EXPECT_EQ(BakingCamera::OutputFolder(), folder);
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "BakingCameraOutput saved to:" + folder));
    eng::Image saved;
    ASSERT_TRUE(eng::Png::ReadFile(folder + "/BakingCameraOutput.png", saved));
    EXPECT_EQ(saved.width(), 80);
    EXPECT_EQ(saved.height(), 40);
    // The corner lies outside the box and shows the green background.
    EXPECT_LE(Distance(saved.GetPixel(0, 0), {0, 255, 0, 255}), 3);
}

// The camera is there but has no render target. Save must report this with one error and must not
// even create the output folder.
TEST_F(CaptureToolsTest, BakingCameraWithoutARenderTargetWritesNothing) {
    eng::HeadlessRuntime rt;
    auto* baker = eng::GameObject::Create("Cam");
    baker->AttachComponent<eng::Camera>();
    auto* tool = baker->AttachComponent<BakingCamera>();
    eng::LogCapture log;
    EXPECT_FALSE(tool->Save());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
    EXPECT_FALSE(std::filesystem::exists(BakingCamera::OutputFolder()));
}

TEST_F(CaptureToolsTest, SpawnVehiclesAnswersKeyNAndItsButtonOnly) {
    eng::HeadlessRuntime rt;
    // The pointer positions below are worked out for a screen 720 pixels high.
    eng::Input::SetScreenSize({1280, 720});
    auto* spawner = eng::GameObject::Create("Spawner")->AttachComponent<TestSpawnVehicles>();
    rt.Step();
    eng::Input::QueueKey("n", true);
    rt.Step();
    EXPECT_EQ(spawner->spawnRequests, 1);
    eng::Input::QueueKey("n", false);
    rt.Step();
    // Press and release each get a step of their own, so the button sees a complete click.
    // Positions are in pixels with y counted from the bottom.
    auto click = [&](eng::Vector2 p) {
        eng::Input::QueuePointerButton(0, true, p);
        rt.Step();
        eng::Input::QueuePointerButton(0, false, p);
        rt.Step();
    };
    // The button spans x 400..600 and y 400..480 from the top: 240..320 from the bottom.
    click({500, 720 - 440});
    // 440 from the top is 280 from the bottom, inside 240..320, so this click adds the second
    // request.
    EXPECT_EQ(spawner->spawnRequests, 2);
    // Just outside on two sides: x 399 is one pixel left of the button, and 485 from the top is
    // 235 from the bottom, five pixels below its lower edge. Neither click may add a request.
    click({399, 720 - 440});
    click({500, 720 - 485});
    EXPECT_EQ(spawner->spawnRequests, 2);
}

TEST_F(CaptureToolsTest, SpawnVehiclesButtonIsDrawnAtItsPlace) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 800, 600);
    eng::HeadlessRuntime rt;
    BoxScene(eng::Color::Black());
    eng::GameObject::Create("Spawner")->AttachComponent<TestSpawnVehicles>();
    rt.Step();
    eng::Graphics::RenderFrame();
    eng::Image shot;
    ASSERT_TRUE(eng::Graphics::ReadScreen(shot));
    // Inside the button (away from its label) it is the button's grey; just outside, background.
    EXPECT_GT(shot.GetPixel(405, 405).b, 30);
    // Rows of the picture count from the top, unlike pointer positions. These two points lie five
    // pixels left of the button and five pixels below it, where the black background has no blue.
    EXPECT_LT(shot.GetPixel(395, 405).b, 5);
    EXPECT_LT(shot.GetPixel(405, 485).b, 5);
}

// Uses EXPECT because the fatal ASSERT macros of GoogleTest return without a value and cannot be
// used in a function that returns an image. After a failed read the calling test therefore goes
// on.
eng::Image Render() {
    eng::Graphics::RenderFrame();
    eng::Image shot;
    EXPECT_TRUE(eng::Graphics::ReadScreen(shot));
    return shot;
}

TEST_F(CaptureToolsTest, CameraQualityLowAndMediumRenderTheSameAndHighAddsShadows) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 160, 120);
    eng::HeadlessRuntime rt;
    eng::Camera* camera = BoxScene(eng::Color(0.5f, 0.6f, 0.7f));
    // From 4 m up and 4 m back, a pitch of 45 degrees aims at the origin, so the ground around the
    // box, where the shadow falls, is in view.
    camera->transform()->SetPosition({0, 4, -4});
    camera->transform()->SetRotation(eng::Quat::Euler(45, 0, 0));
    auto* ground = eng::GameObject::Create("Ground")->AttachComponent<eng::MeshDrawer>();
    ground->mesh = eng::Mesh::Plane();
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->transform()->SetLocalScale({2, 1, 2});
    camera->features = {Feature("Outline", eng::RenderFeatureType::None),
                        Feature("AmbientOcclusion", eng::RenderFeatureType::AmbientOcclusion),
                        Feature("PostProcessing", eng::RenderFeatureType::PostProcessing)};
    auto* features = camera;
    auto* quality = camera->gameObject->AttachComponent<CameraQuality>();
    rt.Step();

    quality->SetLow();
    const eng::Image low = Render();
    ASSERT_NE(quality->ambientOcclusionFeature(), nullptr);
    EXPECT_FALSE(quality->ambientOcclusionFeature()->isActive);
    EXPECT_FALSE(quality->postProcessingFeature()->isActive);
    quality->SetMedium();
    const eng::Image medium = Render();
    // The pictures must match exactly, since both levels switch off occlusion, post-processing and
    // shadows.
    EXPECT_TRUE(low == medium);
    EXPECT_FALSE(camera->shadows);
    quality->SetHigh();
    EXPECT_TRUE(camera->shadows);
    const eng::Image high = Render();
    // Counts the pixels whose channels differ by more than 30 in total between High and Medium.
    // The two levels differ only in shadows, so these pixels come from the shadow.
    int darker = 0;
    for (int y = 0; y < high.height(); ++y)
        for (int x = 0; x < high.width(); ++x)
            if (Distance(high.GetPixel(x, y), medium.GetPixel(x, y)) > 30) ++darker;
    EXPECT_GT(darker, 50) << "a shadow on the ground";
    quality->SetUltra();
    EXPECT_TRUE(quality->ambientOcclusionFeature()->isActive);
    EXPECT_TRUE(quality->postProcessingFeature()->isActive);
    // Ultra draws its own picture: occlusion and grading change it beyond High's.
    const eng::Image ultra = Render();
    // More than a quarter of the 19,200 pixels, 4,800, must change. Grading affects the whole
    // picture, so a change confined to a small area is not enough.
    int changed = 0;
    for (int y = 0; y < ultra.height(); ++y)
        for (int x = 0; x < ultra.width(); ++x)
            if (Distance(ultra.GetPixel(x, y), high.GetPixel(x, y)) > 12) ++changed;
    EXPECT_GT(changed, ultra.width() * ultra.height() / 4) << "graded all over";
    quality->SetHigh();
    // Going back to High must give the earlier picture exactly, which shows that Ultra leaves
    // nothing switched on behind it.
    EXPECT_TRUE(Render() == high);
    quality->SetUltra();
    // The first feature is Outline, which the quality component does not manage, so it is still
    // active after all the level changes.
    EXPECT_TRUE(features->features[0].isActive);

    // A feature list changed later is searched again by name.
    features->features.erase(features->features.begin());
    // Erasing Outline moves AmbientOcclusion from slot 1 to 0 and PostProcessing from 2 to 1. A
    // pointer kept to the old slot 1 would now switch the wrong feature, and one to slot 2 would
    // point past the end of the list.
    quality->SetLow();
    EXPECT_FALSE(features->features[0].isActive);
    EXPECT_FALSE(features->features[1].isActive);
}

// Each level's switches, from the opposite of what the level sets, so that every one is seen to
// change; features of other names are left alone.
TEST_F(CaptureToolsTest, CameraQualityLevelsSetAmbientOcclusionPostProcessingAndShadows) {
    eng::HeadlessRuntime rt;
    auto* go = eng::GameObject::Create("Cam");
    go->AttachComponent<eng::Camera>();
    auto* features = go->FindComponent<eng::Camera>();
    features->features = {Feature("Outline", eng::RenderFeatureType::None),
                          Feature("AmbientOcclusion", eng::RenderFeatureType::AmbientOcclusion),
                          Feature("PostProcessing", eng::RenderFeatureType::PostProcessing),
                          Feature("Bloom", eng::RenderFeatureType::None, false)};
    auto* quality = go->AttachComponent<CameraQuality>();
    rt.Step();
    // These references point into the vector and stay valid only because nothing below adds or
    // removes features.
    eng::RenderFeature& ao = features->features[1];
    eng::RenderFeature& post = features->features[2];
    struct Case {
        const char* level;
        // A pointer to the member function lets one loop run all four levels through the same
        // checks.
        void (CameraQuality::*set)();
        bool ambientOcclusion, postProcessing, shadows;
    };
    const Case cases[] = {
        {"Low", &CameraQuality::SetLow, false, false, false},
        {"Medium", &CameraQuality::SetMedium, false, false, false},
        {"High", &CameraQuality::SetHigh, false, false, true},
        {"Ultra", &CameraQuality::SetUltra, true, true, true},
    };
    for (const auto& c : cases) {
        ao.isActive = !c.ambientOcclusion;
        post.isActive = !c.postProcessing;
        features->shadows = !c.shadows;
        (quality->*c.set)();
        EXPECT_EQ(ao.isActive, c.ambientOcclusion) << c.level;
        EXPECT_EQ(post.isActive, c.postProcessing) << c.level;
        EXPECT_EQ(features->shadows, c.shadows) << c.level;
        // Outline starts active and Bloom inactive, so a level that switched every feature on or
        // off would be caught by one of the two.
        EXPECT_TRUE(features->features[0].isActive) << c.level;
        EXPECT_FALSE(features->features[3].isActive) << c.level;
    }
}

TEST_F(CaptureToolsTest, RenderScaleDrawsSmallerAndFillsTheViewport) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 160, 120);
    eng::HeadlessRuntime rt;
    const eng::Color background(0.1f, 0.2f, 0.3f);
    eng::Camera* camera = BoxScene(background);
    auto* quality = camera->gameObject->AttachComponent<CameraQuality>();
    rt.Step();
    const eng::Image full = Render();
    // A quarter of 160 x 120 is 40 x 30, which is then enlarged to fill the window again.
    quality->SetRenderScale(0.25f);
    // Point filtering copies pixels without blending them, which the block check below depends on.
    quality->filterMode = eng::FilterMode::Point;
    const eng::Image reduced = Render();
    // The camera's rectangle must be back at its default after the frame, so the reduced size does
    // not carry over into the next one.
    EXPECT_EQ(camera->rect, eng::ViewportRect{});
    const eng::ColorBytes bg = eng::ColorBytes::FromColor(background);
    // The box stays in the middle and the corners stay background: the picture was enlarged.
    EXPECT_GT(Distance(reduced.GetPixel(80, 60), bg), 30);
    for (auto [x, y] : {std::pair{2, 2}, {157, 2}, {2, 117}, {157, 117}})
        EXPECT_LE(Distance(reduced.GetPixel(x, y), bg), 3) << x << "," << y;
    // Point filtering of a quarter-size picture: blocks of 4 x 4 equal pixels.
    int blockEdges = 0, edges = 0;
    // Compares each pixel with its left neighbour. In blocks four pixels wide the colour can
    // change only where x is a multiple of 4, for example between x 79 and x 80, so every edge
    // found must also count as a block edge.
    for (int y = 0; y < 120; ++y)
        for (int x = 1; x < 160; ++x)
            if (!(reduced.GetPixel(x, y) == reduced.GetPixel(x - 1, y))) {
                ++edges;
                if (x % 4 == 0) ++blockEdges;
            }
    // Without an edge the comparison below would hold as 0 == 0, even for an empty picture.
    ASSERT_GT(edges, 0);
    EXPECT_EQ(blockEdges, edges);
    EXPECT_FALSE(full == reduced);
}

// A scene document sets the camera's shadows and feature list and the quality component's filter;
// the quality levels then switch the features the document named.
TEST_F(CaptureToolsTest, CameraFeaturesShadowsAndFilterComeFromTheDocument) {
    eng::HeadlessRuntime rt;
    eng::RegisterRenderTypes();
    // Enum values are written as numbers: type 1 is read as AmbientOcclusion and filterMode 0 as
    // Point. The feature names differ from those in the other tests, so the component finds them
    // only through its two name fields.
    const std::string text = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"shadows": false, "features": [
          {"name": "SSAO", "type": 1, "isActive": false, "intensity": 0.6, "radius": 0.3},
          {"name": "Grade", "type": 2, "isActive": false, "exposure": 1.2, "contrast": 1.05,
           "saturation": 0.9, "colorFilter": {"r": 1, "g": 0.95, "b": 0.9, "a": 1}}]}},
        {"type": "CameraQuality", "fields": {"filterMode": 0, "renderScale": 0.5,
          "ambientOcclusionFeatureName": "SSAO", "postProcessingFeatureName": "Grade"}}]}]})";
    eng::DocumentResult r = eng::Documents::ReadScene("Scenes/Quality.json", text, "");
    ASSERT_TRUE(r) << (r.errors.empty() ? "" : r.errors.front());
    // Reading only builds the objects. They have to be placed in the active scene before Find can
    // return the camera.
    eng::Documents::PlaceRoots(r, *eng::SceneManager::GetActiveScene());
    auto* camera = eng::GameObject::Find("Main Camera")->FindComponent<eng::Camera>();
    auto* quality = camera->gameObject->FindComponent<CameraQuality>();
    ASSERT_NE(quality, nullptr);
    EXPECT_FALSE(camera->shadows);
    EXPECT_EQ(quality->filterMode, eng::FilterMode::Point);
    EXPECT_FLOAT_EQ(quality->renderScale, 0.5f);
    ASSERT_EQ(camera->features.size(), 2u);
    EXPECT_EQ(camera->features[0].type, eng::RenderFeatureType::AmbientOcclusion);
    EXPECT_FLOAT_EQ(camera->features[0].radius, 0.3f);
    EXPECT_FLOAT_EQ(camera->features[1].exposure, 1.2f);
    EXPECT_FLOAT_EQ(camera->features[1].colorFilter.b, 0.9f);
    rt.Step();

    quality->SetUltra();
    EXPECT_TRUE(camera->shadows);
    EXPECT_TRUE(camera->features[0].isActive);
    EXPECT_TRUE(camera->features[1].isActive);
    // The view carries the camera's settings to the renderer, so this follows values such as the
    // radius of 0.3 from the document text to what is drawn, without opening a window.
    const eng::ViewData view = eng::Graphics::MakeView(*camera);
    EXPECT_TRUE(view.occlusion.enabled);
    EXPECT_FLOAT_EQ(view.occlusion.radius, 0.3f);
    EXPECT_TRUE(view.post.enabled);
    EXPECT_FLOAT_EQ(view.post.contrast, 1.05f);
    quality->SetMedium();
    // A new view is made for each check, because the one above was built while Ultra was set.
    EXPECT_FALSE(eng::Graphics::MakeView(*camera).occlusion.enabled);
    EXPECT_FALSE(eng::Graphics::MakeView(*camera).post.enabled);
    EXPECT_FALSE(camera->shadows);
}

}  // namespace
