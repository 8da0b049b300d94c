/*
 * Collects raw input events in a queue and turns them into a state that stays steady for a whole
 * frame. The Queue functions only append; BeginFrame clears last frame's changes and then applies
 * the queue in arrival order, and the query functions read the result. An event queued after
 * BeginFrame therefore shows up at the next one. Install hooks BeginFrame and Clear into the
 * runtime, and all of them share the single InputState behind S.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <set>

#include "platform/core/Runtime.h"

namespace eng {

namespace {
struct Event {
    enum class Kind { Key, Move, Button, Scroll, Touch, Tilt } kind = Kind::Key;
    std::string key;
    bool down = false;
    int id = 0;  // button or finger
    // For a scroll event this holds the scroll delta, not a place on the screen.
    Vector2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
    Vector3 tilt{0.0f};
};

struct InputState {
    std::vector<Event> queue;
    // held carries over between frames, while down and up list only the current frame's changes.
    std::set<std::string, std::less<>> held, down, up;
    bool buttons[3] = {false, false, false};
    bool buttonsDown[3] = {false, false, false};
    bool buttonsUp[3] = {false, false, false};
    Vector2 pointer{0.0f};
    Vector2 scroll{0.0f};
    std::vector<Touch> touches;
    Vector3 tilt{0.0f};
    Vector2 screen{1280.0f, 720.0f};
};

InputState& S() {
    static InputState s;
    return s;
}
}  // namespace

bool Input::KeyHeld(std::string_view name) { return S().held.count(name) != 0; }
bool Input::KeyPressed(std::string_view name) { return S().down.count(name) != 0; }
bool Input::KeyReleased(std::string_view name) { return S().up.count(name) != 0; }

bool Input::MouseButtonHeld(int b) { return b >= 0 && b < 3 && S().buttons[b]; }
bool Input::MouseButtonPressed(int b) { return b >= 0 && b < 3 && S().buttonsDown[b]; }
bool Input::MouseButtonReleased(int b) { return b >= 0 && b < 3 && S().buttonsUp[b]; }
Vector2 Input::mousePosition() { return S().pointer; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
int Input::touchTotal() { return static_cast<int>(S().touches.size()); }
Touch Input::TouchAt(int index) {
    if (index < 0 || index >= touchTotal()) return {};
    return S().touches[static_cast<size_t>(index)];
}
Vector3 Input::acceleration() { return S().tilt; }
Vector2 Input::screenSize() { return S().screen; }
void Input::SetScreenSize(Vector2 size) { S().screen = size; }

void Input::QueueKey(std::string name, bool down) {
    Event e;
    e.kind = Event::Kind::Key;
    e.key = std::move(name);
    e.down = down;
    S().queue.push_back(std::move(e));
}
void Input::QueuePointerMove(Vector2 p) {
    Event e;
    e.kind = Event::Kind::Move;
    e.position = p;
    S().queue.push_back(std::move(e));
}
void Input::QueuePointerButton(int button, bool down, Vector2 p) {
    Event e;
    e.kind = Event::Kind::Button;
    e.id = button;
    e.down = down;
    e.position = p;
    S().queue.push_back(std::move(e));
}
void Input::QueueScroll(Vector2 d) {
    Event e;
    e.kind = Event::Kind::Scroll;
    e.position = d;
    S().queue.push_back(std::move(e));
}
void Input::QueueTouch(int id, TouchPhase phase, Vector2 p) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.id = id;
    e.phase = phase;
    e.position = p;
    S().queue.push_back(std::move(e));
}
void Input::QueueAcceleration(Vector3 v) {
    Event e;
    e.kind = Event::Kind::Tilt;
    e.tilt = v;
    S().queue.push_back(std::move(e));
}

void Input::BeginFrame() {
    auto& s = S();
    s.down.clear();
    s.up.clear();
    for (int b = 0; b < 3; ++b) s.buttonsDown[b] = s.buttonsUp[b] = false;
    s.scroll = Vector2(0.0f);
    // Touches that ended last frame are gone; the others are stationary until they move.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    auto queue = std::move(s.queue);
    s.queue.clear();
    for (auto& e : queue) {
        switch (e.kind) {
            case Event::Kind::Key:
                // Repeated downs of a held key are ignored, so a key counts as pressed only once
                // per hold. A down and an up in one batch leave the key in both down and up but
                // not in held, so a quick tap is not lost.
                if (e.down && !s.held.count(e.key)) {
                    s.held.insert(e.key);
                    s.down.insert(e.key);
                } else if (!e.down && s.held.count(e.key)) {
                    s.held.erase(e.key);
                    s.up.insert(e.key);
                }
                break;
            case Event::Kind::Move:
                s.pointer = e.position;
                break;
            case Event::Kind::Button:
                // An index outside the three tracked buttons drops the whole event, its pointer
                // position included.
                if (e.id < 0 || e.id > 2) break;
                s.pointer = e.position;
                // Both changes are judged against the old state, so buttons must be updated after
                // them.
                if (e.down && !s.buttons[e.id]) s.buttonsDown[e.id] = true;
                if (!e.down && s.buttons[e.id]) s.buttonsUp[e.id] = true;
                s.buttons[e.id] = e.down;
                break;
            case Event::Kind::Scroll:
                s.scroll += e.position;
                break;
            case Event::Kind::Touch: {
                auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& x) { return x.fingerId == e.id; });
                // An unknown finger is added only by Began; its other events are ignored.
                if (it == s.touches.end()) {
                    if (e.phase == TouchPhase::Began) s.touches.push_back({e.id, e.position, Vector2(0.0f), TouchPhase::Began});
                    break;
                }
                // Moves within one frame add up: going from x = 10 to 14 and then 20 gives a delta
                // of 10.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // A touch that begins and moves in the same frame still reads as Began, so the
                // start is seen; an end in that frame replaces it.
                if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended) it->phase = e.phase;
                break;
            }
            case Event::Kind::Tilt:
                s.tilt = e.tilt;
                break;
        }
    }
}

void Input::Clear() {
    // The screen size describes the display rather than input, so it survives the reset. Held
    // keys, touches and queued events are dropped without any release being reported.
    auto screen = S().screen;
    S() = InputState{};
    S().screen = screen;
}

void Input::Install() {
    static bool installed = false;
    // A second hook would run BeginFrame again and wipe the presses and releases the first run had
    // just recorded.
    if (installed) return;
    installed = true;
    Runtime::AddInputHook([] { BeginFrame(); });
    Runtime::AddResetHook([] { Clear(); });
}

}  // namespace eng
