#pragma once
// Elements that take the pointer. The event system finds, for the graphic hit by a press, the
// nearest PointerReceiver on that object or above it, and sends it press, drag, release and click
// (the click only when the release is over the same receiver).
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng::ui {

struct PointerEvent {
    Vector2 position{0.0f};       // screen pixels, bottom-left origin
    Vector2 pressPosition{0.0f};
    Vector2 delta{0.0f};          // since the previous event of this press
};

class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerTap(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
};

class Selectable : public Component, public PointerReceiver {
    ENG_COMPONENT(Selectable)

    bool interactable = true;
    // The graphic that shows the element's state (a button's background, a toggle's box).
    Handle<Graphic> tintTarget;
    ENG_FIELDS(Selectable, interactable, tintTarget)

    void Awake() override;
    // Its own flag, the groups above, and active and enabled.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }
    RectTransform* rectTransform() const;
    // Where a screen point lies along this element's rectangle, 0 to 1, for sliders and scrollbars.
    float PointerFraction(Vector2 screen, bool vertical, bool reversed) const;

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;

protected:
    bool pressed = false;
};

}  // namespace eng::ui
