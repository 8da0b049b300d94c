#pragma once
// SDL events into eng::Input: keys by their lower-case names, the mouse as the pointer (and, while
// its left button is held, as a single touch), the wheel, and touch fingers. Positions come out in
// pixels with a bottom-left origin.
#include <string>

union SDL_Event;

namespace eng {

class SdlInput {
public:
    // windowWidth/Height: the window's size in the units of the event positions.
    // Returns false for an event asking the program to quit.
    static bool HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight);
    // The name Input knows a key by (SDL keycode); empty for keys it has no name for.
    static std::string KeyName(int sdlKeycode);
    // Touch ids given out so far are forgotten (tests and window changes).
    static void Reset();
    static bool mouseAsTouch;
};

}  // namespace eng
