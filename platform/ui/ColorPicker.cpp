/*
 * A press or a drag ends in Pick, which turns the pointer position into fractions of the field,
 * builds the colour from them at the fixed saturation, stores it and then raises the event.
 */
#include "platform/ui/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace eng::ui {

Color ColorPicker::FromHsv(float h, float s, float v) {
    // Wraps the hue, so 1.25 and -0.75 both become 0.25, and 1 gives the same red as 0.
    h = h - std::floor(h);
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(h * 6.0f, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    // A tiny negative hue can round up to exactly 1 when wrapped; the cap keeps that in the last
    // sector.
    switch (std::min(5, static_cast<int>(h * 6.0f))) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, 1.0f};
}

Vector3 ColorPicker::ToHsv(const Color& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0;
    if (d > 0) {
        // Adding 6 keeps hues just below red positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, a hue of
        // about 0.917.
        if (mx == c.r) h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
        else h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
    }
    return {h, mx > 0 ? d / mx : 0.0f, mx};
}

Color ColorPicker::ColorAt(float x, float y) const {
    return FromHsv(std::clamp(x, 0.0f, 1.0f), saturation, std::clamp(y, 0.0f, 1.0f));
}

void ColorPicker::SetColor(const Color& color) { current = color; }

void ColorPicker::Pick(Vector2 screen) {
    if (!IsInteractable()) return;
    current = ColorAt(PointerFraction(screen, false, false), PointerFraction(screen, true, false));
    onColorChanged.Invoke(current);
}

void ColorPicker::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    Pick(e.position);
}

void ColorPicker::OnDrag(const PointerEvent& e) { Pick(e.position); }

}  // namespace eng::ui
