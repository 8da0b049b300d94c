/*
 * Computes a wheel's spin inertia as 0.6 m r² from its settings: the default 25 kg at 0.4 m gives
 * 0.6 * 25 * 0.16 = 2.4 kg m².
 */
#include "platform/vehiclephysics/WheelSimulation.h"

#include "platform/core/DebugCheck.h"
#include "platform/vehiclephysics/VehicleSettingsCheck.h"

#include <cmath>

namespace eng {

float WheelSimulation::Inertia() const {
    const float r = settings.radius, m = settings.massKg;
    ENG_DEBUG_CHECK(std::isfinite(r) && r >= settingrules::kMinWheelRadiusM && std::isfinite(m) && m >= settingrules::kMinWheelMassKg,
                    "a wheel's radius or mass was not checked (VehicleSimulation::CheckSettings)");
    return 0.6f * m * r * r;
}

}  // namespace eng
