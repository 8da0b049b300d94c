#pragma once
// A wheel of a VehicleController, on a child object of the vehicle. The object's position under
// the vehicle's body is the wheel's mount point (read every step, so moving the object moves the
// wheel); settings are the WheelSettings fields, and the contact, spin and torque readouts of
// WheelSimulation are written by every physics step. The visual, when set, is posed after each
// step. Destroying or disabling the component takes the wheel out of the vehicle while its
// object stays.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/vehiclephysics/WheelSimulation.h"

namespace eng {

class VehicleController;

class WheelController : public Component, public WheelSimulation {
    ENG_COMPONENT(WheelController)

    Handle<Transform> visual;
    ENG_FIELDS(WheelController, settings, visual)

    WheelController() = default;
    // A copy takes the settings and the visual, none of the running state (see WheelSimulation).
    WheelController(const WheelController& other) = default;
    ~WheelController() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The vehicle that simulates this wheel now, or none.
    VehicleController* Vehicle() const { return vehicle.value; }

private:
    friend class VehicleController;
    void Leave();
    detail::Unshared<VehicleController*> vehicle;  // both sides clear it when either goes
};

}  // namespace eng
