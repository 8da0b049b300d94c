#include "platform/vehiclephysics/Clutch.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Clutch::Update(float engineRpm, float gearboxSideRpm, float pedal, bool gearEngaged) {
    if (!gearEngaged) {
        engagement = 0.0f;
        return;
    }
    if (!settings.automatic) {
        engagement = 1.0f - std::clamp(std::isfinite(pedal) ? pedal : 0.0f, 0.0f, 1.0f);
        return;
    }
    const float span = std::max(1.0f, settings.engageFullRpm - settings.engageStartRpm);
    const float rpm = std::max(std::fabs(engineRpm), std::fabs(gearboxSideRpm));
    const float e = (rpm - settings.engageStartRpm) / span;
    engagement = std::isfinite(e) ? std::clamp(e, 0.0f, 1.0f) : 0.0f;
}

float Clutch::Capacity(float enginePeakTorqueNm) const {
    const float closed = settings.maxTorqueNm > 0.0f ? settings.maxTorqueNm : 1.6f * enginePeakTorqueNm;
    return engagement * std::max(0.0f, closed);
}

}  // namespace eng
