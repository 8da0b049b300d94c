/*
 * Decides whether a text is a key name by three tests in turn: a single letter or digit, "f" with
 * a number from 1 to 12, and a fixed table.
 */
#include "platform/input/KeyNames.h"

#include <array>

namespace eng::KeyNames {

bool Known(std::string_view name) {
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) return true;
    // No name in the table starts with "f", so this branch can give the final answer: "f12"
    // passes, while "f13" is out of range and "f01" has a leading zero.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        return name[1] != '0' && number >= 1 && number <= 12;
    }
    static constexpr std::array<std::string_view, 17> kNamed = {
        "space", "escape",    "return",     "enter",       "tab",       "backspace", "delete",   "up",      "down",
        "left",  "right",     "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt"};
    for (std::string_view known : kNamed)
        if (name == known) return true;
    return false;
}

}  // namespace eng::KeyNames
