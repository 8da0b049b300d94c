/*
 * Reads the torque share of output B, taking an even split for a non-finite setting.
 */
#include "platform/vehiclephysics/Differential.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Differential::Split() const {
    return std::isfinite(settings.torqueSplit) ? std::clamp(settings.torqueSplit, 0.0f, 1.0f) : 0.5f;
}

}  // namespace eng
