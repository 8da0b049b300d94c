#pragma once
// Lets trigger zones recognise a vehicle: put on a collider's object of the vehicle.
#include "platform/core/Component.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class VehicleTrigger : public eng::Component {
    ENG_COMPONENT(VehicleTrigger)

    eng::Handle<VehicleMain> vehicle;

    // The first VehicleMain among its object and parents.
    void Awake() override { vehicle = FindComponentAbove<VehicleMain>(); }
};

}  // namespace offroad
