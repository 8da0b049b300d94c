#pragma once
// How a scene's orbit camera takes up a vehicle: it follows it at the catalogue entry's distances
// and height and starts from its initial angles (the spawner and the test drive do this).
namespace offroad {

class CameraControl;
class VehicleMain;

void FollowVehicle(CameraControl& camera, VehicleMain& vehicle);

}  // namespace offroad
