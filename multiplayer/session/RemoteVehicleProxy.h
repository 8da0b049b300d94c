#pragma once
// Another player's vehicle on this peer: the spawner's full vehicle stripped to a kinematic copy
// whose pose, steering, dirt and engine sound come from the session, and its name tag.
#include "frame/records/VehicleData.h"
#include "multiplayer/session/RemotePoseTrack.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class NetworkPlayerObject;


// The spawner's callback for a remote vehicle. With the player object gone the vehicle goes too.
void SetUpRemoteVehicle(NetworkPlayerObject* player, VehicleMain* vm, const VehicleData& vehicleData);

// Moves the copy toward the player object's replicated pose, smoothed between the poses the
// session delivers and carried on along the last motion while the next one is on its way.
void ApplyRemotePose(VehicleMain& vm, NetworkPlayerObject& player);

// The name tag's place and visibility for this frame.
void PlaceNameTag(NetworkPlayerObject& player);

}  // namespace offroad
