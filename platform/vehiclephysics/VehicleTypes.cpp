/*
 * Registers the three vehicle component types with ComponentFields, behind a static flag set
 * before the first registration, so later calls return at once.
 */
#include "platform/vehiclephysics/VehicleTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleInputProviderBase.h"

namespace eng {
void RegisterVehiclePhysicsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentFields::Register<VehicleController>();
    ComponentFields::Register<WheelController>();
    ComponentFields::Register<VehicleInputProviderBase>();
}
}  // namespace eng
