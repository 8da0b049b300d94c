#pragma once
// An on-screen steering wheel: turned by dragging round its centre, up to maxAngle either way,
// and turning back to the middle at returnSpeed once let go. Its value is the angle over the
// maximum, -1 (full left) to 1 (full right).
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class SteeringWheel : public Component, public PointerReceiver {
    ENG_COMPONENT(SteeringWheel)

    float maxAngle = 200.0f;     // degrees either way
    float returnSpeed = 400.0f;  // degrees per second once released
    ENG_FIELDS(SteeringWheel, maxAngle, returnSpeed)

    // Degrees, positive clockwise (to the right).
    float angle() const { return wheelAngle; }
    void SetAngle(float degrees);
    // angle / maxAngle within [-1, 1]; 0 with no range.
    float ClampedValue() const;
    bool IsHeld() const { return held; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Update() override;

private:
    // Degrees of the pointer round the wheel's centre, counter-clockwise from +x.
    float PointerBearing(Vector2 screen) const;
    void Show();
    float wheelAngle = 0.0f;
    float lastBearing = 0.0f;
    bool held = false;
};

}  // namespace eng::ui
