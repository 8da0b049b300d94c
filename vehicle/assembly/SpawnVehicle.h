#pragma once
// A scene script for a vehicle placed for show: once the vehicle is loaded, it stays where it was
// put on the ground (free to turn and to settle, not to roll away).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class SpawnVehicle : public eng::Component {
    ENG_COMPONENT(SpawnVehicle)

    std::string vehicle_name_id;
    float rotY = 130.0f;
    eng::Handle<eng::Transform> parentHolder;
    eng::Handle<VehicleMain> vehicleSpawned;
    ENG_FIELDS(SpawnVehicle, vehicle_name_id, rotY, parentHolder, vehicleSpawned)

    // Does nothing: the vehicle is placed by whoever binds OnVehicleLoaded.
    void Spawn() {}
    // Freezes the vehicle's body in world x and z.
    void OnVehicleLoaded(VehicleMain* vehicleMain);
};

}  // namespace offroad
