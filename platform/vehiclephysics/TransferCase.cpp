#include "platform/vehiclephysics/TransferCase.h"

#include <cmath>

namespace eng {

float TransferCase::Ratio() const {
    const float r = lowRange ? settings.lowRatio : settings.highRatio;
    // A zero or broken ratio would disconnect or explode the drive; treat it as direct drive.
    return std::isfinite(r) && std::fabs(r) > 1e-3f ? std::fabs(r) : 1.0f;
}

}  // namespace eng
