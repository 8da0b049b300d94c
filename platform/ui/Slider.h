#pragma once
// A value between minValue and maxValue, set by dragging along the slider's rectangle or by code.
// SetValue clamps (and rounds, with wholeNumbers: halves to even) and notifies only when the
// stored value actually changes.
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class Slider : public Selectable {
    ENG_COMPONENT(Slider)

    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // Set through SetValue to be clamped and notified.
    float value = 0.0f;
    Direction direction = Direction::LeftToRight;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    PersistentEvent<float> onValueChanged;
    ENG_FIELDS(Slider, minValue, maxValue, wholeNumbers, value, direction, fillRect, handleRect, onValueChanged)

    void Start() override;
    void SetValue(float v);
    void SetValueQuietly(float v);
    float ClampValue(float v) const;
    float valueFraction() const;
    void SetValueFraction(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
};

}  // namespace eng::ui
