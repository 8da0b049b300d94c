/*
 * Draws small interface scenes through UiPainter and compares the pixels read back from the screen
 * with the colours the scene should give. A test opens a headless window or is skipped, starts a
 * runtime, installs the painter, builds a canvas, steps the runtime, and then Shoot renders a
 * frame and returns it. Sample points are given bottom-left up and At turns them into image rows.
 * The background colour is static state on UiPainter, so most tests set it to black before they
 * build their scene. The last test needs no window and looks at the device's command count instead
 * of pixels.
 */
#include "platform/ui/UiPainter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Graphic.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/platform/ui/TempPictures.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeRect;
using testing::ScreenCanvas;
using testing::TempContent;

// Sums the differences of the three colour channels and leaves alpha out. A tolerance is therefore
// a total: {228, 27, 26} against {230, 26, 26} gives 3.
int Distance(ColorBytes a, ColorBytes b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Pixel of the screen at a point given bottom-left up, as the interface measures.
ColorBytes At(const eng::Image& shot, float x, float y) {
    // Image rows run from the top down, so the row is flipped: on a 180 pixel high screen y = 50
    // reads row 129 and y = 0 reads the last row, 179. The casts drop fractions, and y must stay
    // below the height or the row turns negative.
    return shot.GetPixel(static_cast<int>(x), shot.height() - 1 - static_cast<int>(y));
}

// Renders without stepping the runtime, so a test can change a field and see what drawing alone
// makes of it. The frame has to be rendered before the screen is read. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
eng::Image Shoot() {
    Graphics::RenderFrame();
    eng::Image shot;
    EXPECT_TRUE(Graphics::ReadScreen(shot));
    return shot;
}

TEST(UiPainter, ImageAndButtonAreDrawnWhereTheirRectanglesAre) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 180);
    HeadlessRuntime rt;
    UiPainter::Install();
    UiPainter::background = Color::Black();
    Canvas* canvas = ScreenCanvas(320, 180);
    auto* panel = MakeRect("Panel", canvas->transform(), 20, 20, 100, 60)->gameObject->AttachComponent<Image>();
    panel->color = Color(0.9f, 0.1f, 0.1f);
    GameObject* buttonGo = MakeRect("Accept", canvas->transform(), 180, 100, 120, 50)->gameObject;
    buttonGo->AttachComponent<Image>()->color = Color(0.1f, 0.8f, 0.2f);
    buttonGo->AttachComponent<Button>();
    rt.Step();

    const eng::Image shot = Shoot();
    ASSERT_EQ(shot.width(), 320);
    // The middle of the panel, which covers x 20 to 120 and y 20 to 80. The expected bytes are the
    // colour times 255: 0.9 gives 229.5, taken as 230, and 0.1 gives 25.5, taken as 26.
    EXPECT_LE(Distance(At(shot, 70, 50), {230, 26, 26}), 6);
    EXPECT_LE(Distance(At(shot, 240, 125), {26, 204, 51}), 6);
    // Just outside each rectangle is background.
    for (auto [x, y] : {std::pair{17.f, 50.f}, {123.f, 50.f}, {70.f, 83.f}, {177.f, 125.f}, {240.f, 153.f}, {5.f, 170.f}})
        EXPECT_LE(Distance(At(shot, x, y), {0, 0, 0}), 3) << x << "," << y;
    // The button is drawn where a tap reaches it.
    EXPECT_TRUE(TapElementAtPath("Canvas/Accept"));
}

TEST(UiPainter, CanvasIsScaledToTheScreen) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 180);
    HeadlessRuntime rt;
    UiPainter::Install();
    // Authored at 640 x 360: everything comes out at half size on a 320 x 180 screen.
    Canvas* canvas = ScreenCanvas(640, 360);
    // In screen pixels this box covers x 200 to 300 and y 100 to 150. The samples below are its
    // middle, a point 5 pixels to its left and a point 5 pixels above it.
    MakeRect("Box", canvas->transform(), 400, 200, 200, 100)->gameObject->AttachComponent<Image>()->color = Color::White();
    rt.Step();
    const eng::Image shot = Shoot();
    EXPECT_GT(At(shot, 250, 125).r, 250);
    EXPECT_LT(At(shot, 195, 125).r, 5);
    EXPECT_LT(At(shot, 250, 155).r, 5);
}

