#pragma once
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class Button : public Selectable {
    ENG_COMPONENT(Button)

    PersistentEvent<> onClick;
    ENG_FIELDS(Button, onClick)

    void OnPointerTap(const PointerEvent&) override;
    // The click as a player's tap would give it: nothing unless interactable.
    void Press();
};

}  // namespace eng::ui
