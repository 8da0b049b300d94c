/*
 * Pairs a press with one release, whether the pointer lifts or the element is disabled first.
 */
#include "world/controls/UIPressEvents.h"

namespace offroad {

void UIPressEvents::OnPointerDown(const eng::ui::PointerEvent& e) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(e);
    onPressed.Invoke();
}

void UIPressEvents::OnPointerUp(const eng::ui::PointerEvent& e) {
    // Read before the base call, which may clear it.
    const bool wasPressed = pressed;
    Selectable::OnPointerUp(e);
    if (wasPressed) onReleased.Invoke();
}

void UIPressEvents::OnDisable() {
    if (!pressed) return;
    // Cleared first, so a later pointer-up does not release again.
    pressed = false;
    onReleased.Invoke();
}

}  // namespace offroad
