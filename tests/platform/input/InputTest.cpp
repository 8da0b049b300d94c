/*
 * Checks that queued input shows up at the next frame's input phase and not when it is queued.
 * Each test installs Input, makes a headless runtime, queues events and steps the runtime before
 * reading the state.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"

using namespace eng;

TEST(InputTest, KeyEdgesLastOneFrame) {
    Input::Install();
    HeadlessRuntime runtime;
    Input::QueueKey("w", true);
    EXPECT_FALSE(Input::KeyHeld("w"));  // not before the next frame's input phase
    runtime.Step();
    EXPECT_TRUE(Input::KeyHeld("w"));
    EXPECT_TRUE(Input::KeyPressed("w"));
    runtime.Step();
    EXPECT_TRUE(Input::KeyHeld("w"));
    EXPECT_FALSE(Input::KeyPressed("w"));
    Input::QueueKey("w", false);
    runtime.Step();
    EXPECT_FALSE(Input::KeyHeld("w"));
    EXPECT_TRUE(Input::KeyReleased("w"));
}

// Both events fall into one frame, so both edges are reported although the button is already up.
TEST(InputTest, PressAndReleaseInOneFrameStillCountsAsClick) {
    Input::Install();
    HeadlessRuntime runtime;
    Input::QueuePointerButton(0, true, {100, 200});
    Input::QueuePointerButton(0, false, {100, 200});
    runtime.Step();
    EXPECT_TRUE(Input::MouseButtonPressed(0));
    EXPECT_TRUE(Input::MouseButtonReleased(0));
    EXPECT_FALSE(Input::MouseButtonHeld(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
}

TEST(InputTest, TouchLifecycle) {
    Input::Install();
    HeadlessRuntime runtime;
    Input::QueueTouch(3, TouchPhase::Began, {10, 10});
    runtime.Step();
    ASSERT_EQ(Input::touchTotal(), 1);
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Began);
    Input::QueueTouch(3, TouchPhase::Moved, {15, 10});
    runtime.Step();
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous frame's position: 15 - 10 = 5.
    EXPECT_EQ(Input::TouchAt(0).deltaPosition, Vector2(5, 0));
    Input::QueueTouch(3, TouchPhase::Ended, {15, 10});
    runtime.Step();
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for one frame with its last phase, and the next frame drops it.
    runtime.Step();
    EXPECT_EQ(Input::touchTotal(), 0);
    EXPECT_EQ(Input::acceleration(), Vector3(0.0f));
}
