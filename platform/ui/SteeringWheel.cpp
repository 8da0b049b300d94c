/*
 * Adds up the pointer's change of bearing between drag events to turn the wheel, and lets Update
 * bring it back to zero while it is not held. Both go through SetAngle, which limits the angle and
 * rotates the transform.
 */
#include "platform/ui/SteeringWheel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

void SteeringWheel::SetAngle(float degrees) {
    const float range = std::fabs(maxAngle);
    // NaN would otherwise stay in the angle, since every later turn adds to it.
    wheelAngle = std::isfinite(degrees) ? Scalar::Clamp(degrees, -range, range) : 0.0f;
    Show();
}

float SteeringWheel::ClampedValue() const {
    const float range = std::fabs(maxAngle);
    if (!(range > 0.0f)) return 0.0f;
    return Scalar::Clamp(wheelAngle / range, -1.0f, 1.0f);
}

float SteeringWheel::PointerBearing(Vector2 screen) const {
    Vector2 centre{0.0f};
    if (auto* rect = dynamic_cast<RectTransform*>(transform())) centre = rect->WorldRect().center();
    const Vector2 d = screen - centre;
    return std::atan2(d.y, d.x) * 57.29578f;
}

void SteeringWheel::OnPointerDown(const PointerEvent& e) {
    held = true;
    lastBearing = PointerBearing(e.position);
}

void SteeringWheel::OnDrag(const PointerEvent& e) {
    if (!held) return;
    const float bearing = PointerBearing(e.position);
    // Crossing the -x axis jumps the bearing: from 179 to -179 the difference is 358, which the
    // loops below bring to -2.
    float turn = lastBearing - bearing;  // counter-clockwise bearing falls as the wheel turns right
    while (turn > 180.0f) turn -= 360.0f;
    while (turn < -180.0f) turn += 360.0f;
    lastBearing = bearing;
    SetAngle(wheelAngle + turn);
}

void SteeringWheel::OnPointerUp(const PointerEvent&) { held = false; }

void SteeringWheel::Update() {
    if (held || wheelAngle == 0.0f) return;
    const float step = std::fabs(returnSpeed) * Time::frameTime;
    // The last step lands exactly on 0 instead of swinging past: with a step of 8, 20 becomes 12,
    // but 5 becomes 0.
    SetAngle(std::fabs(wheelAngle) <= step ? 0.0f : wheelAngle - std::copysign(step, wheelAngle));
}

void SteeringWheel::Show() {
    if (Transform* t = transform()) t->SetLocalAnglesDeg(Vector3(0.0f, 0.0f, -wheelAngle));
}

}  // namespace eng::ui
