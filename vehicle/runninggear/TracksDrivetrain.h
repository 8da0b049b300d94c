#pragma once
// A tracked machine, beside the vehicle controller on its root: each physics step it shares the
// grip of wheels that lost the ground among those that have it, turns the machine on the spot
// from the steering input (the vehicle physics holds the body to turnRate while steering), and,
// once initialised, moves the tracks' rig.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/runninggear/TracksRigging.h"

namespace offroad {

class VehicleMain;

class TracksDrivetrain : public eng::Component {
    ENG_COMPONENT(TracksDrivetrain)

    bool turnInPlace = false;
    bool sharedGripMode = false;
    float turnRate = 65.0f;         // degrees per second at full steering
    float sharedGripCoeff = 0.2f;   // forward grip handed on per wheel off the ground
    TracksRigging tracksRigging;
    eng::Handle<VehicleMain> vehicle;
    eng::Handle<eng::VehicleController> vehicleController;
    eng::Handle<eng::Rigidbody> rb;
    float turn_speed = 0.0f;        // degrees turned this step
    float wheelsNotGrounded = 0.0f;
    float grip_coeff = 0.0f;
    ENG_FIELDS(TracksDrivetrain, turnInPlace, sharedGripMode, turnRate, sharedGripCoeff, tracksRigging)

    void Awake() override;
    void FixedUpdate() override;

    // Starts the rig: nothing in the game calls it; a template binds it to an event of its own.
    void Initialize();

    // The step's grip sharing over the controller's wheels.
    void ShareGrip();
};

}  // namespace offroad
