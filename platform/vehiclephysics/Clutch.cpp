/*
 * Works out how far the clutch is closed from the speeds on both sides, the pedal and the gear,
 * and turns that into a torque limit. Update must run before Capacity in a step, as Capacity
 * scales by the engagement it stored.
 */
#include "platform/vehiclephysics/Clutch.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Clutch::Update(float engineRpm, float gearboxSideRpm, float pedal, bool gearEngaged, float dt) {
    const bool moving = std::isfinite(gearboxSideRpm) && std::fabs(gearboxSideRpm) > settings.engageStartRpm;
    if (!gearEngaged) {
        engagement = 0.0f;
        // A shift on the move: the clutch closes again gradually, not in one step.
        if (moving) reclosing = 0.0f;
        return;
    }
    if (!settings.automatic) {
        engagement = 1.0f - std::clamp(std::isfinite(pedal) ? pedal : 0.0f, 0.0f, 1.0f);
        return;
    }
    // The floor of 1 rpm keeps the division valid when both limits are equal. With the defaults,
    // 1400 rpm gives (1400 - 1000) / 800 = 0.5.
    const float span = std::max(1.0f, settings.engageFullRpm - settings.engageStartRpm);
    const float rpm = std::max(std::fabs(engineRpm), std::fabs(gearboxSideRpm));
    float e = (rpm - settings.engageStartRpm) / span;
    e = std::isfinite(e) ? std::clamp(e, 0.0f, 1.0f) : 0.0f;
    const float slip = std::fabs(std::fabs(engineRpm) - std::fabs(gearboxSideRpm));
    const bool together = std::isfinite(slip) && slip < std::max(0.0f, settings.lockSlipRpm) &&
                          std::fabs(gearboxSideRpm) > settings.engageStartRpm;
    // Matched speeds end the gradual closing early, so the cap below no longer applies.
    if (together) reclosing = 1.0f;
    if (reclosing < 1.0f) {
        const float time = std::isfinite(settings.engageTimeS) && settings.engageTimeS > 1e-3f ? settings.engageTimeS : 1e-3f;
        reclosing = std::min(1.0f, reclosing + (std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f) / time);
        // The cap only lowers the engagement: 0.15 s into a 0.3 s closing it is at most 0.5,
        // whatever the rpm.
        e = std::min(e, reclosing);
    }
    engagement = together ? 1.0f : e;
}

float Clutch::Capacity(float enginePeakTorqueNm) const {
    const float closed = settings.maxTorqueNm > 0.0f ? settings.maxTorqueNm : 1.6f * enginePeakTorqueNm;
    return engagement * std::max(0.0f, closed);
}

}  // namespace eng
