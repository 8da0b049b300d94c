// What an opaque layer over the whole screen hides is not painted, and the interface's bottom layers
// are kept as a picture while they and what lies under them stay the same: the screen then comes
// out exactly as painting everything again would leave it, and shows a change at once.
#include "platform/ui/KeptLayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiPainter.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/platform/ui/TempPictures.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeRect;
using testing::ScreenCanvas;
using testing::TempContent;

// The canvas takes the same size as the window, so a layer of kW by kH covers the screen exactly.
constexpr int kW = 160, kH = 90;

// A picture of two colours side by side; see-through where alpha is below 255.
eng::Image TwoColours(ColorBytes left, ColorBytes right) {
    // The whole picture starts in the left colour, then columns 4 to 7 are overwritten with the
    // right one.
    eng::Image img(8, 4, left);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) img.SetPixel(x, y, right);
    return img;
}

// Layers stack in the order of the calls: a later one is painted over those before it.
Image* Layer(Canvas* canvas, const char* name, float x, float y, float w, float h, Color color,
             const std::string& sprite = "") {
    auto* image = MakeRect(name, canvas->transform(), x, y, w, h)->gameObject->AttachComponent<Image>();
    image->color = color;
    image->sprite = sprite;
    return image;
}

// Runs one frame and reads the screen back. Every call moves the runtime on, so the counters read
// afterwards belong to this frame. The check is an EXPECT because a fatal assertion cannot be used
// in a function that returns a value.
eng::Image Frame(HeadlessRuntime& rt) {
    rt.Step();
    eng::Image shot;
    EXPECT_TRUE(Graphics::ReadScreen(shot));
    return shot;
}

class KeptLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiPainter::Install();
        Graphics::Install();
    }
    void TearDown() override {
        // The check and the kept pictures are shared by the whole process. A test may install a
        // lambda that refers to its own locals, so it must be gone before another test draws a
        // frame.
        Graphics::SetScreenHeldCheck(nullptr);
        KeptLayers::Forget();
    }
};

TEST_F(KeptLayersTest, OnlyAnOpaqueLayerOverTheWholeScreenHidesWhatIsUnderIt) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kW, kH);
    TempContent pictures;
    pictures.Picture("UI/opaque", TwoColours({200, 40, 40, 255}, {40, 40, 200, 255}));
    // Alpha 254 is one step below opaque; even that must keep the layers underneath painted.
    pictures.Picture("UI/holed", TwoColours({200, 40, 40, 255}, {40, 40, 200, 254}));
    pictures.Picture("UI/under", TwoColours({40, 200, 40, 255}, {40, 200, 40, 255}));
    // Each case varies the top layer, and hides says whether the layer under it may be left out. A
    // rectangle that covers the screen is not enough: colour, picture, rotation and fill must
    // leave no pixel open.
    const struct {
        const char* what;
        float x, y, w, h, alpha;
        const char* sprite;
        bool turned, filledHalf;
        bool hides;
    } cases[] = {
        {"a plain colour", 0, 0, kW, kH, 1.0f, "", false, false, true},
        {"a picture without a see-through pixel", 0, 0, kW, kH, 1.0f, "UI/opaque", false, false, true},
        {"larger than the screen", -10, -10, kW + 20, kH + 20, 1.0f, "", false, false, true},
        {"a picture missing, drawn as its colour", 0, 0, kW, kH, 1.0f, "UI/none", false, false, true},
        {"almost opaque", 0, 0, kW, kH, 0.99f, "", false, false, false},
        {"a picture with one see-through pixel", 0, 0, kW, kH, 1.0f, "UI/holed", false, false, false},
        {"short of the screen's edge", 1, 0, kW - 1, kH, 1.0f, "", false, false, false},
        {"turned", 0, 0, kW, kH, 1.0f, "", true, false, false},
        {"filled by half", 0, 0, kW, kH, 1.0f, "UI/opaque", false, true, false},
    };
    for (const auto& c : cases) {
        HeadlessRuntime rt;
        // Nothing kept from the case before may lower this case's count of commands.
        KeptLayers::Forget();
        Canvas* canvas = ScreenCanvas(kW, kH);
        // Under it, a picture of its own: one more canvas command whenever it is painted.
        Layer(canvas, "Under", 20, 20, 60, 40, Color::White(), "UI/under");
        Image* top = Layer(canvas, "Top", c.x, c.y, c.w, c.h, Color(0.2f, 0.3f, 0.4f, c.alpha), c.sprite);
        // Turned about z, the edges no longer lie along the screen's, so covering it can't be read
        // off the rectangle.
        if (c.turned) top->transform()->SetLocalRotation(Quat::Euler(0, 0, 1.0f));
        if (c.filledHalf) {
            // The rectangle still spans the screen and the picture is opaque, but only half of it
            // is painted.
            top->type = Image::Type::Filled;
            top->fillAmount = 0.5f;
        }
        Frame(rt);
        // Counted with both layers active. The lower one is then switched off and the frame
        // counted again: equal counts mean it was not being painted, while a visible one costs a
        // command more.
        const int alone = Graphics::device().stats.canvasCommands;
        canvas->transform()->Find("Under")->gameObject->SetActivation(false);
        Frame(rt);
        const int withoutUnder = Graphics::device().stats.canvasCommands;
        EXPECT_EQ(alone == withoutUnder, c.hides) << c.what << ": " << alone << " commands with it, " << withoutUnder
                                                  << " without";
        Destroy(canvas->gameObject);
        rt.Step();
    }
}

