#pragma once
// The map scene's vehicle spawner as the game frame sees it: the frame asks for the player's vehicle
// through this seam, so a scene (or a test) can put its own spawner in the real one's place.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace offroad {

class PlayerVehicleSpawner {
public:
    // Given the vehicle's root object once it is ready, or none when the spawn gave no vehicle.
    using Ready = std::function<void(eng::GameObject* vehicle)>;
    // A routine that starts the creation of the saved vehicle with this id.
    virtual eng::Routine SpawnPlayerVehicle(int vehicle_id, Ready ready) = 0;

    // The live spawner of the scene, or none.
    static PlayerVehicleSpawner* Current();
    static void Publish(eng::Component* owner, PlayerVehicleSpawner* spawner);
    static void Withdraw(eng::Component* owner);

protected:
    ~PlayerVehicleSpawner() = default;
};

}  // namespace offroad
