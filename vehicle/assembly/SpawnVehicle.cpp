#include "vehicle/assembly/SpawnVehicle.h"

namespace offroad {

void SpawnVehicle::OnVehicleLoaded(VehicleMain* vehicleMain) {
    if (!vehicleMain) return;
    if (auto* body = vehicleMain->rb.Get()) {
        body->freezePositionX = true;
        body->freezePositionZ = true;
    }
}

}  // namespace offroad