TEST_F(KeptLayersTest, ALoadingPanelIsPutBackFromItsPictureExactlyAsPaintingItAgain) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kW, kH);
    TempContent pictures;
    pictures.Picture("UI/backdrop", TwoColours({90, 120, 150, 255}, {150, 90, 60, 255}));
    HeadlessRuntime rt;
    Canvas* canvas = ScreenCanvas(kW, kH);
    // Lies wholly behind the opaque backdrop, so it is not among the layers counted as put back
    // below.
    Layer(canvas, "Under", 0, 0, kW / 2, kH, Color(0, 1, 0));
    Image* backdrop = Layer(canvas, "Backdrop", 0, 0, kW, kH, Color(0.9f, 0.9f, 0.95f), "UI/backdrop");
    // See-through, yet it can be kept, because neither it nor the backdrop beneath it changes.
    Layer(canvas, "Shade", 0, 0, kW, kH, Color(0, 0, 0, 0.55f));
    Image* pulse = Layer(canvas, "Pulse", 60, 30, 40, 30, Color(1, 1, 1, 0.1f));
    int putBack = 0;
    for (int frame = 0; frame < 12; ++frame) {
        // The alpha climbs from 0.1 to 0.65, a new value each time, so this layer has to be
        // painted afresh over the kept ones.
        pulse->color.a = 0.1f + 0.05f * static_cast<float>(frame);
        const eng::Image kept = Frame(rt);
        putBack = std::max(putBack, static_cast<int>(KeptLayers::LastPutBack()));
        // No picture was used in this frame, so there is nothing to compare.
        if (KeptLayers::LastPutBack() == 0) continue;
        EXPECT_EQ(KeptLayers::LastPutBack(), 2u) << "the backdrop and the shade, the pulse painted over them";
        // Dropping the pictures forces a full repaint with the same alpha, which gives the
        // reference image. Keeping then starts over, and the loop goes on long enough for it to
        // happen again.
        KeptLayers::Forget();
        const eng::Image painted = Frame(rt);
        EXPECT_EQ(KeptLayers::LastPutBack(), 0u);
        EXPECT_TRUE(kept == painted) << "frame " << frame;
    }
    // Guards against a loop that skipped every frame and so compared nothing.
    EXPECT_EQ(putBack, 2);

    // A kept layer that changes shows in the very next frame.
    for (int frame = 0; frame < 4 && KeptLayers::LastPutBack() == 0; ++frame) Frame(rt);
    // The pulse no longer changes here and may be kept as well, hence at least 2 and not exactly
    // 2.
    ASSERT_GE(KeptLayers::LastPutBack(), 2u);
    backdrop->color = Color(0.2f, 0.9f, 0.2f);
    const eng::Image changed = Frame(rt);
    // The backdrop is the lowest painted layer, so its change makes everything kept above it stale
    // too.
    EXPECT_EQ(KeptLayers::LastPutBack(), 0u);
    KeptLayers::Forget();
    EXPECT_TRUE(changed == Frame(rt));
}

TEST_F(KeptLayersTest, TheInterfaceOverAHeldSceneIsKeptAndNothingIsKeptOverAFreshOne) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, kW, kH);
    HeadlessRuntime rt;
    eng::test::TopDownCamera("Eye", 5.0f, nullptr, Color(0.1f, 0.2f, 0.6f))->SetEnabled(true);
    Canvas* canvas = ScreenCanvas(kW, kH);
    // The scene's own interface, a screen's worth, then a panel fading in over it.
    Layer(canvas, "Left", 0, 0, kW / 2, kH, Color(0.8f, 0.5f, 0.1f, 0.9f));
    // At alpha 0.9 the camera's picture shines through both halves, so a kept copy holds part of
    // the scene and is valid only while the scene stands still.
    Image* right = Layer(canvas, "Right", kW / 2, 0, kW / 2, kH, Color(0.1f, 0.5f, 0.8f, 0.9f));
    Image* fade = Layer(canvas, "Fade", 0, 0, kW, kH, Color(0.3f, 0.3f, 0.3f, 0.0f));
    for (int frame = 0; frame < 4; ++frame) {
        Frame(rt);
        EXPECT_EQ(KeptLayers::LastPutBack(), 0u) << "the cameras draw afresh in frame " << frame;
    }
    bool held = true;
    // Captures held by reference, so the test can end the hold later by changing the variable
    // alone.
    Graphics::SetScreenHeldCheck([&] { return held; });
    size_t putBack = 0;
    for (int frame = 0; frame < 8; ++frame) {
        // The panel's alpha goes from 0 to 0.7 and changes each time, which leaves just the two
        // halves to be kept.
        fade->color.a = 0.1f * static_cast<float>(frame);
        const eng::Image kept = Frame(rt);
        putBack = std::max(putBack, KeptLayers::LastPutBack());
        if (KeptLayers::LastPutBack() == 0) continue;
        KeptLayers::Forget();
        EXPECT_TRUE(kept == Frame(rt)) << "frame " << frame;
    }
    // The largest count over the loop is compared, since frames right after Forget put nothing
    // back.
    EXPECT_EQ(putBack, 2u) << "both halves of the scene's interface";

    // A change under the panel shows at once.
    Frame(rt);
    right->color = Color(1, 1, 1, 1);
    const eng::Image changed = Frame(rt);
    // The left half comes before the right one and has not changed, so it may still be put back,
    // but not both.
    EXPECT_LT(KeptLayers::LastPutBack(), 2u);
    KeptLayers::Forget();
    EXPECT_TRUE(changed == Frame(rt));

    // The layers themselves stay the same from here on; the end of the hold alone must stop the
    // reuse, from the first frame.
    held = false;
    for (int frame = 0; frame < 3; ++frame) {
        Frame(rt);
        EXPECT_EQ(KeptLayers::LastPutBack(), 0u) << "the hold is over";
    }
}

}  // namespace
}  // namespace eng::ui
