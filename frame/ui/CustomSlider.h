#pragma once
// The toolkit slider with labels and plus/minus buttons that step on a grid sized by the maximum.
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

namespace offroad {

class CustomSlider : public eng::ui::Slider {
    ENG_COMPONENT(CustomSlider)

    std::string slider_id;
    eng::Handle<eng::ui::Text> uiLabelMax;
    eng::Handle<eng::ui::Text> uiLabelMin;
    eng::Handle<eng::ui::Text> uiLabelValue;
    eng::Handle<eng::ui::Text> uiSliderLabel;
    std::string value_format = "F2";
    eng::PersistentEvent<CustomSlider*> OnValueChanged;
    eng::PersistentEvent<CustomSlider*> OnTouchUp;
    ENG_FIELDS(CustomSlider, slider_id, uiLabelMax, uiLabelMin, uiLabelValue, uiSliderLabel, value_format,
               OnValueChanged, OnTouchUp)

    void Start() override;
    void RefreshValueLabel();
    void OnClickIncrease();
    void OnClickDecrease();
    void OnSliderUp();

    // The grid of the buttons for a maximum.
    static double StepFor(double maximum);
    // round(value / step) * step + direction * step, halves to the even integer, on the value's
    // decimal form.
    static double SteppedValue(float value, double step, int direction);
};

}  // namespace offroad
