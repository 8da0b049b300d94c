/*
 * Keeps the engaged gear, gives its signed ratio to the drivetrain and shifts by itself for the
 * automatic types. Driver requests and automatic choices both go through ShiftInto, which sets a
 * target and a timer; Update runs the timer down and Engage then makes the target current. Until
 * then GearRatio is 0 and Update decides nothing. Update must also run for Manual and External, or
 * a timed shift never ends.
 */
#include "platform/vehiclephysics/Transmission.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
bool Usable(float r) { return std::isfinite(r) && std::fabs(r) > 1e-3f; }
}  // namespace

std::string Transmission::GearName() const {
    if (gear == 0) return "N";
    if (gear < 0) {
        std::string name = "R";
        if (ReverseGearCount() > 1) name += std::to_string(-gear);
        return name;
    }
    if (settings.type == TransmissionType::ContinuouslyVariable) return "D";
    return std::to_string(gear);
}

float Transmission::RatioOf(int g) const {
    if (g > 0 && g <= ForwardGearCount()) {
        const float r = settings.gearing.forwardRatios[static_cast<size_t>(g - 1)];
        return Usable(r) ? std::fabs(r) : 0.0f;
    }
    if (g < 0 && -g <= ReverseGearCount()) {
        const float r = settings.gearing.reverseRatios[static_cast<size_t>(-g - 1)];
        // The sign comes from the gear, not the table: 4.0 and -4.0 both give -4.0. An unusable
        // ratio gives 0, the same as neutral.
        return Usable(r) ? -std::fabs(r) : 0.0f;
    }
    return 0.0f;
}

float Transmission::GearRatio() const {
    if (IsShifting() || gear == 0) return 0.0f;
    // cvtRatio is 0 until Update has worked it out in a forward gear; up to then the table's ratio
    // is used.
    if (settings.type == TransmissionType::ContinuouslyVariable && gear > 0 && cvtRatio > 0.0f) return cvtRatio;
    return RatioOf(gear);
}

void Transmission::SetGearing(const GearingProfile& profile) {
    settings.gearing = profile;
    gear = std::clamp(gear, -ReverseGearCount(), ForwardGearCount());
    // A shift under way may aim at a gear the new profile lacks: with target 5 and three forward
    // ratios it now ends in 3.
    targetGear = std::clamp(targetGear, -ReverseGearCount(), ForwardGearCount());
}

void Transmission::ShiftInto(int g) {
    g = std::clamp(g, -ReverseGearCount(), ForwardGearCount());
    // During a shift the request is compared with the target, so repeating it does not restart the
    // timer; asking for a different gear does.
    if (g == (IsShifting() ? targetGear : gear)) return;
    targetGear = g;
    if (settings.shiftDurationS > 0.0f && std::isfinite(settings.shiftDurationS)) {
        shiftTimer = settings.shiftDurationS;
    } else {
        Engage(g);
    }
    // The hold runs down only once the shift is over, since Update returns early before that: with
    // the defaults, automatic up-shifts are about 0.25 + 0.6 = 0.85 s apart at the least.
    holdTimer = std::max(0.0f, settings.shiftHoldS);
}

void Transmission::Engage(int g) {
    gear = g;
    targetGear = g;
    shiftTimer = 0.0f;
}

void Transmission::Update(float dt, float gearboxRpm, float forwardSpeed, float throttle, float brake, float maxRpm,
                          float slopeDeg) {
    if (shiftTimer > 0.0f) {
        shiftTimer -= dt;
        // A sliver left by float steps is not worth another whole step without drive.
        if (shiftTimer <= 1e-4f) Engage(targetGear);
        return;
    }
    if (holdTimer > 0.0f) holdTimer = std::max(0.0f, holdTimer - dt);
    const TransmissionType type = settings.type;
    if (type == TransmissionType::Manual || type == TransmissionType::External) return;

    // Direction: from rest, the brake pedal asks for reverse and the throttle for forward. On a
    // slope the pedal held at rest only holds: reversing there would roll or drive the vehicle off.
    const bool slow = std::fabs(forwardSpeed) < 0.8f;
    // The negated comparison makes a slope that is NaN count as level.
    const bool level = !(std::fabs(slopeDeg) > settings.brakeReverseMaxSlopeDeg);
    if (gear <= 0 && throttle > 0.05f && brake <= 0.05f && (gear == 0 || slow)) {
        ShiftInto(1);
        return;
    }
    if (gear >= 0 && brake > 0.05f && throttle <= 0.05f && slow && forwardSpeed < 0.3f && level && ReverseGearCount() > 0) {
        ShiftInto(-1);
        return;
    }
    if (gear <= 0) return;

    if (type == TransmissionType::ContinuouslyVariable) {
        const float lo = RatioOf(ForwardGearCount()), hi = RatioOf(1);
        // With maxRpm 6000 and the default 0.75, full throttle seeks 4500 rpm and a closed
        // throttle 0.4 of that, 1800. At 1500 rpm on the output side, 4500 needs a ratio of 3.0.
        // The ratio closes 4 * dt of the gap per step, 8% at 0.02 s.
        const float target = std::max(1.0f, settings.cvtTargetRpmFraction * maxRpm * std::clamp(0.4f + throttle, 0.0f, 1.0f));
        const float wheelRpm = cvtRatio > 0.0f ? gearboxRpm / cvtRatio : 0.0f;
        float wanted = wheelRpm > 1.0f ? target / wheelRpm : hi;
        wanted = std::clamp(std::isfinite(wanted) ? wanted : hi, std::min(lo, hi), std::max(lo, hi));
        cvtRatio = cvtRatio <= 0.0f ? hi : cvtRatio + (wanted - cvtRatio) * std::min(1.0f, 4.0f * dt);
        return;
    }
    // The direction changes above do not wait for the hold; shifts among the forward gears do.
    if (holdTimer > 0.0f) return;
    const int top = ForwardGearCount();
    if (gearboxRpm > settings.upShiftRpm && gear < top) {
        // With the default ratios, 8000 rpm in 1st would be 4762 in 2nd, still over 4200, and 3048
        // in 3rd, so Automatic goes from 1 to 3. AutomaticSequential goes to 2.
        int next = gear + 1;
        if (type == TransmissionType::Automatic) {
            // Skip gears that would still be over the up-shift speed.
            while (next < top && gearboxRpm * RatioOf(next) / RatioOf(gear) > settings.upShiftRpm) ++next;
        }
        ShiftInto(next);
    } else if (gearboxRpm < settings.downShiftRpm && gear > 1) {
        // From 5th at 1000 rpm, 4th gives 1278 and 3rd 1778, both under 1800, and 2nd gives 2778,
        // so Automatic goes to 2.
        int next = gear - 1;
        if (type == TransmissionType::Automatic) {
            while (next > 1 && gearboxRpm * RatioOf(next) / RatioOf(gear) < settings.downShiftRpm) --next;
        }
        // Never drop into a gear that would over-rev.
        if (gearboxRpm * RatioOf(next) / RatioOf(gear) < settings.upShiftRpm) ShiftInto(next);
    }
}

}  // namespace eng
