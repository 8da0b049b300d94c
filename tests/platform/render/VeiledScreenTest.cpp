// Under an overlay that hides most of the screen the cameras draw a smaller picture that is
// stretched over the whole screen; they draw at full size as the overlay clears, and whenever the
// stretched picture could hide what the screen held.
#include "platform/render/VeiledScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RecordingDevice.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// From 0.75 up the scale stays at its floor of 0.25, and at 0.2 or less it is full. An opacity of
// exactly 1, one outside 0 to 1 and a NaN give full scale as well, so a bad value costs speed and
// not picture.
TEST(VeiledScreenScale, SmallerUnderAMoreOpaqueOverlayAndFullAsItClears) {
    const struct {
        float opacity;
        float scale;
    } cases[] = {
        {0.99f, 0.25f}, {0.75f, 0.25f}, {0.7f, 0.35f}, {0.5f, 0.5f}, {0.3f, 0.7f},
        {0.2f, 1.0f},   {0.0f, 1.0f},   {1.0f, 1.0f},  {-0.5f, 1.0f}, {2.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(VeiledScreen::ScaleUnder(c.opacity), c.scale) << "opacity " << c.opacity;
    // As a fade clears the overlay the picture only grows: no frame is drawn smaller than the one before.
    float last = VeiledScreen::ScaleUnder(0.999f);
    // The walk starts at 0.999 and not at 1, because 1 itself maps to full scale and the first
    // step down from it would shrink the picture.
    for (int i = 999; i >= 0; --i) {
        const float scale = VeiledScreen::ScaleUnder(static_cast<float>(i) / 1000.0f);
        EXPECT_GE(scale, last) << "opacity " << i / 1000.0f;
        last = scale;
    }
}

// Puts a 200 by 100 recording device in place of a real one, so the tests can read which stretches
// were asked for without any window or GL.
class VeiledScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<test::RecordingDevice>(200, 100);
        // The plain pointer is taken before the move. Graphics holds the device from then on, so
        // recorder may be used only until TearDown replaces it.
        recorder = device.get();
        Graphics::SetDevice(std::move(device));
    }
    // Runs before the fixture's members are destroyed, so the device goes while the runtime still
    // stands.
    void TearDown() override { Graphics::SetDevice(nullptr); }

    HeadlessRuntime runtime;
    test::RecordingDevice* recorder = nullptr;
};

// Follows one Begin and End pair: Begin points the cameras that draw on the screen at one shared
// picture, and End gives them their old target back and sends that picture to the screen in a
// single stretch.
TEST_F(VeiledScreenTest, TheScreensCamerasDrawIntoOneSmallerPictureStretchedOverTheWholeScreen) {
    Camera* world = test::TopDownCamera("World", 5.0f, nullptr, Color(0, 1, 0));
    Camera* over = test::TopDownCamera("Over", 5.0f, nullptr, Color(0, 0, 0));
    // Clearing depth alone and covering part of the screen are allowed here because this camera
    // comes second; the first one has already filled the whole picture.
    over->clearFlags = CameraClearFlags::Depth;
    // In the smaller picture of 50 by 25 these shares become x 0.5 * 50 = 25, y 0.4 * 25 = 10,
    // width 25 and height 0.6 * 25 = 15.
    over->rect = ViewportRect{0.5f, 0.4f, 0.5f, 0.6f};
    auto own = std::make_shared<RenderTarget>(16, 16, 24);
    Camera* picture = test::TopDownCamera("Picture", 5.0f, own, Color(1, 0, 0));

    VeiledScreen veiled;
    // 200 by 100 at a scale of 0.25 makes a picture of 50 by 25.
    ASSERT_TRUE(veiled.Begin({world, over, picture}, 0.25f, 200, 100));
    ASSERT_NE(veiled.picture(), nullptr);
    EXPECT_EQ(veiled.picture()->width(), 50);
    EXPECT_EQ(veiled.picture()->height(), 25);
    EXPECT_EQ(world->renderTarget.get(), veiled.picture());
    EXPECT_EQ(over->renderTarget.get(), veiled.picture());
    EXPECT_EQ(picture->renderTarget, own) << "a camera drawing into its own picture keeps it";
    // The part of the screen a camera covers is the same part of the smaller picture.
    EXPECT_EQ(over->pixelRect(), Vector4(25, 10, 25, 15));

    veiled.End();
    EXPECT_EQ(world->renderTarget, nullptr);
    EXPECT_EQ(over->renderTarget, nullptr);
    EXPECT_EQ(picture->renderTarget, own);
    ASSERT_EQ(recorder->stretches.size(), 1u);
    const auto& s = recorder->stretches.front();
    EXPECT_EQ(s.to, 0u) << "onto the screen";
    EXPECT_EQ(s.fromWidth, 50);
    EXPECT_EQ(s.fromHeight, 25);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 100);
    EXPECT_EQ(s.filter, FilterMode::Bilinear);
    veiled.End();
    EXPECT_EQ(recorder->stretches.size(), 1u) << "a second end stretches nothing";
}

