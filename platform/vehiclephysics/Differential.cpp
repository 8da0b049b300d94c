/*
 * Reads the share of torque bound for output B, relying on an earlier settings check to keep it in
 * 0..1.
 */
#include "platform/vehiclephysics/Differential.h"

#include "platform/core/DebugCheck.h"

namespace eng {

float Differential::Split() const {
    ENG_DEBUG_CHECK(settings.torqueSplit >= 0.0f && settings.torqueSplit <= 1.0f,
                    "a differential's torqueSplit was not checked (VehicleSimulation::CheckSettings)");
    return settings.torqueSplit;
}

}  // namespace eng
