#pragma once
// A needle dial: the needle turns from startAngle at zero to endAngle at maxValue. The interface
// draws its elements unrotated, so a dial on a canvas shows its reading as a filled bar as well.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace offroad {

class AnalogGauge : public eng::Component {
    ENG_COMPONENT(AnalogGauge)

    float value = 0.0f;
    float maxValue = 8000.0f;
    float startAngle = 135.0f;
    float endAngle = -135.0f;
    eng::Handle<eng::Transform> needle;
    eng::Handle<eng::ui::Image> fill;
    ENG_FIELDS(AnalogGauge, value, maxValue, startAngle, endAngle, needle, fill)

    // The share of the scale reached, 0 to 1.
    float Fraction() const;
    // The needle's angle (degrees about the dial's face) for the current value.
    float NeedleAngle() const;
    void LateUpdate() override;
};

// A readout that shows a text.
class DigitalGauge : public eng::Component {
    ENG_COMPONENT(DigitalGauge)

    eng::Handle<eng::ui::Text> label;
    ENG_FIELDS(DigitalGauge, label)

    void SetText(const std::string& text);
    std::string Shown() const;
};

}  // namespace offroad
