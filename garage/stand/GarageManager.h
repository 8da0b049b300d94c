#pragma once
// The garage stand in "Home": puts a saved vehicle on it, replacing the one shown before, and
// offers the buy-vehicle panel to a player who owns none.
#include <functional>
#include <memory>
#include <string>

#include "frame/records/VehicleData.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Components.h"
#include "platform/ui/Graphic.h"
#include "vehicle/body/VehicleMain.h"
#include "world/camera/CameraControl.h"

namespace offroad {

class GarageManager : public eng::Component {
    ENG_COMPONENT(GarageManager)

    static eng::Handle<GarageManager> instance;

    eng::Handle<eng::Camera> garageCamera;
    eng::Handle<eng::Transform> spawnPoint;
    eng::Handle<eng::GameObject> environment;
    eng::Handle<eng::GameObject> buyVehiclePanel;
    // The orbit camera round the vehicle on the stand; it follows cameraVehiclePivot.
    eng::Handle<CameraControl> cameraControl;
    eng::Handle<eng::Transform> cameraVehiclePivot;
    eng::Handle<VehicleMain> spawnedVehicle;
    bool isLoadingVehicle = false;
    eng::Handle<eng::GameObject> fakeGroundShadow;
    // Counts the vehicles asked for, so that only the last one's outcome moves the stand.
    eng::Unshared<int> spawnRequests;
    // Shown where the vehicle stands when it could not be put there, or stands without its body.
    eng::Handle<eng::GameObject> vehicleNotShown;
    eng::Handle<eng::ui::Text> vehicleNotShownText;
    // Raised when the player may go into the workshop with the vehicle on the stand; the workshop
    // above the stand listens.
    eng::Event<> onGoToWorkshop;
    ENG_FIELDS(GarageManager, garageCamera, spawnPoint, environment, buyVehiclePanel, cameraControl, cameraVehiclePivot,
               vehicleNotShown, vehicleNotShownText, onGoToDealer)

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

    // The selected vehicle when it is owned and in the catalogue, otherwise the first owned one that
    // is (which becomes the selected one); none when no owned vehicle is in the catalogue.
    static std::shared_ptr<VehicleData> ChooseStandVehicle();
    // Raised by GoToDealer: the dealer, a room above the stand, is bound to it in the scene.
    eng::PersistentEvent<> onGoToDealer;

    // The stand holds a vehicle and is not loading another.
    bool ReadyToPlay() const { return spawnedVehicle && !isLoadingVehicle; }

private:
    void OnSpawned(VehicleMain* vehicle, int request, const std::function<void(VehicleMain*)>& callback);
    // The chosen vehicle could not be built.
    void NothingToShow();
    void ShowNotShown(const std::string& text);
};

}  // namespace offroad
