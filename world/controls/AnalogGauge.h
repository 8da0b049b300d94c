#pragma once
// A needle dial: the needle turns about its pivot from startAngle at zero to endAngle at maxValue
// (degrees, counter-clockwise on the dial's face).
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
    ENG_FIELDS(AnalogGauge, value, maxValue, startAngle, endAngle, needle)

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
