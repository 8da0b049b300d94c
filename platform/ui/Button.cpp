/*
 * Sends taps and direct Press calls through the same interactable check.
 */
#include "platform/ui/Button.h"

namespace eng::ui {

void Button::OnPointerTap(const PointerEvent&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace eng::ui
