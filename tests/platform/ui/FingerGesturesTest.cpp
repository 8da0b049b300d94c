/*
 * Feeds touches, mouse buttons and wheel turns through Input and checks which of drag, pinch and
 * tap comes out. Input is queued first and seen by the gestures when the runtime steps, so each
 * step marks one frame of finger movement. The scene records every event in a list, and the tests
 * compare both the values and the list sizes, which keep growing through a test. A press that
 * begins on the interface belongs to the interface and must produce no gesture.
 */
#include "platform/ui/FingerGestures.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/ui/UiTestScene.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"

namespace eng::ui {
namespace {

// The subscriptions capture this, so a scene must stay where it was built; the tests use it as a
// plain local.
struct GestureScene {
    GestureScene() {
        Input::SetScreenSize({1920, 1080});
        canvas = testing::MakeCanvas();
        // A control in the bottom-left corner.
        RectTransform* pedal = testing::MakeRect("Pedal", canvas->transform(), 0, 0, 300, 300);
        pedal->gameObject->AttachComponent<Image>();
        GameObject* world = GameObject::Create("Gestures");
        drag = world->AttachComponent<DragGesture>();
        pinch = world->AttachComponent<PinchGesture>();
        tap = world->AttachComponent<TapGesture>();
        drag->onDrag.Subscribe([this](Vector2 d) { drags.push_back(d); });
        pinch->onPinch.Subscribe([this](float z) { pinches.push_back(z); });
        tap->onTap.Subscribe([this](Vector2 at) { taps.push_back(at); });
        // One frame passes with the whole scene in place before a test queues its first input.
        rt.Step();
    }
    // Declared first so that the runtime exists before the constructor's body makes objects, and
    // is destroyed last.
    HeadlessRuntime rt;
    Canvas* canvas = nullptr;
    DragGesture* drag = nullptr;
    PinchGesture* pinch = nullptr;
    TapGesture* tap = nullptr;
    std::vector<Vector2> drags;
    std::vector<float> pinches;
    std::vector<Vector2> taps;
};

TEST(FingerGesturesTest, TwoFingersSpreadingPinchByTheRatioOfTheirSpread) {
    GestureScene s;
    Input::QueueTouch(1, TouchPhase::Began, {800, 500});
    Input::QueueTouch(2, TouchPhase::Began, {1000, 500});
    // Both fingers land in a frame of their own, which fixes the starting spread of 200 pixels.
    s.rt.Step();
    Input::QueueTouch(1, TouchPhase::Moved, {700, 500});
    // Both moves are queued before the step and so count as one change of spread, giving one
    // pinch.
    Input::QueueTouch(2, TouchPhase::Moved, {1100, 500});
    s.rt.Step();
    ASSERT_EQ(s.pinches.size(), 1u);
    // The value is the old spread over the new, 200 / 400, so spreading gives less than 1.
    EXPECT_FLOAT_EQ(s.pinches[0], 0.5f);
    EXPECT_TRUE(s.drags.empty()) << "two fingers are no drag";
    Input::QueueTouch(1, TouchPhase::Ended, {700, 500});
    Input::QueueTouch(2, TouchPhase::Ended, {1100, 500});
    s.rt.Step();
    EXPECT_TRUE(s.taps.empty()) << "nor a tap";
}

TEST(FingerGesturesTest, AFingerThatWentDownOnTheInterfaceIsNoGesture) {
    GestureScene s;
    // One finger holds the pedal while another drags and taps the world.
    Input::QueueTouch(1, TouchPhase::Began, {150, 150});
    s.rt.Step();
    Input::QueueTouch(1, TouchPhase::Moved, {600, 600});  // slides off the pedal onto the world
    s.rt.Step();
    // What counts is where the finger went down, not where it is now, so leaving the pedal does
    // not free it for dragging.
    EXPECT_TRUE(s.drags.empty());
    Input::QueueTouch(2, TouchPhase::Began, {1200, 600});
    s.rt.Step();
    Input::QueueTouch(2, TouchPhase::Moved, {1250, 600});
    s.rt.Step();
    ASSERT_EQ(s.drags.size(), 1u) << "the world finger alone drags";
    // The finger went from 1200 to 1250, and the 50 pixels are turned into world units by the
    // gesture's own factor.
    EXPECT_FLOAT_EQ(s.drags[0].x, 50.0f * s.drag->unitsPerPixel);
    EXPECT_TRUE(s.pinches.empty()) << "a finger on the pedal makes no pinch";
    Input::QueueTouch(1, TouchPhase::Ended, {600, 600});
    s.rt.Step();
    EXPECT_TRUE(s.taps.empty());
}

TEST(FingerGesturesTest, AShortPressInPlaceIsATapAndAWanderingOneIsNot) {
    GestureScene s;
    Input::QueuePointerButton(0, true, {1000, 700});
    s.rt.Step();
    Input::QueuePointerButton(0, false, {1004, 700});
    s.rt.Step();
    ASSERT_EQ(s.taps.size(), 1u);
    // A drift of 4 pixels is still a tap, and the position reported is that of the release.
    EXPECT_EQ(s.taps[0], Vector2(1004, 700));

    Input::QueuePointerButton(0, true, {1000, 700});
    s.rt.Step();
    // Each move gets its own step so that the far point is really seen. Start and end are the
    // same, so a check of those two alone would take this for a tap.
    Input::QueuePointerMove({1100, 700});
    s.rt.Step();
    Input::QueuePointerMove({1000, 700});
    s.rt.Step();
    Input::QueuePointerButton(0, false, {1000, 700});
    s.rt.Step();
    EXPECT_EQ(s.taps.size(), 1u) << "it went away and back";

    Input::QueuePointerButton(0, true, {1000, 700});
    // The pointer stays put for a full second, so time is the only thing that rules this press
    // out.
    s.rt.RunFor(1.0);
    Input::QueuePointerButton(0, false, {1000, 700});
    s.rt.Step();
    EXPECT_EQ(s.taps.size(), 1u) << "held too long";

    // On the pedal: the interface's.
    Input::QueuePointerButton(0, true, {100, 100});
    s.rt.Step();
    Input::QueuePointerButton(0, false, {100, 100});
    s.rt.Step();
    EXPECT_EQ(s.taps.size(), 1u);
}

TEST(FingerGesturesTest, TheWheelZoomsUnlessThePointerIsOverTheInterface) {
    GestureScene s;
    Input::QueuePointerMove({1000, 700});
    Input::QueueScroll({0, 2});
    s.rt.Step();
    ASSERT_EQ(s.pinches.size(), 1u);
    // A scroll of 2 arrives through the pinch event as 0.8, on the same side of 1 as spreading
    // fingers.
    EXPECT_FLOAT_EQ(s.pinches[0], 0.8f);
    // The move is queued ahead of the scroll, so the wheel turns with the pointer already over the
    // pedal.
    Input::QueuePointerMove({100, 100});
    Input::QueueScroll({0, 2});
    s.rt.Step();
    EXPECT_EQ(s.pinches.size(), 1u);
}

}  // namespace
}  // namespace eng::ui
