#pragma once
// Press, drag and release of the pointer on an element, as events: for controls that act while
// held (pedals, sliders' knobs) rather than on a click. Data binds the press and the release;
// code may also listen to the drag, with the pointer's movement.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class PointerEvents : public Component, public PointerReceiver {
    ENG_COMPONENT(PointerEvents)

    PersistentEvent<> onDown;
    PersistentEvent<> onUp;
    ENG_FIELDS(PointerEvents, onDown, onUp)

    Event<const PointerEvent&> pressed;
    Event<const PointerEvent&> dragged;
    Event<const PointerEvent&> released;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
};

}  // namespace eng::ui
