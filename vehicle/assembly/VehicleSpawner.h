#pragma once
// The map scene's spawner: makes the player's selected vehicle at the spawn point and hands it to
// the scene's camera and controls (through PlayerVehicleControls) and to the game frame; makes other
// players' vehicles; puts a vehicle that touched water back on the spawn point. Its `vehicle` is how
// the rest of the game finds the player's vehicle.
#include <functional>
#include <memory>

#include "frame/records/VehicleData.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "vehicle/assembly/PlayerVehicleControls.h"
#include "vehicle/assembly/PlayerVehicleSpawner.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class VehicleSpawner : public eng::Component, public PlayerVehicleSpawner {
    ENG_COMPONENT(VehicleSpawner)

    // A handle: it reads as none once the map scene is gone.
    static eng::Handle<VehicleSpawner> instance;
    // From the spawner's first update until it is destroyed; remote vehicles wait for it.
    static bool isReadyToSpawn;

    eng::Handle<eng::Transform> spawnPoint;
    eng::Handle<eng::Transform> multiplayerSpawnPoints;
    eng::Handle<VehicleMain> vehicle;
    eng::PersistentEvent<> OnVehicleSpawned;
    ENG_FIELDS(VehicleSpawner, spawnPoint, multiplayerSpawnPoints, OnVehicleSpawned)

    // The player's vehicle: the live spawner's `vehicle`, or none. The one place the game asks.
    static VehicleMain* PlayerVehicle();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Starts the creation of the saved vehicle with this id and ends a frame later; the vehicle is
    // ready when the callback runs. No record, no catalogue entry or a creation that gives no
    // vehicle: no callback.
    eng::Routine SpawnVehicle(int vehicle_id, std::function<void(VehicleMain*)> callback);
    // As above for the game frame, which is also told when no vehicle came of it.
    eng::Routine SpawnPlayerVehicle(int vehicle_id, Ready ready) override;
    void SpawnNetworkVehicle(std::shared_ptr<VehicleData> vehicleData, eng::Vector3 spawnPos,
                             std::function<void(VehicleMain*)> callback);
    // Upright at the spawn point, facing its heading, at rest: no speed, no turn, no wheel spin.
    void RepositionVehicle(VehicleMain* vehicle);
    // Upright at position, facing heading, at rest.
    static void PlaceAtRest(VehicleMain* vehicle, const eng::Vector3& position, const eng::Quaternion& heading);
    // The heading about y of a transform's forward, upright; none for one looking straight up or down.
    static eng::Quaternion HeadingOf(const eng::Transform& at);
    void DisableVehicle();

private:
    eng::Routine Spawn(int vehicle_id, std::function<void(VehicleMain*)> callback, std::function<void()> gaveNone);
    void OnPlayerVehicleReady(VehicleMain* vm, const std::function<void(VehicleMain*)>& callback);
    eng::Vector3 SpawnPosition() const;
    // The spawn point's heading about y, upright.
    eng::Quaternion SpawnHeading() const;
};

}  // namespace offroad
