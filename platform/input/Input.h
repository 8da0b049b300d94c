#pragma once
// Device input as components read it: keys by name, the pointer (mouse or first touch), touches,
// the wheel and tilt. Events are queued by a device back end (or a test, or a script) and take
// effect at the input phase of the next frame, so "down this frame" is the same for every reader.
//
// Key names are lower case: "a" to "z", "0" to "9", "space", "escape", "return", "enter", "tab",
// "backspace", "delete", "up", "down", "left", "right", "left shift", "right shift", "left ctrl",
// "right ctrl", "left alt", "right alt", "f1" to "f12" (KeyNames::Known tells them).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool KeyHeld(std::string_view name);
    static bool KeyPressed(std::string_view name);
    static bool KeyReleased(std::string_view name);

    // Button 0 is the primary (left) button or a touch.
    static bool MouseButtonHeld(int button);
    static bool MouseButtonPressed(int button);
    static bool MouseButtonReleased(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();

    static int touchTotal();
    static Touch TouchAt(int index);

    // Device tilt in units of g; zero where there is no sensor.
    static Vector3 acceleration();

    // Screen size in pixels the pointer positions refer to (bottom-left origin).
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);

    // Queued for the next frame.
    static void QueueKey(std::string name, bool down);
    static void QueuePointerMove(Vector2 position);
    static void QueuePointerButton(int button, bool down, Vector2 position);
    static void QueueScroll(Vector2 delta);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void QueueAcceleration(Vector3 value);

    // Applies the queue; the runtime's input phase calls it once a frame.
    static void BeginFrame();
    static void Clear();
    // Registers BeginFrame with the runtime (once per process).
    static void Install();
};

}  // namespace eng
