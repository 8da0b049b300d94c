/*
 * Checks which element a tap reaches by queueing pointer events, stepping the headless runtime and
 * reading a log of button names. Apart from the slider drag, the tests share a scene of two
 * buttons at the same place, the upper one inside a popup with an ElementGroup, and several change
 * one flag before tapping. Events are queued, so each press, move or release is followed by a step
 * before any result is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/platform/ui/UiTestScene.h"

namespace eng::ui {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;

struct Scene {
    Canvas* canvas = nullptr;
    Button* under = nullptr;   // drawn first
    Button* over = nullptr;    // drawn on top, same place
    ElementGroup* overGroup = nullptr;
    std::vector<std::string> clicks;
};

Button* MakeButton(const std::string& name, Transform* parent, Rect r, std::vector<std::string>& log) {
    auto* rt = MakeRect(name, parent, r.x, r.y, r.width, r.height);
    rt->gameObject->AttachComponent<Image>();
    auto* b = rt->gameObject->AttachComponent<Button>();
    // The log is held by reference, so it must outlive the button's clicks. The name is copied, as
    // the string passed in may be a temporary.
    b->onClick.Subscribe([&log, name] { log.push_back(name); });
    return b;
}

// Popup is made after Under and starts at (0, 0), so Over covers the same area, x 100 to 300 and y
// 100 to 200, and is drawn later. The click handlers point into s.clicks, so s must stay where it
// is afterwards.
void Build(Scene& s) {
    s.canvas = MakeCanvas();
    s.under = MakeButton("Under", s.canvas->transform(), {100, 100, 200, 100}, s.clicks);
    auto* popup = MakeRect("Popup", s.canvas->transform(), 0, 0, 1920, 1080);
    s.overGroup = popup->gameObject->AttachComponent<ElementGroup>();
    s.over = MakeButton("Over", popup, {100, 100, 200, 100}, s.clicks);
}

void Tap(HeadlessRuntime& rt, Vector2 at) {
    Input::QueuePointerButton(0, true, at);
    rt.Step();
    Input::QueuePointerButton(0, false, at);
    rt.Step();
}

TEST(PointerRoutingTest, TopMostElementTakesTheClick) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    Tap(rt, {150, 150});
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Over"}));
    EXPECT_TRUE(PointerRouter::lastTapTakenByUI);
}

TEST(PointerRoutingTest, GroupThatBlocksNoRaycastsLetsTheTapThroughToWhatIsBelow) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    // Over is still active; only the pointer search passes it by.
    s.overGroup->blocksPointer = false;
    Tap(rt, {150, 150});
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Under"}));
}

// The tap stops at Over without a click and does not fall through to Under, unlike with
// blocksPointer off.
TEST(PointerRoutingTest, NonInteractableGroupTakesTheTapButClicksNothing) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    s.overGroup->interactable = false;
    Tap(rt, {150, 150});
    EXPECT_TRUE(s.clicks.empty());
    EXPECT_TRUE(PointerRouter::lastTapTakenByUI);
}

TEST(PointerRoutingTest, TapOutsideEveryElementIsNotTaken) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    s.overGroup->gameObject->SetActivation(false);
    Tap(rt, {1000, 900});
    EXPECT_TRUE(s.clicks.empty());
    EXPECT_FALSE(PointerRouter::lastTapTakenByUI);
    EXPECT_FALSE(PointerRouter::IsPointerOverInterface({1000, 900}));
    EXPECT_TRUE(PointerRouter::IsPointerOverInterface({150, 150}));
}

TEST(PointerRoutingTest, ReleaseAwayFromThePressedElementIsNoClick) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    Input::QueuePointerButton(0, true, {150, 150});
    rt.Step();
    Input::QueuePointerButton(0, false, {1500, 900});
    rt.Step();
    EXPECT_TRUE(s.clicks.empty());
}

TEST(PointerRoutingTest, LabelThatTakesNoPointerPassesToItsButton) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    // A Text starts with takesPointer off, so the test switches it on; otherwise the label would
    // not be hit at all and the way up to its button would go untested.
    auto* label = MakeRect("Label", s.over->transform(), 0, 0, 200, 100)->gameObject->AttachComponent<Text>();
    label->takesPointer = true;  // a hit on the label still reaches the button above it
    Tap(rt, {150, 150});
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Over"}));
}

TEST(PointerRoutingTest, DisabledButtonIgnoresClick) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    s.over->interactable = false;
    Tap(rt, {150, 150});
    EXPECT_TRUE(s.clicks.empty());
}

TEST(TapElementAtPathTest, ClicksByPathAndRefusesWhatCannotBeTapped) {
    HeadlessRuntime rt;
    Scene s;
    Build(s);
    rt.Step();
    EXPECT_TRUE(TapElementAtPath("Canvas/Popup/Over"));
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Over"}));
    EXPECT_TRUE(PointerRouter::lastTapTakenByUI);
    EXPECT_FALSE(TapElementAtPath("Canvas/Popup/Missing"));
    s.overGroup->blocksPointer = false;
    EXPECT_FALSE(TapElementAtPath("Canvas/Popup/Over"));
    s.overGroup->gameObject->SetActivation(false);
    EXPECT_FALSE(TapElementAtPath("Canvas/Popup/Over"));
    EXPECT_TRUE(TapElementAtPath("Canvas/Under"));
    // Under is listed once. Had a refused tap above fallen through to it, it would appear more
    // often.
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Over", "Under"}));
}

TEST(PointerRoutingTest, DraggingASliderSetsItsValue) {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* r = MakeRect("Slider", canvas->transform(), 100, 100, 400, 40);
    r->gameObject->AttachComponent<Image>();
    auto* slider = r->gameObject->AttachComponent<Slider>();
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    rt.Step();
    Input::QueuePointerButton(0, true, {200, 120});
    rt.Step();
    Input::QueuePointerMove({300, 120});
    rt.Step();
    Input::QueuePointerButton(0, false, {300, 120});
    rt.Step();
    // The slider spans x 100 to 500. Pressing at 200 is a quarter of the way, 2.5 of 10; moving to
    // 300 is half, 5. The release at the same point changes nothing, so no third value is
    // reported.
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 5.0f}));  // 2.5 rounds to even
}

}  // namespace
}  // namespace eng::ui