TEST(UiPainter, SpritesAreDrawnFromPicturesAndMissingOnesAsRectanglesLoggedOnce) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 100);
    HeadlessRuntime rt;
    UiPainter::Install();
    TempContent content;
    content.Picture("UI/blue", 4, 4, {0, 0, 255, 255});
    Canvas* canvas = ScreenCanvas(200, 100);
    auto* sprite = MakeRect("Sprite", canvas->transform(), 10, 10, 80, 80)->gameObject->AttachComponent<Image>();
    sprite->sprite = "UI/blue";
    auto* missing = MakeRect("Missing", canvas->transform(), 110, 10, 80, 80)->gameObject->AttachComponent<Image>();
    missing->sprite = "UI/not-there";
    missing->color = Color(1, 1, 0);

    // Opened before the first step so that a warning raised while stepping or while drawing is
    // counted.
    LogCapture log;
    rt.Step();
    const eng::Image first = Shoot();
    // A second frame asks for the same missing picture again; the count of one below shows that
    // the warning is not repeated per frame.
    Shoot();
    EXPECT_LE(Distance(At(first, 50, 50), {0, 0, 255}), 6);
    EXPECT_LE(Distance(At(first, 150, 50), {255, 255, 0}), 6);
    size_t warnings = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("not-there") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
    // Read once and kept.
    auto blue = UiPainter::LoadSprite("UI/blue");
    ASSERT_NE(blue, nullptr);
    // Compares the handles, not the pixels: the second call has to return the same image object.
    EXPECT_EQ(UiPainter::LoadSprite("UI/blue"), blue);
    EXPECT_EQ(blue->width(), 4);
}

TEST(UiPainter, GroupOpacityFadesTheElements) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 100, 100);
    HeadlessRuntime rt;
    UiPainter::Install();
    UiPainter::background = Color::Black();
    Canvas* canvas = ScreenCanvas(100, 100);
    GameObject* group = MakeRect("Group", canvas->transform(), 0, 0, 100, 100)->gameObject;
    auto* cg = group->AttachComponent<ElementGroup>();
    MakeRect("Box", group->transform(), 10, 10, 80, 80)->gameObject->AttachComponent<Image>()->color = Color::White();
    rt.Step();
    // Set after the step, with no further step before the frame, so the painter has to pick up the
    // group's alpha when it draws. White at 0.5 over black is 127.5, hence 128 with a small
    // tolerance.
    cg->alpha = 0.5f;
    EXPECT_NEAR(At(Shoot(), 50, 50).r, 128, 4);
    cg->alpha = 0.0f;
    EXPECT_LT(At(Shoot(), 50, 50).r, 3);
}

TEST(UiPainter, ScrollViewportClipsItsContent) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 100);
    HeadlessRuntime rt;
    UiPainter::Install();
    UiPainter::background = Color::Black();
    Canvas* canvas = ScreenCanvas(200, 100);
    GameObject* viewport = MakeRect("Viewport", canvas->transform(), 50, 20, 100, 60)->gameObject;
    viewport->AttachComponent<RectClip>();
    // Content much larger than the viewport.
    MakeRect("Content", viewport->transform(), -50, -20, 200, 100)->gameObject->AttachComponent<Image>()->color =
        Color::White();
    rt.Step();
    const eng::Image shot = Shoot();
    // The viewport shows x 50 to 150 and y 20 to 80, while its content, shifted by -50 and -20,
    // covers the whole 200 x 100 screen. Without clipping the four outer samples would be white
    // too.
    EXPECT_GT(At(shot, 100, 50).r, 250);
    EXPECT_LT(At(shot, 25, 50).r, 3);
    EXPECT_LT(At(shot, 175, 50).r, 3);
    EXPECT_LT(At(shot, 100, 90).r, 3);
    EXPECT_LT(At(shot, 100, 10).r, 3);
}

