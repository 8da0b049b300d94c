/*
 * Pointer input and both setters meet in Set, which snaps the value, drops it if nothing changed,
 * and places the handle by writing its anchors along the track's axis. Start applies the same
 * snapping to the loaded value without notifying.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/ui/NumberFormat.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

void Scrollbar::Start() {
    value = Snap(value);
    UpdateVisuals();
}

// Five steps leave four gaps, so 0.6 becomes 2.4, rounds to 2 and gives 0.5. A count of 1 or less
// only clamps, which also avoids dividing by zero gaps.
float Scrollbar::Snap(float v) const {
    v = Scalar::Clamp01(v);
    if (numberOfSteps > 1) {
        const float steps = static_cast<float>(numberOfSteps - 1);
        v = RoundHalfToEven(v * steps) / steps;
    }
    return v;
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueQuietly(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
    const float snapped = Snap(v);
    if (snapped == value) return;
    value = snapped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Scrollbar::UpdateVisuals() {
    auto* h = handleRect.Get();
    if (!h) return;
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float len = Scalar::Clamp01(size);
    // The handle travels only the track its length leaves free: size 0.2 and value 0.5 put it from
    // 0.4 to 0.6.
    float start = (1.0f - len) * (reversed ? 1.0f - value : value);
    h->anchorMin[axis] = start;
    h->anchorMax[axis] = start + len;
}

void Scrollbar::SetFromPointer(Vector2 screen) {
    // Without a rectangle PointerFraction returns 0, which would throw the value to the start.
    if (!rectTransform()) return;
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    SetValue(PointerFraction(screen, vertical, reversed));
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace eng::ui
