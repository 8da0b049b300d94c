/*
 * Turns taps into clicks, passing over those while not interactable.
 */
#include "platform/ui/Button.h"

namespace eng::ui {

void Button::OnPointerTap(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace eng::ui
