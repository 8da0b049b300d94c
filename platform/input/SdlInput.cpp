/*
 * Turns SDL events into queued Input calls, one event per HandleEvent call. A record kept between
 * calls maps SDL finger ids, and the held left button, to small touch ids, so a touch keeps its
 * number from Began to Ended. Key events go through KeyName, and keys without a name are dropped.
 * Pointer and finger positions are turned from a top-left origin to a bottom-left one before they
 * are queued. Reset empties the record.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/input/Input.h"

namespace eng {

bool SdlInput::mouseAsTouch = true;

namespace {

// Holds open touches: an entry goes when its finger lifts or the button is released, which frees
// the id for the next touch.
struct TouchIds {
    std::map<SDL_FingerID, int> fingers;
    int mouse = -1;  // touch id of the held mouse, or -1
    // Tries ids from 0 upwards, so fingers on 0 and 2 with no mouse touch give 1. The caller must
    // store the result, or the next call returns the same id.
    int Lowest() const {
        for (int id = 0;; ++id) {
            bool used = id == mouse;
            for (const auto& [f, t] : fingers) used = used || t == id;
            if (!used) return id;
        }
    }
};

TouchIds& Ids() {
    static TouchIds ids;
    return ids;
}

// Rows count down from the top: with a height of 600, y 599 becomes 0 and y 0 becomes 599.
Vector2 Flip(int x, int y, int height) { return {static_cast<float>(x), static_cast<float>(height - 1 - y)}; }

}  // namespace

// No Ended is queued for touches still open; a later move or lift of such a finger finds no entry
// and is ignored.
void SdlInput::Reset() { Ids() = TouchIds{}; }

std::string SdlInput::KeyName(int key) {
    // SDL keycodes for letters, digits and F1 to F12 each run in sequence, so the distance from
    // the first one gives the name.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        std::string name = std::to_string(1 + (key - SDLK_F1));
        name.insert(name.begin(), 'f');
        return name;
    }
    switch (key) {
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        case SDLK_RETURN: return "return";
        case SDLK_KP_ENTER: return "enter";
        case SDLK_TAB: return "tab";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_DELETE: return "delete";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_LSHIFT: return "left shift";
        case SDLK_RSHIFT: return "right shift";
        case SDLK_LCTRL: return "left ctrl";
        case SDLK_RCTRL: return "right ctrl";
        case SDLK_LALT: return "left alt";
        case SDLK_RALT: return "right alt";
        default: break;
    }
    return {};
}

bool SdlInput::HandleEvent(const SDL_Event& e, int width, int height) {
    TouchIds& ids = Ids();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would queue further downs for a key that is already held.
            if (e.key.repeat) break;
            std::string name = KeyName(e.key.keysym.sym);
            if (!name.empty()) Input::QueueKey(std::move(name), e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, which comes as a touch
            Vector2 p = Flip(e.motion.x, e.motion.y, height);
            Input::QueuePointerMove(p);
            if (ids.mouse >= 0) Input::QueueTouch(ids.mouse, TouchPhase::Moved, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE                    ? 2
                                                                                   : -1;
            // Other buttons, such as side buttons, have no number here and are dropped.
            if (button < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vector2 p = Flip(e.button.x, e.button.y, height);
            Input::QueuePointerButton(button, down, p);
            if (button == 0 && mouseAsTouch) {
                if (down && ids.mouse < 0) {
                    // Shares the id pool with the fingers: with one finger on 0 the mouse touch
                    // becomes 1.
                    ids.mouse = ids.Lowest();
                    Input::QueueTouch(ids.mouse, TouchPhase::Began, p);
                } else if (!down && ids.mouse >= 0) {
                    Input::QueueTouch(ids.mouse, TouchPhase::Ended, p);
                    ids.mouse = -1;
                }
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL marks wheel values that the system has reversed; the sign turns them back, so a
            // flipped y of 2 is queued as -2.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::QueueScroll({sign * static_cast<float>(e.wheel.x), sign * static_cast<float>(e.wheel.y)});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, top-left origin.
            Vector2 p{e.tfinger.x * static_cast<float>(width), (1.0f - e.tfinger.y) * static_cast<float>(height)};
            auto it = ids.fingers.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // A repeated down for a tracked finger is dropped, so its touch begins once.
                if (it != ids.fingers.end()) break;
                int id = ids.Lowest();
                ids.fingers[e.tfinger.fingerId] = id;
                Input::QueueTouch(id, TouchPhase::Began, p);
            } else if (it != ids.fingers.end()) {
                // Copied out first, because erase invalidates the iterator.
                int id = it->second;
                if (e.type == SDL_FINGERUP) {
                    ids.fingers.erase(it);
                    Input::QueueTouch(id, TouchPhase::Ended, p);
                } else {
                    Input::QueueTouch(id, TouchPhase::Moved, p);
                }
            }
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace eng
