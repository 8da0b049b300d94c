/*
 * Feeds hand-built SDL events to SdlInput::HandleEvent for an 800 by 600 window, calls
 * Input::BeginFrame in place of the frame loop's input phase, and reads the outcome from Input. No
 * window or device is needed, as the events are plain structs. Input and SdlInput keep global
 * state, so the fixture resets both before each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace eng {
namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Clear();
        SdlInput::Reset();
        SdlInput::mouseAsTouch = true;
    }
    void TearDown() override { Input::Clear(); }
    // HandleEvent returns true for ordinary events and false for quit, so the quit event is passed
    // to it directly and not through here.
    static void Send(const SDL_Event& e) { EXPECT_TRUE(SdlInput::HandleEvent(e, 800, 600)); }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    // The default which of 0 stands for an ordinary mouse. SDL_TOUCH_MOUSEID marks the mouse
    // events SDL makes up from touches.
    static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1, and not in pixels as for
    // the mouse.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(SdlInputTest, KeyNamesMatchTheInputNames) {
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_a, "a"},          {SDLK_z, "z"},        {SDLK_0, "0"},          {SDLK_9, "9"},
        {SDLK_SPACE, "space"},  {SDLK_ESCAPE, "escape"}, {SDLK_RETURN, "return"}, {SDLK_TAB, "tab"},
        {SDLK_UP, "up"},        {SDLK_DOWN, "down"},  {SDLK_LEFT, "left"},    {SDLK_RIGHT, "right"},
        {SDLK_LSHIFT, "left shift"}, {SDLK_RSHIFT, "right shift"}, {SDLK_LCTRL, "left ctrl"},
        {SDLK_F1, "f1"},        {SDLK_F12, "f12"},
    };
    for (auto [key, name] : cases) EXPECT_EQ(SdlInput::KeyName(key), name);
    // A key without a name gives an empty string.
    EXPECT_EQ(SdlInput::KeyName(SDLK_CAPSLOCK), "");
}

TEST_F(SdlInputTest, KeysGoDownAndUpAndRepeatsAreIgnored) {
    Send(Key(SDL_KEYDOWN, SDLK_w));
    Send(Key(SDL_KEYDOWN, SDLK_w, 1));
    Input::BeginFrame();
    EXPECT_TRUE(Input::KeyPressed("w"));
    EXPECT_TRUE(Input::KeyHeld("w"));
    // A repeat that arrives in a later frame must not raise the pressed edge again; the key just
    // stays held.
    Send(Key(SDL_KEYDOWN, SDLK_w, 1));
    Input::BeginFrame();
    EXPECT_FALSE(Input::KeyPressed("w"));
    EXPECT_TRUE(Input::KeyHeld("w"));
    Send(Key(SDL_KEYUP, SDLK_w));
    Input::BeginFrame();
    EXPECT_TRUE(Input::KeyReleased("w"));
    EXPECT_FALSE(Input::KeyHeld("w"));
}

TEST_F(SdlInputTest, MouseIsThePointerWithABottomLeftOriginAndASingleTouch) {
    Send(Motion(100, 0));
    Input::BeginFrame();
    // SDL counts y from the top, and the flip is height - 1 - y, so row 0 becomes 599 and row 590
    // becomes 9. Moving without a button makes no touch.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 599));
    EXPECT_EQ(Input::touchTotal(), 0);

    Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 590));
    Input::BeginFrame();
    EXPECT_TRUE(Input::MouseButtonPressed(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 9));
    ASSERT_EQ(Input::touchTotal(), 1);
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Began);

    Send(Motion(20, 580));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchTotal(), 1);
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Moved);
    // Going from row 590 to 580 is upwards, from 9 to 19 after the flip, so the delta in y is +10.
    EXPECT_EQ(Input::TouchAt(0).deltaPosition, Vector2(10, 10));

    Send(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 580));
    Input::BeginFrame();
    EXPECT_TRUE(Input::MouseButtonReleased(0));
    ASSERT_EQ(Input::touchTotal(), 1);
    EXPECT_EQ(Input::TouchAt(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchTotal(), 0);

    // Only the left button doubles as a touch; the right one is reported as button 1 alone.
    Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
    Input::BeginFrame();
    EXPECT_TRUE(Input::MouseButtonPressed(1));
    EXPECT_EQ(Input::touchTotal(), 0);
}

// SDL's finger ids are mapped to small ones from 0 up, in order of arrival. The position is 0.25 *
// 800 = 200 across and 600 - 0.5 * 600 = 300 up. A finger at the very top gives 600, where the
// mouse gives 599.
TEST_F(SdlInputTest, FingersBecomeTouchesAndTheirMouseEchoIsIgnored) {
    Send(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 77, 0.75f, 0.0f));
    Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 300, SDL_TOUCH_MOUSEID));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchTotal(), 2);
    EXPECT_EQ(Input::TouchAt(0).fingerId, 0);
    EXPECT_EQ(Input::TouchAt(0).position, Vector2(200, 300));
    EXPECT_EQ(Input::TouchAt(1).fingerId, 1);
    EXPECT_EQ(Input::TouchAt(1).position, Vector2(600, 600));
    EXPECT_FALSE(Input::MouseButtonHeld(0));

    Send(Finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    Input::BeginFrame();
    // The first frame shows the finger as ended, and the second takes it off the list.
    Input::BeginFrame();
    ASSERT_EQ(Input::touchTotal(), 1);
    // The freed id is given to the next finger.
    Send(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchTotal(), 2);
    // The new finger is listed after the one still down, so its index is 1 while its id is 0:
    // index and id are not the same thing.
    EXPECT_EQ(Input::TouchAt(1).fingerId, 0);
}

TEST_F(SdlInputTest, WheelScrollsAndQuitIsReported) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Send(wheel);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 1;
    Send(wheel);
    Input::BeginFrame();
    // Scrolls within one frame add up, and a flipped wheel counts the other way: 2 - 1 = 1.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(SdlInput::HandleEvent(quit, 800, 600));
    // No sensor: tilt reads zero.
    EXPECT_EQ(Input::acceleration(), Vector3(0.0f));
}

}  // namespace
}  // namespace eng
