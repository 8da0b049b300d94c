#pragma once
// An on/off element. `graphic` (the check mark) is shown only while on.
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class Toggle : public Selectable {
    ENG_COMPONENT(Toggle)

    bool isOn = true;
    Handle<Graphic> graphic;
    PersistentEvent<bool> onValueChanged;
    ENG_FIELDS(Toggle, isOn, graphic, onValueChanged)

    void Start() override;
    // Notifies only on a change.
    void SetIsOn(bool value);
    void SetOnQuietly(bool value);
    void OnPointerTap(const PointerEvent&) override;

private:
    void UpdateGraphic();
};

}  // namespace eng::ui
