/*
 * Models the crank's speed, its starter and fuel cut, and the torque it gives at a throttle.
 * TorqueFor only reports a torque and changes nothing; the caller applies it and hands the new
 * speed back through SetAngularVelocity. Update moves the timers on, and TorqueFor then reads the
 * running state and the cut they leave behind.
 */
#include "platform/vehiclephysics/Engine.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kRpmToRad = 0.10471976f;
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

float Engine::PowerPeakRpm() const {
    const float maxRpm = std::isfinite(settings.maxRpm) && settings.maxRpm > 100.0f ? settings.maxRpm : 100.0f;
    const float f = std::isfinite(settings.powerPeakRpmFraction) ? std::clamp(settings.powerPeakRpmFraction, 0.3f, 1.0f) : 0.9f;
    return maxRpm * f;
}

float Engine::MaxTorqueAt(float rpm) const {
    if (!std::isfinite(rpm) || rpm < 0.0f || rpm > settings.maxRpm) return 0.0f;
    const float power = std::isfinite(settings.maxPowerKW) ? std::max(0.0f, settings.maxPowerKW) * 1000.0f : 0.0f;
    const float peakOmega = PowerPeakRpm() * kRpmToRad;
    const float x = rpm / PowerPeakRpm();
    // P(x) = Pmax (x + x² - x³); T = P / ω = Pmax / ωpeak (1 + x - x²).
    return std::max(0.0f, power / peakOmega * (1.0f + x - x * x));
}

// 1 + x - x² is largest at x = 0.5, where it is 1.25, so the torque peak lies at half the
// power-peak speed.
float Engine::PeakTorque() const { return MaxTorqueAt(PowerPeakRpm() * 0.5f); }

float Engine::TorqueFor(float throttle) const {
    const float rpm = Rpm();
    float t = Clamp01(std::isfinite(throttle) ? throttle : 0.0f);
    if (!running || cutTimer > 0.0f) t = 0.0f;
    // This comes after the cut has zeroed the throttle, so the idle hold still works during a cut.
    // At 720 rpm with an 800 rpm idle it asks for at least 80 / 160 = 0.5.
    if (running && settings.idleRpm > 0.0f && rpm < settings.idleRpm) {
        // The idle control opens the throttle as the crank drops under idle.
        t = std::max(t, Clamp01((settings.idleRpm - rpm) / (0.2f * settings.idleRpm)));
    }
    // Drag grows from a quarter of its setting at standstill to all of it at maxRpm, and fades out
    // as the throttle opens. It is left out below 1 rpm so that it cannot push a resting crank
    // backwards.
    const float friction = std::max(0.0f, settings.frictionTorqueNm) *
                           (0.25f + 0.75f * Clamp01(rpm / std::max(1.0f, settings.maxRpm))) * (1.0f - t);
    return t * MaxTorqueAt(rpm) - (rpm > 1.0f ? friction : 0.0f);
}

void Engine::Start() {
    if (running || IsStarting()) return;
    startTimer = std::max(1e-3f, settings.startDurationS);
}

void Engine::Stop() {
    running = false;
    startTimer = 0.0f;
}

void Engine::Reset() {
    angularVelocity = 0.0f;
    running = false;
    startTimer = 0.0f;
    cutTimer = 0.0f;
    // Lets the next Update apply runningAtStart again.
    initialised = false;
}

void Engine::SetAngularVelocity(float radps) {
    angularVelocity = std::isfinite(radps) ? std::max(0.0f, radps) : 0.0f;
}

void Engine::Update(float dt) {
    if (!initialised) {
        initialised = true;
        if (settings.runningAtStart) {
            running = true;
            angularVelocity = settings.idleRpm * kRpmToRad;
        }
    }
    if (startTimer > 0.0f) {
        startTimer -= dt;
        // The starter spins the crank up towards idle.
        angularVelocity = std::max(angularVelocity, settings.idleRpm * kRpmToRad *
                                                        Clamp01(1.0f - startTimer / std::max(1e-3f, settings.startDurationS)));
        if (startTimer <= 0.0f) {
            startTimer = 0.0f;
            running = true;
        }
    }
    if (cutTimer > 0.0f) cutTimer = std::max(0.0f, cutTimer - dt);
    // Checked after the countdown, so a new cut keeps its full length. While the speed stays at
    // the limit the timer is refilled on each update.
    if (running && Rpm() >= settings.revLimiterRpm && settings.revLimiterRpm > 0.0f)
        cutTimer = std::max(cutTimer, settings.revLimiterCutoffS);
}

}  // namespace eng
