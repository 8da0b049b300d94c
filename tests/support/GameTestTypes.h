#pragma once
// For tests whose documents name any game type up to the garage's (a map, the home scene): every
// floor's types in the game's order, as the composition root registers them (app's aside).
#include "garage/GarageTypes.h"
#include "platform/physics/Physics.h"
#include "platform/vehiclephysics/VehicleTypes.h"
#include "tests/support/FrameTestTypes.h"
#include "vehicle/VehicleTypes.h"
#include "world/WorldTypes.h"

namespace offroad::test {

inline void RegisterTypesThroughGarage() {
    eng::RegisterRenderTypes();
    eng::RegisterAudioTypes();
    eng::ui::RegisterUiTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterVehiclePhysicsTypes();
    RegisterFrameTypes();
    RegisterVehicleTypes();
    RegisterWorldTypes();
    RegisterGarageTypes();
}

}  // namespace offroad::test