// Each row holds one reason for Begin to refuse. A refusal must leave the camera's target as it
// was, and the End that follows must send nothing to the screen.
TEST_F(VeiledScreenTest, DrawsAtFullSizeWhenTheStretchedPictureWouldHideWhatTheScreenHeld) {
    const struct {
        const char* what;
        float scale;
        CameraClearFlags clear;
        ViewportRect rect;
        bool onScreen;
    } cases[] = {
        {"full scale", 1.0f, CameraClearFlags::SolidColor, {}, true},
        {"no scale", 0.0f, CameraClearFlags::SolidColor, {}, true},
        {"the first camera clears only depth", 0.5f, CameraClearFlags::Depth, {}, true},
        {"the first camera clears nothing", 0.5f, CameraClearFlags::Nothing, {}, true},
        {"the first camera covers part of the screen", 0.5f, CameraClearFlags::Skybox, {0.0f, 0.0f, 0.5f, 1.0f}, true},
        {"no camera draws on the screen", 0.5f, CameraClearFlags::SolidColor, {}, false},
    };
    for (const auto& c : cases) {
        HeadlessRuntime rt;
        auto own = std::make_shared<RenderTarget>(8, 8, 24);
        // A camera with a target of its own does not draw on the screen, so with no other camera
        // there is nothing to make smaller.
        Camera* camera = test::TopDownCamera("Eye", 5.0f, c.onScreen ? nullptr : own, Color(0, 1, 0));
        camera->clearFlags = c.clear;
        camera->rect = c.rect;
        VeiledScreen veiled;
        EXPECT_FALSE(veiled.Begin({camera}, c.scale, 200, 100)) << c.what;
        EXPECT_FALSE(veiled.drawing()) << c.what;
        EXPECT_EQ(camera->renderTarget, c.onScreen ? nullptr : own) << c.what;
        veiled.End();
    }
    EXPECT_TRUE(recorder->stretches.empty());
}

// The world as the real device draws it, through Graphics, under an overlay of a given opacity.
class VeiledPictureTest : public ::testing::Test {
protected:
    // The check stays set in Graphics until it is replaced, so without this it would go on veiling
    // the shots of later tests.
    void TearDown() override { Graphics::SetScreenVeilCheck(nullptr); }
    static Image ShootUnder(float opacity) {
        // The opacity is captured by value because Graphics keeps the check after this call has
        // returned.
        Graphics::SetScreenVeilCheck([opacity] { return opacity; });
        return test::Shoot();
    }
};

// Shoots one scene under opacities 0, 0.1 and 0.9. By the table above the first two draw at full
// size and the last at a quarter, 40 by 24 for this window, so the third may differ from the first
// just along the edges of the box.
TEST_F(VeiledPictureTest, TheStretchedPictureLandsWhereTheFullOneWouldAndAClearOverlayChangesNothing) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 160, 96);
    HeadlessRuntime rt;
    Camera* camera = test::TopDownCamera("Eye", 6.0f, nullptr, Color(0, 0, 1));
    camera->SetEnabled(true);
    const Color ambient = SceneLighting::ambientLight;
    SceneLighting::ambientLight = Color::White();
    // A box off the centre, so a picture flipped or shifted by the stretch would show.
    auto* box = GameObject::Create("Box")->AttachComponent<MeshDrawer>();
    box->mesh = Mesh::Box();
    box->transform()->SetPosition({-3.0f, 0.0f, 2.0f});
    box->transform()->SetLocalScale({4.0f, 1.0f, 3.0f});
    auto material = std::make_shared<Material>();
    material->SetColor(Color(1, 0, 0));
    box->SetCommonMaterial(material);

    const Image full = ShootUnder(0.0f);
    const Image clear = ShootUnder(0.1f);
    const Image veiled = ShootUnder(0.9f);
    ASSERT_EQ(full.width(), 160);
    ASSERT_EQ(veiled.width(), 160);
    int differ = 0, farFromEdgesDiffer = 0, edgeBand = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) {
            const ColorBytes f = full.GetPixel(x, y), c = clear.GetPixel(x, y), v = veiled.GetPixel(x, y);
            EXPECT_TRUE(f.r == c.r && f.g == c.g && f.b == c.b) << "a nearly clear overlay at " << x << "," << y;
            // Near an edge of the box the smaller picture blurs it; everywhere else it is the same.
            bool nearEdge = false;
            // At a quarter scale one small pixel covers 4 by 4 on the screen, and the bilinear
            // stretch blends it with its neighbours. Six pixels each way take in that blur; the
            // clamp keeps the search inside the 160 by 96 picture.
            for (int dy = -6; dy <= 6 && !nearEdge; ++dy)
                for (int dx = -6; dx <= 6 && !nearEdge; ++dx) {
                    const ColorBytes n = full.GetPixel(std::clamp(x + dx, 0, 159), std::clamp(y + dy, 0, 95));
                    nearEdge = n.r != f.r || n.b != f.b;
                }
            // The box is red and the background blue, so these two channels show any shift. A
            // difference of up to 2 is taken as rounding.
            const int d = std::max(std::abs(f.r - v.r), std::abs(f.b - v.b));
            if (d > 2) ++differ;
            if (nearEdge) ++edgeBand;
            else if (d > 2) ++farFromEdgesDiffer;
        }
    EXPECT_EQ(farFromEdgesDiffer, 0) << "the stretched picture is not where the full one is";
    // Without this the test would also pass if the overlay were ignored and all three shots were
    // drawn at full size.
    EXPECT_GT(differ, 0) << "the picture under the opaque overlay was not drawn smaller";
    EXPECT_LE(differ, edgeBand);
    SceneLighting::ambientLight = ambient;
}

}  // namespace
}  // namespace eng
