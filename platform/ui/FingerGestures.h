#pragma once
// Finger gestures over the world: a one-finger drag, a two-finger pinch (the wheel on a desktop)
// and a tap. A finger (or the mouse button) that goes down over the interface belongs to the
// interface for as long as it stays down: no gesture sees it, so pressing a pedal never turns the
// camera nor taps the world.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace eng::ui {

// The fingers on the screen that did not go down over the interface, this frame.
struct WorldFingers {
    int count = 0;
    Vector2 position[2]{};
    Vector2 previous[2]{};
    // Ids (or -1 for the mouse) of the fingers above.
    int id[2]{-1, -1};
    // World fingers that went down, and that came up, this frame.
    int pressedCount = 0;
    int pressedId[2]{-1, -1};
    Vector2 pressedAt[2]{};
    int releasedCount = 0;
    int releasedId[2]{-1, -1};
    Vector2 releasedAt[2]{};
};

// Reads the fingers once a frame for every gesture.
WorldFingers CurrentWorldFingers();

class DragGesture : public Component {
    ENG_COMPONENT(DragGesture)

    // Drag units per screen pixel.
    float unitsPerPixel = 0.1f;
    ENG_FIELDS(DragGesture, unitsPerPixel)

    // x and y movement of the one finger, in drag units, each frame it moves.
    Event<Vector2> onDrag;
    void Update() override;
};

class PinchGesture : public Component {
    ENG_COMPONENT(PinchGesture)

    // Zoom per unit of the wheel.
    float wheelStep = 0.1f;
    ENG_FIELDS(PinchGesture, wheelStep)

    // The ratio of the fingers' previous to current spread (below 1 when they spread apart), each
    // frame it changes.
    Event<float> onPinch;
    void Update() override;
};

class TapGesture : public Component {
    ENG_COMPONENT(TapGesture)

    float maxSeconds = 0.35f;
    float maxMovePixels = 12.0f;
    ENG_FIELDS(TapGesture, maxSeconds, maxMovePixels)

    // The screen position of a short press and release that stayed in place.
    Event<Vector2> onTap;
    void Update() override;

private:
    Unshared<bool> down;
    Unshared<int> finger;
    Unshared<Vector2> start;
    Unshared<Vector2> last;
    Unshared<float> since;
};

}  // namespace eng::ui
