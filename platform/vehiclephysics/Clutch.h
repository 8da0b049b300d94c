#pragma once
// The clutch between the engine and the gearbox. Its engagement (0 open, 1 closed) scales the
// torque it can carry; while that is less than what would keep both sides at one speed, it slips.
#include "platform/core/Fields.h"
namespace eng {

struct ClutchSettings {
    bool automatic = true;
    float engageStartRpm = 1000.0f;  // rpm where the automatic clutch starts to bite
    float engageFullRpm = 1800.0f;   // rpm where it is fully closed
    float maxTorqueNm = 0.0f;        // N m it carries when closed; 0 takes 1.6 x the engine's peak
    ENG_FIELDS(ClutchSettings, automatic, engageStartRpm, engageFullRpm, maxTorqueNm)
};

class Clutch {
public:
    ClutchSettings settings;
    ENG_FIELDS(Clutch, settings)

    float Engagement() const { return engagement; }
    // Automatic: from the faster of the engine and the gearbox side; manual: from the pedal.
    void Update(float engineRpm, float gearboxSideRpm, float pedal, bool gearEngaged);
    float Capacity(float enginePeakTorqueNm) const;

private:
    float engagement = 0.0f;
};

}  // namespace eng
