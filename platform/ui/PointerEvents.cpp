/*
 * Passes pointer callbacks on to listeners while the component is enabled and active; the code's
 * event fires before the one bound in data.
 */
#include "platform/ui/PointerEvents.h"

namespace eng::ui {

void PointerEvents::OnPointerDown(const PointerEvent& e) {
    if (!IsEnabledAndActive()) return;
    pressed.Invoke(e);
    onDown.Invoke();
}

void PointerEvents::OnDrag(const PointerEvent& e) {
    if (!IsEnabledAndActive()) return;
    dragged.Invoke(e);
}

void PointerEvents::OnPointerUp(const PointerEvent& e) {
    if (!IsEnabledAndActive()) return;
    released.Invoke(e);
    onUp.Invoke();
}

}  // namespace eng::ui
