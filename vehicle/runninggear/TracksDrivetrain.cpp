#include "vehicle/runninggear/TracksDrivetrain.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

void TracksDrivetrain::Awake() {
    vehicle = FindComponentAbove<VehicleMain>();
    vehicleController = FindComponent<eng::VehicleController>();
    rb = FindComponent<eng::Rigidbody>();
}

void TracksDrivetrain::Initialize() {
    tracksRigging.turnInPlace = turnInPlace;
    tracksRigging.turnRate = turnRate;
    tracksRigging.Initialize(vehicleController.Get());
}

void TracksDrivetrain::ShareGrip() {
    eng::VehicleController* vc = vehicleController.Get();
    if (!vc) return;
    const auto wheels = vc->Wheels();
    wheelsNotGrounded = 0.0f;
    for (eng::WheelController* w : wheels) {
        w->settings.forwardFriction.forceCoefficient = 0.7f;
        if (!w->isGrounded) wheelsNotGrounded += 1.0f;
    }
    const float grounded = static_cast<float>(wheels.size()) - wheelsNotGrounded;
    // With every wheel off the ground there is no one to share with.
    if (grounded <= 0.0f) return;
    grip_coeff = wheelsNotGrounded * sharedGripCoeff / grounded;
    for (eng::WheelController* w : wheels)
        if (w->isGrounded) w->settings.forwardFriction.forceCoefficient = 0.7f + grip_coeff;
}

void TracksDrivetrain::FixedUpdate() {
    const float dt = eng::Time::fixedStepSeconds;
    tracksRigging.Update(dt);
    if (sharedGripMode) ShareGrip();
    eng::VehicleController* vc = vehicleController.Get();
    if (!vc) return;
    // The turn itself is the vehicle physics': it holds the body's yaw rate inside its step, so
    // the belts, the ground and the body agree on it.
    vc->tracks.settings.turnInPlace = turnInPlace;
    vc->tracks.settings.turnRateDegPerS = turnRate;
    turn_speed = turnInPlace ? turnRate * vc->input.steeringInput * dt : 0.0f;
}

}  // namespace offroad
