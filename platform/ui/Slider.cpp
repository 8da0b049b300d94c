/*
 * Turns pointer positions and code values into one stored value, and shows it through the anchors
 * of the fill and the handle. Both setters go through Set, which compares after clamping and
 * rounding, so a drag that stays within one whole number neither redraws nor notifies.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/NumberFormat.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

void Slider::Start() {
    value = ClampValue(value);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    v = Scalar::Clamp(v, minValue, maxValue);
    if (wholeNumbers) v = RoundHalfToEven(v);
    return v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueQuietly(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    if (clamped == value) return;
    value = clamped;
    UpdateVisuals();
    // Listeners run last, when the value and the visuals already agree.
    if (notify) onValueChanged.Invoke(value);
}

float Slider::valueFraction() const {
    // An empty range has no meaningful fraction, and interpolating over it would divide by zero.
    if (minValue == maxValue) return 0.0f;
    return Scalar::InverseLerp(minValue, maxValue, value);
}

void Slider::SetValueFraction(float t) { SetValue(Scalar::Lerp(minValue, maxValue, t)); }

void Slider::UpdateVisuals() {
    const float t = valueFraction();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    // Value 3 in 0 to 10 fills from 0 to 0.3 with the handle at 0.3; reversed, the fill spans 0.7
    // to 1 and the handle sits at 0.7.
    if (auto* fill = fillRect.Get()) {
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (auto* h = handleRect.Get()) {
        const float at = reversed ? 1.0f - t : t;
        h->anchorMin[axis] = h->anchorMax[axis] = at;
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    if (!rectTransform()) return;
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    SetValueFraction(PointerFraction(screen, vertical, reversed));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    // Interactability is asked again on each drag, so disabling the slider mid-drag stops it at
    // once.
    if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace eng::ui
