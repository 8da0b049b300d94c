/*
 * Hangs the camera on the vehicle's interior point in OnEnable and offsets it from there in
 * LateUpdate. drivenVehicle must be set before the component is enabled, since OnEnable is where
 * this class reads it; without a vehicle or camera point, target is left empty and LateUpdate does
 * nothing.
 */
#include "world/camera/CameraControlInterior.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

using eng::Vector3;

// Kept before OnEnable moves the camera under the vehicle.
void CameraControlInterior::Awake() { initParent = transform()->parent(); }

void CameraControlInterior::OnEnable() {
    VehicleMain* vm = drivenVehicle.Get();
    if (!vm || !vm->interiorCameraPos.Get()) {
        eng::Log::Warning("CameraControlInterior: no vehicle bound to the controls");
        target = nullptr;
        return;
    }
    vehicleController = vm->vehicleController;
    target = vm->interiorCameraPos;
    transform()->SetParent(target.Get(), false);
    transform()->SetLocalPosition(Vector3(0.0f));
    transform()->SetLocalRotation(eng::Quat::Identity());
    initLocalPosition = transform()->localPosition();
}

void CameraControlInterior::LateUpdate() {
    eng::Transform* t = target.Get();
    eng::VehicleController* vc = vehicleController.Get();
    if (!t || !vc) return;
    transform()->SetLocalPosition(initLocalPosition);
    prevAcceleration = acceleration;
    acceleration = vc->LocalAcceleration();
    worldAcceleration = t->LocalToWorldDirection(acceleration);
    if (firstFrame) {
        firstFrame = false;
        return;
    }
    const float dt = eng::Time::frameTime;
    newOffset = eng::Vec3::SmoothDamp(prevAcceleration, worldAcceleration, accelerationVelocity, movementSmoothing, dt) /
                100.0f * movementIntensity * axisIntensity;
    offset = eng::Vec3::ClampMagnitude(eng::Vec3::SmoothDamp(offset, newOffset, offsetVelocity, movementSmoothing, dt),
                                       maxMovementOffset);
    const float strength = eng::Scalar::Clamp01(vc->Speed() * 0.5f);
    // offset is in world axes and the local position in the target's, hence the conversion.
    // Subtracting it moves the camera against the offset: at 1 m/s strength is 0.5, so the full
    // 0.2 m becomes 0.1 m.
    transform()->SetLocalPosition(initLocalPosition - t->WorldToLocalDirection(offset) * strength);
}

}  // namespace offroad
