/*
 * Keeps the isOn state and the graphic in step: a tap on an interactable toggle flips isOn through
 * SetIsOn, which updates the graphic before notifying listeners.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace eng::ui {

void Toggle::Start() { UpdateGraphic(); }

void Toggle::SetIsOn(bool value) {
    if (isOn == value) return;
    isOn = value;
    UpdateGraphic();
    onValueChanged.Invoke(isOn);
}

void Toggle::SetOnQuietly(bool value) {
    isOn = value;
    UpdateGraphic();
}

void Toggle::OnPointerTap(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::UpdateGraphic() {
    if (auto* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace eng::ui
