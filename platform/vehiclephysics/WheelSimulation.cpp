/*
 * Computes a wheel's spin inertia, replacing non-finite settings with defaults.
 */
#include "platform/vehiclephysics/WheelSimulation.h"

#include <algorithm>
#include <cmath>

namespace eng {

float WheelSimulation::Inertia() const {
    const float r = std::isfinite(settings.radius) ? std::max(0.05f, settings.radius) : 0.4f;
    const float m = std::isfinite(settings.massKg) ? std::max(1.0f, settings.massKg) : 25.0f;
    // Defaults give 0.6 * 25 * 0.4² = 2.4.
    return 0.6f * m * r * r;
}

}  // namespace eng
