/*
 * Base behaviour for pressable elements: a press counts only while interaction is allowed, a
 * release always clears it, and PointerFraction turns a screen point into a position along the
 * element.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

void Selectable::Awake() {
    if (!tintTarget) tintTarget = FindComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
    return interactable && IsEnabledAndActive() && ElementGroup::AllowsInteraction(gameObject);
}

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Selectable::OnPointerDown(const PointerEvent&) { pressed = IsInteractable(); }
void Selectable::OnPointerUp(const PointerEvent&) { pressed = false; }

// On a rectangle starting at x 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 reversed.
// Points beyond the ends clamp to them.
float Selectable::PointerFraction(Vector2 screen, bool vertical, bool reversed) const {
    auto* rt = rectTransform();
    if (!rt) return 0.0f;
    const Rect r = rt->WorldRect();
    float t = vertical ? (r.height > 0 ? (screen.y - r.y) / r.height : 0.0f)
                       : (r.width > 0 ? (screen.x - r.x) / r.width : 0.0f);
    t = Scalar::Clamp01(t);
    return reversed ? 1.0f - t : t;
}

}  // namespace eng::ui
