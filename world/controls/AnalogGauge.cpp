/*
 * Turns a value into a needle angle by clamped linear interpolation, and writes text to a label
 * or, failing that, to a text component found below.
 */
#include "world/controls/AnalogGauge.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace offroad {

// A maxValue of zero or less rests the needle at startAngle.
float AnalogGauge::Fraction() const { return maxValue > 0.0f ? eng::Scalar::Clamp01(value / maxValue) : 0.0f; }

// Half scale with the default angles gives 135 + 0.5 * (-135 - 135) = 0 degrees.
float AnalogGauge::NeedleAngle() const { return startAngle + Fraction() * (endAngle - startAngle); }

void AnalogGauge::LateUpdate() {
    if (eng::Transform* n = needle.Get()) n->SetLocalRotation(eng::Quat::Euler(0.0f, 0.0f, NeedleAngle()));
}

void DigitalGauge::SetText(const std::string& text) {
    eng::ui::Text* t = label.Get();
    if (!t) t = FindComponentBelow<eng::ui::Text>(true);
    if (t) t->text = text;
}

std::string DigitalGauge::Shown() const {
    eng::ui::Text* t = label.Get();
    if (!t) t = FindComponentBelow<eng::ui::Text>(true);
    return t ? t->text : std::string();
}

}  // namespace offroad
