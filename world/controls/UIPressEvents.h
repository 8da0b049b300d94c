#pragma once
// Press and release of an element as events, for controls held down (pedals, steering buttons).
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace offroad {

class UIPressEvents : public eng::ui::Selectable {
    ENG_COMPONENT(UIPressEvents)

    eng::PersistentEvent<> onPressed;
    eng::PersistentEvent<> onReleased;
    ENG_FIELDS(UIPressEvents, onPressed, onReleased)

    void OnPointerDown(const eng::ui::PointerEvent& e) override;
    void OnPointerUp(const eng::ui::PointerEvent& e) override;
    // A release that never came (the element hidden while held) still lets go.
    void OnDisable() override;
};

}  // namespace offroad
