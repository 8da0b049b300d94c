#pragma once
// Pointer routing for the interface. Once a frame (at the input phase) the primary pointer's press
// and release go to the top-most element under it: the last graphic in draw order that is a
// raycast target, contains the point (inside every clip above it), and whose groups let raycasts
// through. The press goes to the nearest PointerReceiver on that object or above it; a release over
// the same receiver is a click. A press that hits any such graphic is taken by the interface, so
// world input should ignore it (lastTapTakenByUI, IsPointerOverInterface).
#include <string>

#include "platform/core/Math.h"

namespace eng {
class GameObject;
}

namespace eng::ui {

class Graphic;
class PointerReceiver;

class PointerRouter {
public:
    // Hooks the routing into the frame (input phase) and the canvases' refresh into the render
    // phase's layout step, so they are refreshed before routing and before drawing; once per
    // process, before the first canvas: the game's composition root does, and so do tests that
    // route pointers or read laid-out canvases after a frame.
    static void Install();

    // The top-most hit graphic at a screen point, or none.
    static Graphic* PointerTarget(Vector2 screen);
    // Its receiver: the nearest PointerReceiver on the hit object or above it, or none.
    static PointerReceiver* RayCastReceiver(Vector2 screen, GameObject** receiverObject = nullptr);

    // Whether the pointer is now over an element that takes it.
    static bool IsPointerOverInterface();
    static bool IsPointerOverInterface(Vector2 screen);
    // Whether the last press (or TapElementAtPath) was taken by the interface.
    static bool lastTapTakenByUI;

    // Routing one pointer event, as the input hook does; tests may call them directly.
    static void PointerDown(Vector2 screen);
    static void PointerMove(Vector2 screen);
    static void PointerUp(Vector2 screen);

    // Forgets the press in progress (a runtime reset).
    static void Reset();
};

// Clicks the element at an object path ("Canvas/Menu/Play") as a tap at its centre would reach it:
// press, release and click to the receiver on the object or above it. False when there is no such
// active object, no receiver, or a group above it does not let raycasts through.
bool TapElementAtPath(const std::string& path);

}  // namespace eng::ui
