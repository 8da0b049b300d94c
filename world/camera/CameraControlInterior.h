#pragma once
// The in-cab view: the camera hangs on the bound vehicle's interior camera point and sways with
// the vehicle's acceleration, the more the faster it goes (full from 2 m/s).
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/vehiclephysics/VehicleController.h"

namespace offroad {

class VehicleMain;

struct CameraInteriorRunning {
    eng::Vector3 acceleration{0.0f};
    eng::Vector3 prevAcceleration{0.0f};
    eng::Vector3 accelerationVelocity{0.0f};
    eng::Vector3 initLocalPosition{0.0f};
    eng::Vector3 worldAcceleration{0.0f};
    eng::Vector3 newOffset{0.0f};
    eng::Vector3 offset{0.0f};
    eng::Vector3 offsetVelocity{0.0f};
    eng::Handle<eng::Transform> target;
    bool firstFrame = true;
    eng::Handle<eng::VehicleController> vehicleController;
};

class CameraControlInterior : public eng::Component, private eng::RunningState<CameraInteriorRunning> {
    ENG_COMPONENT(CameraControlInterior)

    float maxMovementOffset = 0.2f;
    float movementIntensity = 0.125f;
    float movementSmoothing = 0.3f;
    eng::Vector3 axisIntensity{1.0f, 0.0f, 1.0f};
    ENG_FIELDS(CameraControlInterior, maxMovementOffset, movementIntensity, movementSmoothing, axisIntensity)

    // The camera's parent when created; the in-game controls put it back there.
    eng::Handle<eng::Transform> initParent;
    // The vehicle the in-game controls drive: they hand it over each time they switch to this view.
    eng::Handle<VehicleMain> drivenVehicle;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // The sway last applied, in the target's axes.
    eng::Vector3 SwayOffset() const { return transform()->localPosition() - initLocalPosition; }
};

}  // namespace offroad
