/*
 * Copies the vehicle's catalogue distances and height offset into the orbit camera, then resets
 * its rotation; without a catalogue entry the camera keeps its own distances and offset.
 */
#include "world/camera/VehicleCameraBinding.h"

#include "platform/core/GameObject.h"
#include "vehicle/body/VehicleMain.h"
#include "world/camera/CameraControl.h"

namespace offroad {

void FollowVehicle(CameraControl& camera, VehicleMain& vehicle) {
    camera.targetTransform = vehicle.transform();
    if (const VehicleItem* item = vehicle.vehicleItem.get()) {
        camera.minDistance = item->minCameraDistance;
        camera.maxDistance = item->maxCameraDistance;
        camera.distance = item->initCameraDistance;
        camera.targetPositionOffset.y = item->cameraOffsetY;
    }
    camera.ResetRotation();
}

}  // namespace offroad
