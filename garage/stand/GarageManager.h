#pragma once
// The garage stand in "Home": puts a saved vehicle on it, replacing the one shown before, and
// offers the buy-vehicle panel to a player who owns none.
#include <functional>
#include <memory>
#include <string>

#include "frame/records/VehicleData.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/render/Components.h"
#include "platform/ui/Graphic.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class GarageManager : public eng::Component {
    ENG_COMPONENT(GarageManager)

    static eng::Handle<GarageManager> instance;

    eng::Handle<eng::Camera> garageCamera;
    eng::Handle<eng::Transform> spawnPoint;
    eng::Handle<eng::GameObject> environment;
    eng::Handle<eng::GameObject> buyVehiclePanel;
    eng::Handle<eng::Transform> cameraVehiclePivot;
    // Where the camera looks from, as seen from the pivot; its distance comes from the vehicle.
    eng::Vector3 cameraDirection{0.55f, 0.32f, 0.77f};
    eng::Handle<VehicleMain> spawnedVehicle;
    bool isLoadingVehicle = false;
    eng::Handle<eng::GameObject> fakeGroundShadow;
    // Shown where the vehicle stands when it could not be put there, or stands without its body.
    eng::Handle<eng::GameObject> vehicleNotShown;
    eng::Handle<eng::ui::Text> vehicleNotShownText;
    ENG_FIELDS(GarageManager, garageCamera, spawnPoint, environment, buyVehiclePanel, cameraVehiclePivot, cameraDirection,
               vehicleNotShown, vehicleNotShownText)

    void Awake() override;
    void OnDestroy() override;

    // The first stand after start-up; Main's start-up waits for it, not for the vehicle.
    // whenReturnedToMenu runs once the vehicle stands, on a return from a map: the menu above the
    // stand hands it in, so the stand never reaches up to the menu.
    eng::Routine Initialize(std::function<void()> whenReturnedToMenu = nullptr);
    void SpawnVehicle(std::shared_ptr<VehicleData> vehicle_data, std::function<void(VehicleMain*)> callback = nullptr);
    void Setup();
    void GoToWorkshop();
    void GoToDealer();

    // The stand holds a vehicle and is not loading another.
    bool ReadyToPlay() const { return spawnedVehicle && !isLoadingVehicle; }

private:
    void OnSpawned(VehicleMain* vehicle, const std::function<void(VehicleMain*)>& callback);
    void ShowNotShown(const std::string& text);
    // Counts the spawns asked for: only the latest one's outcome reaches the stand.
    int spawnNumber = 0;
    void PlaceCamera(float distance);
};

}  // namespace offroad
