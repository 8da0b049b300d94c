#pragma once
// What takes up the player's vehicle when the spawner has it ready: the map scene's camera follows
// it and the in-game controls set themselves up for it. They live on the world floor and publish
// themselves here while they exist; a scene without them leaves the vehicle unbound.
#include "platform/core/Component.h"

namespace offroad {

class VehicleMain;

class PlayerVehicleControls {
public:
    virtual void TakePlayerVehicle(VehicleMain* vehicle) = 0;

    // The live controls of the scene, or none.
    static PlayerVehicleControls* Current();
    static void Publish(eng::Component* owner, PlayerVehicleControls* controls);
    static void Withdraw(eng::Component* owner);

protected:
    ~PlayerVehicleControls() = default;
};

}  // namespace offroad
