#pragma once
// The gearbox. Gears are numbered from the driver's side: 1..n forward, 0 neutral, -1..-m reverse.
// A shift takes shiftDurationS, during which no torque passes and the gear shown is the old one.
#include "platform/core/Fields.h"
#include <string>
#include <vector>

namespace eng {

enum class TransmissionType { Manual = 0, Automatic = 1, AutomaticSequential = 2, ContinuouslyVariable = 3, External = 4 };

struct GearingProfile {
    std::vector<float> forwardRatios{4.2f, 2.5f, 1.6f, 1.15f, 0.9f};  // engine turns per gearbox output turn
    std::vector<float> reverseRatios{-4.0f};                          // negative: the output turns backwards
    ENG_FIELDS(GearingProfile, forwardRatios, reverseRatios)
};

struct TransmissionSettings {
    TransmissionType type = TransmissionType::Automatic;
    GearingProfile gearing;
    float finalRatio = 3.7f;        // differential reduction
    float shiftDurationS = 0.25f;   // s without drive while a shift happens
    float upShiftRpm = 4200.0f;     // rpm (gearbox side) for automatic up-shifts
    float downShiftRpm = 1800.0f;   // rpm for automatic down-shifts
    float shiftHoldS = 0.6f;        // s after a shift before an automatic may shift again
    float efficiency = 0.92f;       // share of torque that reaches the wheels
    float cvtTargetRpmFraction = 0.75f;  // CVT: engine rpm sought at full throttle, fraction of max
    // Automatics: the brake pedal at rest selects reverse only on ground sloping less than this
    // along the vehicle; on steeper ground it holds the vehicle.
    float brakeReverseMaxSlopeDeg = 5.0f;
    ENG_FIELDS(TransmissionSettings, type, gearing, finalRatio, shiftDurationS, upShiftRpm, downShiftRpm, shiftHoldS,
               efficiency, cvtTargetRpmFraction, brakeReverseMaxSlopeDeg)
};

class Transmission {
public:
    TransmissionSettings settings;
    ENG_FIELDS(Transmission, settings)

    int Gear() const { return gear; }
    int TargetGear() const { return targetGear; }
    bool IsShifting() const { return shiftTimer > 0.0f; }
    bool IsReverse() const { return gear < 0; }
    bool IsNeutral() const { return gear == 0; }
    std::string GearName() const;
    int ForwardGearCount() const { return static_cast<int>(settings.gearing.forwardRatios.size()); }
    int ReverseGearCount() const { return static_cast<int>(settings.gearing.reverseRatios.size()); }

    // Gear ratio of the engaged gear (0 in neutral and while shifting), without the final drive.
    float GearRatio() const;
    float RatioOf(int gear) const;
    float CvtRatio() const { return cvtRatio; }

    // Requests outside the gearbox's range are clamped into it.
    void ShiftInto(int gear);
    void ShiftUp() { ShiftInto(gear + 1); }
    void ShiftDown() { ShiftInto(gear - 1); }
    // Replaces the ratios; the gear is kept when it still exists.
    void SetGearing(const GearingProfile& profile);

    // The automatic types choose gears here. gearboxRpm is the engine speed the vehicle's speed
    // implies in the current gear (the vehicle simulation passes what its ground speed implies
    // while it goes slower than first gear's down-shift speed, so that spinning wheels do not
    // shift a stuck vehicle up); forwardSpeed is m/s along the vehicle; slopeDeg is how steeply the ground
    // falls or rises along it.
    void Update(float dt, float gearboxRpm, float forwardSpeed, float throttle, float brake, float maxRpm,
                float slopeDeg = 0.0f);

private:
    void Engage(int g);
    int gear = 0;
    int targetGear = 0;
    float shiftTimer = 0.0f;
    float holdTimer = 0.0f;
    float cvtRatio = 0.0f;
};

}  // namespace eng
