#pragma once
// Settings are checked where they reach the simulation (a wheel added or attached, a differential
// added, the first step, and every hand-over by the owner through VehicleSimulation::CheckSettings),
// never inside the step: a value the step cannot use is reported once, as one warning naming the
// vehicle and the setting, and replaced with the nearest sound value. The step relies on what
// these rules hold, and debug builds assert it (SettingsHold).
#include "platform/vehiclephysics/Engine.h"
#include "platform/vehiclephysics/TrackedDrive.h"
#include "platform/vehiclephysics/TransferCase.h"
#include "platform/vehiclephysics/Transmission.h"
#include "platform/vehiclephysics/WheelSimulation.h"

#include <string>
#include <unordered_set>

namespace eng {

struct VehicleSettings;
struct WheelGroup;
struct DifferentialSettings;

namespace settingrules {
constexpr float kMinWheelRadiusM = 0.05f;     // a smaller rim has no spin inertia worth solving
constexpr float kMinWheelMassKg = 1.0f;
constexpr float kMinSlipCoefficient = 0.05f;  // the tyre's peak slip never collapses to nothing
constexpr float kMinEngineInertiaKgM2 = 0.01f;
constexpr float kMinRatio = 1e-3f;            // a smaller reduction disconnects or explodes the drive
constexpr int kMaxScanResolution = 9;
constexpr int kMaxSolverIterations = 64;
}  // namespace settingrules

// One pass over a vehicle's settings. Bad values are replaced in place; each (setting, value) is
// logged once per vehicle, however often the same settings are handed over.
class SettingsCheck {
public:
    // reported: what this vehicle has already been told about; none checks silently.
    SettingsCheck(std::string_view vehicle, std::unordered_set<std::string>* reported)
        : vehicle(vehicle), reported(reported) {}

    // What the next settings belong to: "wheel 2", "differential 'rear'".
    void Within(const char* kind, int index) { part = {kind, {}, index}; }
    void Within(const char* kind, std::string_view name) { part = {kind, name, -1}; }
    // Keeps value when ok; otherwise replaces it and reports it.
    void Require(float& value, bool ok, float replacement, const char* setting, const char* rule);
    void Require(int& value, bool ok, int replacement, const char* setting, const char* rule);
    int BadCount() const { return bad; }

private:
    void Report(const char* setting, const std::string& value, const std::string& replacement, const char* rule);
    std::string_view vehicle;
    struct Part {
        const char* kind = nullptr;
        std::string_view name;
        int index = -1;
    } part;
    std::unordered_set<std::string>* reported;
    int bad = 0;
};

void CheckSettings(VehicleSettings& s, SettingsCheck& check);
void CheckSettings(EngineSettings& s, SettingsCheck& check);
void CheckSettings(TransmissionSettings& s, SettingsCheck& check);
void CheckSettings(TransferCaseSettings& s, SettingsCheck& check);
void CheckSettings(WheelSettings& s, SettingsCheck& check);
void CheckSettings(WheelGroup& g, SettingsCheck& check);
void CheckSettings(DifferentialSettings& s, SettingsCheck& check);
void CheckSettings(TrackedDriveSettings& s, SettingsCheck& check);

// True when the check would change nothing: what the step asserts in debug builds.
template <typename Settings>
bool SettingsHold(const Settings& s) {
    Settings copy = s;
    SettingsCheck check({}, nullptr);
    CheckSettings(copy, check);
    return check.BadCount() == 0;
}

}  // namespace eng
