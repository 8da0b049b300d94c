#pragma once
// Keeps a vehicle template's drive shafts on their gearbox outputs, when a binding asks.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"

namespace offroad {

class VehicleAssemblyHandler : public eng::Component {
    ENG_COMPONENT(VehicleAssemblyHandler)

    eng::Handle<eng::Transform> transmissionShaftFront;
    eng::Handle<eng::Transform> drivetrainShaftFront;
    eng::Handle<eng::Transform> transmissionShaftRear;
    eng::Handle<eng::Transform> drivetrainShaftRear;
    ENG_FIELDS(VehicleAssemblyHandler, transmissionShaftFront, drivetrainShaftFront, transmissionShaftRear,
               drivetrainShaftRear)

    // Each drive shaft whose pair is set goes to the world position of its transmission shaft.
    void HandleTransmissionShafts() {
        if (transmissionShaftFront && drivetrainShaftFront) drivetrainShaftFront->SetPosition(transmissionShaftFront->position());
        if (transmissionShaftRear && drivetrainShaftRear) drivetrainShaftRear->SetPosition(transmissionShaftRear->position());
    }
};

}  // namespace offroad