TEST(UiPainter, RichTextDrawsInlineCurrencySprites) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 300, 80);
    HeadlessRuntime rt;
    UiPainter::Install();
    UiPainter::background = Color::Black();
    TempContent content;
    // A white picture shows its tint unchanged, so the red expected below can only come from the
    // sprite's colour attribute.
    content.Picture("UI/Currency/cash", 8, 8, {255, 255, 255, 255});
    Canvas* canvas = ScreenCanvas(300, 80);
    auto* label = MakeRect("Price", canvas->transform(), 0, 0, 300, 80)->gameObject->AttachComponent<Text>();
    label->fontSize = 40;
    label->alignment = TextAlignment::Left;
    // Tinted red by its own colour; the text after it is green.
    label->text = "<sprite index=0 color=#FF0000><color=#00FF00> 12,500</color>";
    rt.Step();
    const eng::Image shot = Shoot();
    // The sprite fills about the first 40 pixels; sample its middle.
    const ColorBytes sprite = At(shot, 20, 40);
    EXPECT_GT(sprite.r, 200);
    EXPECT_LT(sprite.g, 40);
    int green = 0, red = 0;
    // Starts at 45 to stay clear of the sprite. Rows are read directly without At, since every row
    // is counted and their direction does not matter. Blended edge pixels that miss the thresholds
    // count as neither colour.
    for (int x = 45; x < 300; ++x)
        for (int y = 0; y < 80; ++y) {
            const ColorBytes c = shot.GetPixel(x, y);
            if (c.g > 150 && c.r < 80) ++green;
            if (c.r > 150 && c.g < 80) ++red;
        }
    EXPECT_GT(green, 100);
    // No red beyond the sprite: its tint must not carry over into the text that follows.
    EXPECT_EQ(red, 0);
}

TEST(UiPainter, LabelsAlignAndWrapInTheirRectangle) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 200, 200);
    HeadlessRuntime rt;
    UiPainter::Install();
    UiPainter::background = Color::Black();
    Canvas* canvas = ScreenCanvas(200, 200);
    auto* label = MakeRect("Label", canvas->transform(), 0, 0, 200, 200)->gameObject->AttachComponent<Text>();
    label->fontSize = 30;
    label->alignment = TextAlignment::BottomRight;
    label->text = "WIDE WIDE WIDE WIDE WIDE";
    rt.Step();
    const eng::Image shot = Shoot();
    // Lit rows: several lines (wrapped), all in the lower part; nothing past the right edge is lost.
    int top = shot.height(), bottom = -1, left = shot.width();
    // Finds the bounds of the lit pixels. The starting values describe an empty area, so bottom
    // stays at -1 if nothing was drawn and the ASSERT below stops the test.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.GetPixel(x, y).r > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
    ASSERT_GE(bottom, 0) << "no text drawn";
    // Rows count from the top here, so a value above 170 of 200 means the text reaches the lowest
    // part of the label.
    EXPECT_GT(bottom, 170);
    EXPECT_GT(bottom - top, 60) << "expected more than two lines";
    // An unlit first column shows that no line runs off the left side, which is where
    // right-aligned text that failed to wrap would spill.
    EXPECT_GT(left, 0);
}

// One rotation and the points to sample for it. The near and far points lie 20 and 80 pixels along
// the bar from its pivot at (150, 100). At 45 degrees, 20 x 0.707 is about 14 and 80 x 0.707 about
// 57, which gives (164, 114) and (206, 156) after truncation.
struct TurnCase {
    float degrees;           // about the screen's axis, counter-clockwise on screen
    Vector2 nearEnd, farEnd;  // points of the turned bar, bottom-left up
    Vector2 upright;         // where the bar would lie unturned
};

