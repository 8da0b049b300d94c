/*
 * Drives the speed and engine-speed needles from the vehicle controller on each fixed step. Both
 * readings go through Turn, which limits the value to the scale, maps it to an angle and eases the
 * needle towards it. Without a controller the needles stay where they are.
 */
#include "vehicle/driving/Dashboard.h"

#include <cmath>

#include "vehicle/body/VehicleMain.h"

namespace offroad {

Dashboard::Dashboard(const Dashboard& other) = default;

float Dashboard::ClampToScale(float value, float maximum) {
    // Written as a negated comparison so that a NaN maximum is refused too.
    if (!std::isfinite(value) || !(maximum > 0.0f)) return 0.0f;
    return eng::Scalar::Clamp(value, 0.0f, maximum);
}

// The values are matched by position, so their order must follow Gauge.
Dashboard::Gauge Dashboard::SpeedGauge() {
    return {speed_endAngle, speed_maxValue, speed_needleSmoothing, speed_startAngle, speed_needle,
            speed_angle,    speed_currentValue, speed_percent,     speed_prevAngle,  speed_temp_rot};
}

Dashboard::Gauge Dashboard::RpmGauge() {
    return {rpm_endAngle, rpm_maxValue, rpm_needleSmoothing, rpm_startAngle, rpm_needle,
            rpm_angle,    rpm_currentValue, rpm_percent,     rpm_prevAngle,  rpm_temp_rot};
}

void Dashboard::Awake() { vehicle = FindComponent<VehicleMain>(); }

void Dashboard::Start() {
    speed_angle = speed_startAngle;
    rpm_angle = rpm_startAngle;
    speed_temp_rot = rpm_temp_rot = eng::Vector3(0.0f);
}

void Dashboard::FixedUpdate() {
    auto* v = vehicle.Get();
    auto* vc = v ? v->vehicleController.Get() : nullptr;
    if (!vc) return;
    Step(vc->Speed(), vc->engine.Rpm());
}

void Dashboard::Step(float speedMps, float engineRpm) {
    // Metres per second become km/h, so 20 reads as 72 and speed_maxValue is in km/h.
    Turn(SpeedGauge(), speedMps * 3.6f);
    Turn(RpmGauge(), engineRpm);
}

void Dashboard::Turn(Gauge g, float value) {
    g.currentValue = ClampToScale(value, g.maxValue);
    g.percent = g.maxValue > 0.0f ? eng::Scalar::Clamp01(g.currentValue / g.maxValue) : 0.0f;
    const float target = g.startAngle + g.percent * (g.endAngle - g.startAngle);
    g.prevAngle = g.angle;
    // Smoothing is the share of the gap kept per step: with target 60, previous angle 120 and 0.9,
    // the needle goes to 114. At 1 it never moves.
    g.angle = target + (g.prevAngle - target) * eng::Scalar::Clamp01(g.smoothing);
    if (eng::Transform* needle = g.needle.Get()) {
        g.tempRot = needle->anglesDeg();
        g.tempRot.z = g.angle;
        needle->SetAnglesDeg(g.tempRot);
    }
}

}  // namespace offroad
