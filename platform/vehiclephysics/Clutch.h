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
    float engageTimeS = 0.3f;        // s the automatic takes to close again after a shift on the move
    float lockSlipRpm = 150.0f;      // the automatic closes fully once the two sides are this close
    ENG_FIELDS(ClutchSettings, automatic, engageStartRpm, engageFullRpm, maxTorqueNm, engageTimeS, lockSlipRpm)
};

class Clutch {
public:
    ClutchSettings settings;
    ENG_FIELDS(Clutch, settings)

    float Engagement() const { return engagement; }
    // Automatic: from the faster of the engine and the gearbox side, and closed once they turn
    // together; after a shift on the move it closes over engageTimeS. Manual: from the pedal.
    void Update(float engineRpm, float gearboxSideRpm, float pedal, bool gearEngaged, float dt = 0.0f);
    float Capacity(float enginePeakTorqueNm) const;

private:
    float engagement = 0.0f;
    float reclosing = 1.0f;  // 0..1 of the way closed again after a shift
};

}  // namespace eng
