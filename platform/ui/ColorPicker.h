#pragma once
// A colour field to pick from: across it the hue runs from 0 to 1, up it the value from dark to
// full, at a fixed saturation; a press or a drag picks the colour under the pointer. Its picture
// (a sibling Image, or any) is only what the player sees; the colour comes from the position.
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/Selectable.h"

namespace eng::ui {

class ColorPicker : public Selectable {
    ENG_COMPONENT(ColorPicker)

    float saturation = 0.85f;
    ENG_FIELDS(ColorPicker, saturation)

    // Raised with the picked colour on every press and drag.
    Event<Color> onColorChanged;

    Color color() const { return current; }
    // Shows a colour without raising the event (the field keeps the nearest hue and value).
    void SetColor(const Color& color);
    // The colour at a point of the field, each from 0 (left, bottom) to 1 (right, top).
    Color ColorAt(float x, float y) const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

    static Color FromHsv(float h, float s, float v);
    static Vector3 ToHsv(const Color& c);

private:
    void Pick(Vector2 screen);
    Color current = Color::White();
};

}  // namespace eng::ui
