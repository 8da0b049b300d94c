#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/input/KeyNames.h"
#include "platform/input/SdlInput.h"

namespace eng {
namespace {

TEST(KeyNames, EveryNameTheSdlBackEndGivesIsKnown) {
    int named = 0;
    auto check = [&](int keycode) {
        const std::string name = SdlInput::KeyName(keycode);
        if (name.empty()) return;
        ++named;
        EXPECT_TRUE(KeyNames::Known(name)) << name;
    };
    for (int c = 0; c < 128; ++c) check(c);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) check(SDL_SCANCODE_TO_KEYCODE(s));
    // Letters, digits, twelve function keys and the named ones.
    EXPECT_EQ(named, 26 + 10 + 12 + 17);
}

TEST(KeyNames, OtherTextIsNoKey) {
    for (const char* name : {"", "A", "W", "shift", "ctrl", "f0", "f13", "f01", "f1 ", "w ", " w", "left  shift",
                             "Left Shift", "space bar", "ww", "-", "enter\n"})
        EXPECT_FALSE(KeyNames::Known(name)) << '"' << name << '"';
    for (const char* name : {"w", "0", "f1", "f12", "left shift", "right alt", "backspace"})
        EXPECT_TRUE(KeyNames::Known(name)) << name;
}

}  // namespace
}  // namespace eng
