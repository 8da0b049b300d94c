#pragma once
// The developers' drive scene: brings up the game manager when the scene is the first one, spawns
// a catalogue vehicle at the spawn point, binds the input provider to it, gives it cockpit gauges
// in front of the camera, and follows it with the camera from behind.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/render/Components.h"
#include "vehicle/driving/CustomVehicleInputProvider.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class TestDriveSetup : public eng::Component {
    ENG_COMPONENT(TestDriveSetup)

    eng::TemplateRef gameManagerPrefab;
    // The catalogue vehicle; the player's own record of it when they own one.
    std::string vehicleId = "scout_4x4";
    eng::Handle<eng::Transform> spawnPoint;
    eng::Handle<eng::Camera> driveCamera;
    eng::Handle<CustomVehicleInputProvider> inputProvider;
    float cameraDistance = 8.0f;
    float cameraHeight = 3.2f;
    ENG_FIELDS(TestDriveSetup, gameManagerPrefab, vehicleId, spawnPoint, driveCamera, inputProvider, cameraDistance,
               cameraHeight)

    eng::Handle<VehicleMain> vehicle;

    void Start() override;
    void LateUpdate() override;

private:
    eng::Routine Run();
    void OnSpawned(VehicleMain* spawned);
    void AddGauges(VehicleMain& spawned);
    void FollowVehicle(bool jump);
};

}  // namespace offroad
