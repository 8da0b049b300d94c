#pragma once
// A handle along a track: value 0..1 is the handle's position, size 0..1 its length. With
// numberOfSteps above 1 the value snaps to that many evenly spaced positions.
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class Scrollbar : public Selectable {
    ENG_COMPONENT(Scrollbar)

    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float value = 0.0f;
    float size = 0.2f;
    int numberOfSteps = 0;
    Direction direction = Direction::LeftToRight;
    Handle<RectTransform> handleRect;
    PersistentEvent<float> onValueChanged;
    ENG_FIELDS(Scrollbar, value, size, numberOfSteps, direction, handleRect, onValueChanged)

    void Start() override;
    void SetValue(float v);
    void SetValueQuietly(float v);
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Snap(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
};

}  // namespace eng::ui
