/*
 * Adds a value label, step buttons and a touch-up event to Slider. A button press steps the value,
 * then reports a touch-up as the end of a drag would.
 */
#include "frame/CustomSlider.h"

#include <cmath>

#include "platform/ui/NumberFormat.h"

namespace offroad {

void CustomSlider::Start() {
    Slider::Start();
    onValueChanged.AddListener([this](float) {
        // The label is refreshed first, so listeners find it up to date.
        RefreshValueLabel();
        OnValueChanged.Invoke(this);
    });
}

void CustomSlider::RefreshValueLabel() {
    if (auto* label = uiLabelValue.Get()) label->text = eng::ui::FormatNumber(value, value_format);
}

// Limits matter: 1000 steps by 100, but 100 by 1 and 10 by 0.01.
double CustomSlider::StepFor(double m) {
    if (m >= 1000) return 100;
    if (m > 100) return 10;
    if (m > 10) return 1;
    return 0.01;
}

double CustomSlider::SteppedValue(double v, double step, int direction) {
    // Rounds to the grid first: 47 with step 10 becomes 50, then 60 or 40.
    return eng::ui::RoundHalfToEven(v / step) * step + direction * step;
}

void CustomSlider::OnClickIncrease() {
    // The value is a float: its shortest decimal form is what the designer and the player see.
    const double v = std::stod(eng::ui::FormatNumber(value, ""));
    SetValue(static_cast<float>(SteppedValue(v, StepFor(maxValue), +1)));
    OnSliderUp();
}

void CustomSlider::OnClickDecrease() {
    const double v = std::stod(eng::ui::FormatNumber(value, ""));
    SetValue(static_cast<float>(SteppedValue(v, StepFor(std::fabs(maxValue)), -1)));
    OnSliderUp();
}

void CustomSlider::OnSliderUp() { OnTouchUp.Invoke(this); }

}  // namespace offroad
