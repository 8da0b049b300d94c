/*
 * Repairs a vehicle's settings in place, so that numbers which are not finite or out of range are
 * replaced before use. Each CheckSettings overload handles one settings struct and passes its
 * fields, directly or through the small helpers, to SettingsCheck::Require. Require counts a bad
 * value, hands it to Report if a record of past reports is present, then overwrites it. Report
 * names the part and setting and logs a warning, once per distinct text in that record. Fields are
 * judged singly, never against each other.
 */
#include "platform/vehiclephysics/VehicleSettingsCheck.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/vehiclephysics/Differential.h"
#include "platform/vehiclephysics/VehicleSimulation.h"

#include <cmath>
#include <cstdio>

namespace eng {

namespace {

using namespace settingrules;

// %g keeps six significant digits, so floats that differ only beyond those print alike and also
// share one warning in Report. The longest float output fits the buffer easily.
std::string Text(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// The isfinite test is needed for infinity, which would pass v >= 0; NaN would fail the comparison
// anyway.
bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }
bool UnitRange(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }
bool AtLeast(float v, float lo) { return std::isfinite(v) && v >= lo; }
// NaN takes the fallback; the rest is clamped into lo..hi.
float ClampOr(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? Scalar::Clamp(v, lo, hi) : fallback; }
// NaN and infinities take the fallback, values under lo become lo.
float FloorOr(float v, float lo, float fallback) { return std::isfinite(v) ? std::max(lo, v) : fallback; }

// The fallback serves only NaN and infinities; a negative value becomes 0. With fallback 1, -3
// turns into 0 but NaN turns into 1.
void NonNegativeOr(SettingsCheck& check, float& v, float fallback, const char* setting) {
    check.Require(v, NonNegative(v), std::isfinite(v) ? 0.0f : fallback, setting, "a finite value, not negative");
}
void FiniteOr(SettingsCheck& check, float& v, float fallback, const char* setting) {
    check.Require(v, std::isfinite(v), fallback, setting, "a finite value");
}
// Out-of-range values go to the nearer end, so 1.5 becomes 1 and -0.2 becomes 0; only a non-finite
// value takes the fallback.
void UnitOr(SettingsCheck& check, float& v, float fallback, const char* setting) {
    check.Require(v, UnitRange(v), ClampOr(v, 0.0f, 1.0f, fallback), setting, "between 0 and 1");
}
// A gear reduction: its size counts, a zero or broken one is direct drive.
void RatioOr(SettingsCheck& check, float& v, const char* setting) {
    // A negative ratio is usable but still fails the check: -3.5 is counted and replaced by 3.5,
    // while 0 or NaN becomes 1.
    const bool usable = std::isfinite(v) && std::fabs(v) > kMinRatio;
    check.Require(v, usable && v > 0.0f, usable ? std::fabs(v) : 1.0f, setting, "a finite reduction above 0.001");
}

}  // namespace

// Callers compute ok and replacement beforehand, so both reflect the value as it came in. Without
// a reported set the value is still counted and repaired, just silently.
void SettingsCheck::Require(float& value, bool ok, float replacement, const char* setting, const char* rule) {
    if (ok) return;
    ++bad;
    // Must run before the assignment below, or the warning would show the replacement as the bad
    // value.
    if (reported) Report(setting, Text(value), Text(replacement), rule);
    value = replacement;
}

void SettingsCheck::Require(int& value, bool ok, int replacement, const char* setting, const char* rule) {
    if (ok) return;
    ++bad;
    if (reported) Report(setting, std::to_string(value), std::to_string(replacement), rule);
    value = replacement;
}

// Dereferences reported, so it may be called only when that is set, as both Require overloads
// ensure.
void SettingsCheck::Report(const char* setting, const std::string& value, const std::string& replacement,
                           const char* rule) {
    std::string name;
    if (part.kind) {
        name = part.kind;
        // An index of 0 or more identifies the part by number, a negative one by its quoted name:
        // kind "wheel" with index 2 and setting "radius" reads "wheel 2 radius".
        name += part.index >= 0 ? " " + std::to_string(part.index) : " '" + std::string(part.name) + "'";
        name += ' ';
    }
    name += setting;
    // insert yields false for a key already present. The value is part of the key, so the same
    // setting warns again when it goes bad with a different value.
    if (!reported->insert(name + "=" + value).second) return;
    Log::Warning("vehicle '" + std::string(vehicle) + "': " + name + " " + value + " cannot be used (" + rule +
                 "); " + replacement + " instead");
}

void CheckSettings(VehicleSettings& s, SettingsCheck& check) {
    NonNegativeOr(check, s.aeroDragNsPerM2, 0.0f, "aeroDragNsPerM2");
    NonNegativeOr(check, s.dragCoefficient, 0.0f, "dragCoefficient");
    NonNegativeOr(check, s.frontalAreaM2, 0.0f, "frontalAreaM2");
    // Infinite steering speed is direct steering.
    check.Require(s.steerSpeedDegPerS, s.steerSpeedDegPerS >= 0.0f, 0.0f, "steerSpeedDegPerS", "not negative");
    // An int has no NaN, so clamping alone covers each bad case: 0 becomes 1.
    check.Require(s.solverIterations, s.solverIterations >= 1 && s.solverIterations <= kMaxSolverIterations,
                  Scalar::Clamp(s.solverIterations, 1, kMaxSolverIterations), "solverIterations", "1 to 64");
    UnitOr(check, s.ackermann, 0.0f, "ackermann");
    NonNegativeOr(check, s.steerComplianceDegPerKN, 0.0f, "steerComplianceDegPerKN");
    NonNegativeOr(check, s.hillHoldS, 0.0f, "hillHoldS");
}

// Too small an inertia rises to the minimum, whereas a non-finite one becomes 0.25.
void CheckSettings(EngineSettings& s, SettingsCheck& check) {
    check.Require(s.inertiaKgM2, AtLeast(s.inertiaKgM2, kMinEngineInertiaKgM2),
                  FloorOr(s.inertiaKgM2, kMinEngineInertiaKgM2, 0.25f), "engine inertiaKgM2", "finite, at least 0.01");
}

void CheckSettings(TransmissionSettings& s, SettingsCheck& check) {
    RatioOr(check, s.finalRatio, "gearbox finalRatio");
    check.Require(s.efficiency, std::isfinite(s.efficiency) && s.efficiency >= 0.1f && s.efficiency <= 1.0f,
                  ClampOr(s.efficiency, 0.1f, 1.0f, 1.0f), "gearbox efficiency", "between 0.1 and 1");
}

void CheckSettings(TransferCaseSettings& s, SettingsCheck& check) {
    RatioOr(check, s.highRatio, "transfer case highRatio");
    RatioOr(check, s.lowRatio, "transfer case lowRatio");
}

void CheckSettings(WheelSettings& s, SettingsCheck& check) {
    // Any unusable radius, NaN included, becomes the minimum, unlike massKg below, where a
    // non-finite value becomes 25.
    check.Require(s.radius, AtLeast(s.radius, kMinWheelRadiusM), kMinWheelRadiusM, "radius", "finite m, at least 0.05");
    NonNegativeOr(check, s.width, 0.0f, "width");
    check.Require(s.massKg, AtLeast(s.massKg, kMinWheelMassKg), FloorOr(s.massKg, kMinWheelMassKg, 25.0f), "massKg",
                  "finite kg, at least 1");
    NonNegativeOr(check, s.springMaxLength, 0.0f, "springMaxLength");
    NonNegativeOr(check, s.springMaxForce, 0.0f, "springMaxForce");
    NonNegativeOr(check, s.damperBumpForce, 0.0f, "damperBumpForce");
    NonNegativeOr(check, s.damperReboundForce, 0.0f, "damperReboundForce");
    UnitOr(check, s.depenetrationSpring, 0.0f, "depenetrationSpring");
    UnitOr(check, s.depenetrationDamping, 0.0f, "depenetrationDamping");
    NonNegativeOr(check, s.maxBrakeTorqueNm, 0.0f, "maxBrakeTorqueNm");
    NonNegativeOr(check, s.maxHandbrakeTorqueNm, 0.0f, "maxHandbrakeTorqueNm");
    // Only finiteness is required, so a negative angle passes unchanged.
    FiniteOr(check, s.maxSteerAngleDeg, 0.0f, "maxSteerAngleDeg");
    // Iterating over pointers lets the repairs reach s itself, and comparing addresses picks the
    // setting name for the warning.
    for (WheelFriction* f : {&s.forwardFriction, &s.sidewaysFriction}) {
        const bool forward = f == &s.forwardFriction;
        check.Require(f->slipCoefficient, AtLeast(f->slipCoefficient, kMinSlipCoefficient),
                      FloorOr(f->slipCoefficient, kMinSlipCoefficient, 1.0f),
                      forward ? "forwardFriction.slipCoefficient" : "sidewaysFriction.slipCoefficient",
                      "finite, at least 0.05");
        // Zero is accepted here, unlike for slipCoefficient, which has a positive minimum.
        NonNegativeOr(check, f->forceCoefficient, 1.0f,
                      forward ? "forwardFriction.forceCoefficient" : "sidewaysFriction.forceCoefficient");
    }
    // The names carry no entry index, so two entries of one wheel with the same bad value are both
    // repaired but share one warning.
    for (TerrainGrip& g : s.terrainGrip) {
        NonNegativeOr(check, g.forward, 1.0f, "terrainGrip.forward");
        NonNegativeOr(check, g.sideways, 1.0f, "terrainGrip.sideways");
    }
    for (int* r : {&s.scanResolutionForward, &s.scanResolutionSide})
        check.Require(*r, *r >= 1 && *r <= kMaxScanResolution, Scalar::Clamp(*r, 1, kMaxScanResolution),
                      r == &s.scanResolutionForward ? "scanResolutionForward" : "scanResolutionSide", "1 to 9");
}

void CheckSettings(WheelGroup& g, SettingsCheck& check) {
    // The sign is kept, so a group may have a negative coefficient.
    FiniteOr(check, g.steerCoefficient, 0.0f, "steerCoefficient");
    NonNegativeOr(check, g.antiRollStiffness, 0.0f, "antiRollStiffness");
}

void CheckSettings(DifferentialSettings& s, SettingsCheck& check) {
    UnitOr(check, s.stiffness, 0.0f, "stiffness");
    // A non-finite split falls back to an even 0.5, but 1.2 is clamped to 1.
    UnitOr(check, s.torqueSplit, 0.5f, "torqueSplit");
    NonNegativeOr(check, s.preloadNm, 0.0f, "preloadNm");
}

void CheckSettings(TrackedDriveSettings& s, SettingsCheck& check) {
    // Negative turn rates pass; the steering force on the next line may not be negative.
    FiniteOr(check, s.turnRateDegPerS, 0.0f, "tracks turnRateDegPerS");
    NonNegativeOr(check, s.steerForceN, 0.0f, "tracks steerForceN");
}

}  // namespace eng
