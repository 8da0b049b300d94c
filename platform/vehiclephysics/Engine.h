#pragma once
// The engine: a torque source with its own spinning mass. Its full-throttle torque curve is
// derived from the peak power and the maximum speed alone: power rises as x + x² - x³ of the
// speed over the power-peak speed, which gives the usual hump of torque in the middle of the range.
#include "platform/core/Fields.h"
#include <string>

namespace eng {

struct EngineSettings {
    float maxPowerKW = 150.0f;            // kW at the power peak
    float maxRpm = 6000.0f;               // rpm, no torque above
    float powerPeakRpmFraction = 0.9f;    // power peak at this fraction of maxRpm
    float idleRpm = 800.0f;               // rpm held with no throttle while running
    float revLimiterRpm = 5400.0f;        // rpm at which fuel is cut
    float revLimiterCutoffS = 0.08f;      // s the cut lasts
    float inertiaKgM2 = 0.25f;            // kg m², crank and flywheel
    float frictionTorqueNm = 40.0f;       // N m of drag at maxRpm with no throttle; scales with rpm
    float startDurationS = 0.6f;          // s the starter turns before the engine runs
    bool runningAtStart = false;
    ENG_FIELDS(EngineSettings, maxPowerKW, maxRpm, powerPeakRpmFraction, idleRpm, revLimiterRpm, revLimiterCutoffS,
               inertiaKgM2, frictionTorqueNm, startDurationS, runningAtStart)
};

class Engine {
public:
    EngineSettings settings;
    ENG_FIELDS(Engine, settings)

    float Rpm() const { return angularVelocity * 9.5492966f; }
    float AngularVelocity() const { return angularVelocity; }  // rad/s
    bool IsRunning() const { return running; }
    bool IsStarting() const { return startTimer > 0.0f; }
    bool IsLimiting() const { return cutTimer > 0.0f; }

    void Start();
    void Stop();
    void Toggle() { running || IsStarting() ? Stop() : Start(); }

    float PowerPeakRpm() const;
    // Full-throttle torque at a speed, N m (0 outside 0..maxRpm).
    float MaxTorqueAt(float rpm) const;
    float PeakTorque() const;
    // Net torque on the crank for a throttle, after the idle hold, the limiter and friction, N m.
    float TorqueFor(float throttle) const;
    // Power delivered at the last step, kW (never negative).
    float OutputPowerKW() const { return outputPowerKW; }

    // Advances the starter, the fuel cut and the first-step start state.
    void Update(float dt);
    void SetAngularVelocity(float radps);
    void SetOutputPower(float kw) { outputPowerKW = kw > 0.0f ? kw : 0.0f; }
    void Reset();

private:
    float angularVelocity = 0.0f;
    bool running = false;
    bool initialised = false;
    float startTimer = 0.0f;
    float cutTimer = 0.0f;
    float outputPowerKW = 0.0f;
};

}  // namespace eng
