#include "frame/ui/CustomSlider.h"

#include <cmath>

#include "platform/ui/NumberFormat.h"

namespace offroad {

void CustomSlider::Start() {
    Slider::Start();
    onValueChanged.Subscribe([this](float) {
        RefreshValueLabel();
        OnValueChanged.Invoke(this);
    });
}

void CustomSlider::RefreshValueLabel() {
    if (auto* label = uiLabelValue.Get()) label->text = eng::ui::FormatNumber(value, value_format);
}

double CustomSlider::StepFor(double m) {
    if (m >= 1000) return 100;
    if (m > 100) return 10;
    if (m > 10) return 1;
    return 0.01;
}

double CustomSlider::SteppedValue(float value, double step, int direction) {
    // Whole steps divide a float exactly wherever a half can occur. The fine step is taken on the
    // decimal value the player sees: 0.235 / 0.01 in binary is 23.4999..., not the half it reads as.
    if (step >= 1) return (eng::ui::RoundHalfToEven(static_cast<double>(value) / step) + direction) * step;
    const int decimals = static_cast<int>(std::lround(-std::log10(step)));
    const double scale = std::pow(10.0, decimals);
    const double units = std::nearbyint(static_cast<double>(eng::ui::RoundHalfToEven(value, decimals)) * scale);
    return (units + direction) / scale;
}

void CustomSlider::OnClickIncrease() {
    SetValue(static_cast<float>(SteppedValue(value, StepFor(maxValue), +1)));
    OnSliderUp();
}

void CustomSlider::OnClickDecrease() {
    SetValue(static_cast<float>(SteppedValue(value, StepFor(std::fabs(maxValue)), -1)));
    OnSliderUp();
}

void CustomSlider::OnSliderUp() { OnTouchUp.Invoke(this); }

}  // namespace offroad