// A 100 x 20 bar whose pivot is the middle of its left end, at (150, 100): it turns about that point.
TEST(UiPainter, TurnedImagesDrawTurnedAboutTheirPivotWithTheirPicture) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 300, 200);
    HeadlessRuntime rt;
    UiPainter::Install();
    UiPainter::background = Color::Black();
    TempContent content;
    // The picture's left half red, its right half blue: where each lands shows how it was laid on.
    eng::Image picture(8, 2, {255, 0, 0, 255});
    for (int x = 4; x < 8; ++x)
        for (int y = 0; y < 2; ++y) picture.SetPixel(x, y, {0, 0, 255, 255});
    // An ASSERT, because without the file the bar would be drawn as a plain rectangle and every
    // colour check below would mislead.
    ASSERT_TRUE(Png::WriteFile((content.dir / "Pictures" / "UI" / "halves.png").string(), picture));
    Canvas* canvas = ScreenCanvas(300, 200);
    RectTransform* bar = MakeRect("Bar", canvas->transform(), 150, 100, 100, 20);
    // MakeRect sets the pivot to the bottom-left corner. Moving it to the middle of the left end
    // keeps the pivot at (150, 100) and shifts the rectangle, so the unturned bar covers y 90 to
    // 110.
    bar->pivot = {0.0f, 0.5f};
    bar->gameObject->AttachComponent<Image>()->sprite = "UI/halves";
    const TurnCase cases[] = {
        {0.0f, {170, 100}, {230, 100}, {0, 0}},
        {90.0f, {150, 120}, {150, 180}, {200, 100}},
        {180.0f, {130, 100}, {70, 100}, {200, 100}},
        {-90.0f, {150, 80}, {150, 20}, {200, 100}},
        {45.0f, {164, 114}, {206, 156}, {200, 100}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Sets the whole rotation rather than adding to the last one, so the cases do not depend
        // on their order.
        bar->SetLocalRotation(Quat::Euler(0.0f, 0.0f, c.degrees));
        rt.Step();
        const eng::Image shot = Shoot();
        EXPECT_LE(Distance(At(shot, c.nearEnd.x, c.nearEnd.y), {255, 0, 0}), 12) << "red by the pivot";
        EXPECT_LE(Distance(At(shot, c.farEnd.x, c.farEnd.y), {0, 0, 255}), 12) << "blue at the far end";
        // At 0 degrees the bar still lies in its upright place, so there is no empty spot to check
        // and that case's upright point is unused.
        if (c.degrees != 0.0f) {
            EXPECT_LE(Distance(At(shot, c.upright.x, c.upright.y), {0, 0, 0}), 3) << "nothing where it lay upright";
        }
    }
    // A plain coloured element turns the same way.
    bar->gameObject->FindComponent<Image>()->sprite.clear();
    bar->gameObject->FindComponent<Image>()->color = Color(0, 1, 0);
    bar->SetLocalRotation(Quat::Euler(0.0f, 0.0f, 90.0f));
    rt.Step();
    const eng::Image shot = Shoot();
    // Turned by 90 degrees the bar covers x 140 to 160 and y 100 to 200. The second sample is the
    // middle of where it would lie unturned.
    EXPECT_GT(At(shot, 150, 170).g, 250);
    EXPECT_LT(At(shot, 200, 100).g, 3);
}

TEST(UiPainter, NullDeviceCountsTheCanvasWithoutAWindow) {
    HeadlessRuntime rt;
    // Graphics still has a device after this call: device() is read below for its statistics.
    Graphics::SetDevice(nullptr);
    UiPainter::Install();
    Canvas* canvas = ScreenCanvas(1280, 720);
    MakeRect("Box", canvas->transform(), 0, 0, 10, 10)->gameObject->AttachComponent<Image>();
    rt.Step();
    Graphics::RenderFrame();
    // With no screen to read, a count above zero is the evidence that the painter issued drawing
    // commands for the canvas.
    EXPECT_GT(Graphics::device().stats.canvasCommands, 0);
}

}  // namespace
}  // namespace eng::ui
