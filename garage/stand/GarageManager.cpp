/*
 * Chooses an owned vehicle, has VehiclesManager build it asynchronously and sets it up on the
 * stand with its shadow, camera and info panel. Initialize picks the record and passes it to
 * SpawnVehicle, which hides the old vehicle and numbers the request; the result comes back through
 * OnSpawned or, on failure, NothingToShow. The request number and isLoadingVehicle are the shared
 * state: a result whose number is no longer the latest must not change the stand, and the workshop
 * and dealer stay closed while a vehicle loads.
 */
#include "garage/stand/GarageManager.h"

#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/ui/UIViewsManager.h"
#include "frame/catalogue/VehicleList.h"
#include "garage/stand/StandShadow.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Task.h"
#include "vehicle/assembly/VehiclesManager.h"

namespace offroad {

eng::Handle<GarageManager> GarageManager::instance;

void GarageManager::Awake() {
    instance = this;
}

void GarageManager::OnDestroy() {
    if (instance.Get() != this) return;
    instance = nullptr;
}

// Ends as soon as the spawn has been asked for. The garage view and whenReturnedToMenu wait in the
// spawn callback, which runs only when a vehicle arrives and its request is still the latest.
eng::Routine GarageManager::Initialize(std::function<void()> whenReturnedToMenu) {
    co_await eng::WaitSeconds{0.1f};
    Setup();
    const GameData* data = GameData::instance.Get();
    if (data && !data->vehicleDatas.empty()) {
        std::shared_ptr<VehicleData> record = ChooseStandVehicle();
        if (!record) {
            eng::Log::Error("GarageManager: no owned vehicle is in the catalogue");
            ShowNotShown("This vehicle could not be shown.");
            co_return;
        }
        SpawnVehicle(record, [whenReturnedToMenu](VehicleMain*) {
            if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("garage");
            if (auto* gm = GameManager::instance.Get(); gm && gm->isReturnMenu && whenReturnedToMenu)
                whenReturnedToMenu();
        });
        co_return;
    }
    if (auto* panel = buyVehiclePanel.Get()) panel->SetActivation(true);
    co_await eng::NextFrame{};
}

// Falls back in the order of the owned list. With 7 selected but missing from the catalogue and 3
// and 5 owned, where only 5 is in the catalogue, 5 is returned and vehicle_selected_id becomes 5.
std::shared_ptr<VehicleData> GarageManager::ChooseStandVehicle() {
    GameData* data = GameData::instance.Get();
    if (!data) return nullptr;
    auto inCatalogue = [](const std::shared_ptr<VehicleData>& r) {
        return r && VehicleList::instance && VehicleList::instance->GetVehicleByNameID(r->name_id);
    };
    std::shared_ptr<VehicleData> selected = GameDataController::GetVehicleDataByID(data->garageData.vehicle_selected_id);
    if (inCatalogue(selected)) return selected;
    for (const auto& r : data->vehicleDatas)
        if (inCatalogue(r)) {
            // The map spawns the selected vehicle, so the selection follows what stands here.
            eng::Log::Warning("GarageManager: the selected vehicle " + std::to_string(data->garageData.vehicle_selected_id) +
                              " is not owned or not in the catalogue; " + r->name_id + " stands instead");
            data->garageData.vehicle_selected_id = r->id;
            return r;
        }
    return nullptr;
}

void GarageManager::Setup() {
    if (auto* env = environment.Get()) env->SetActivation(true);
    if (auto* orbit = cameraControl.Get()) orbit->ResetRotationInstant();
}

void GarageManager::SpawnVehicle(std::shared_ptr<VehicleData> vehicle_data, std::function<void(VehicleMain*)> callback) {
    // A null record leaves the stand and any spawn under way untouched, as it returns before the
    // request is counted.
    if (!vehicle_data) return;
    if (auto* panel = buyVehiclePanel.Get()) panel->SetActivation(false);
    if (auto* shadow = fakeGroundShadow.Get()) shadow->SetActivation(false);
    // The old vehicle is only hidden here and spawnedVehicle still points to it; OnSpawned or
    // NothingToShow destroys it. Until then isLoadingVehicle is what tells that the stand is not
    // ready.
    if (auto* old = spawnedVehicle.Get()) old->gameObject->SetActivation(false);
    if (auto* notice = vehicleNotShown.Get()) notice->SetActivation(false);
    isLoadingVehicle = true;
    // If vehicle A is request 1 and B is request 2, A's result finds 1 != 2 and is dropped, even
    // when it arrives after B's.
    const int request = ++spawnRequests.value;
    auto item = VehicleList::instance ? VehicleList::instance->GetVehicleByNameID(vehicle_data->name_id) : nullptr;
    VehiclesManager* manager = VehiclesManager::instance.Get();
    if (!item || !manager) {
        eng::Log::Error("GarageManager: no catalogue entry or vehicles manager for " + vehicle_data->name_id);
        return NothingToShow();
    }
    if (auto* orbit = cameraControl.Get()) {
        orbit->minDistance = item->minCameraDistance;
        orbit->maxDistance = item->maxCameraDistance;
        orbit->distance = item->initCameraDistance;
    }
    // Half a unit above the stand, or above the origin when there is no spawn point.
    const eng::Vector3 at = (spawnPoint ? spawnPoint->position() : eng::Vector3(0.0f)) + eng::Vector3(0, 0.5f, 0);
    eng::Handle<GarageManager> self(this);
    // The creation calls back only with a vehicle, just before it completes.
    auto stood = std::make_shared<bool>(false);
    eng::Task<VehicleMain*> made = manager->InstantiateVehicle(
        item, vehicle_data, at, eng::Vector3(0, 180, 0), [self, callback, stood, request](VehicleMain* vehicle) {
            *stood = vehicle != nullptr;
            if (GarageManager* g = self.Get()) g->OnSpawned(vehicle, request, callback);
        });
    const std::string name = item->name_id;
    // Runs for success and failure alike, and stood tells them apart. The failure is logged even
    // for an overtaken request, but only the latest one may empty the stand.
    made.OnCompleted([self, made, stood, request, name] {
        std::string why;
        if (made.IsFaulted()) {
            try {
                // Result rethrows the task's exception, which is the way to get at its message.
                made.Result();
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {
                why = "unknown error";
            }
        }
        if (*stood) return;
        if (why.empty()) why = "it was not made (see the errors above)";
        eng::Log::Error("GarageManager: " + name + " could not be put on the stand: " + why);
        GarageManager* g = self.Get();
        // A later choice of vehicle has the stand now.
        if (!g || request != g->spawnRequests.value) return;
        g->NothingToShow();
    });
}

void GarageManager::NothingToShow() {
    // The vehicle shown before is not the one chosen: the stand stays empty rather than loading,
    // and says so.
    if (auto* old = spawnedVehicle.Get()) eng::Destroy(old->gameObject);
    spawnedVehicle = nullptr;
    isLoadingVehicle = false;
    ShowNotShown("This vehicle could not be shown.");
}

void GarageManager::ShowNotShown(const std::string& text) {
    if (auto* label = vehicleNotShownText.Get()) label->text = text;
    if (auto* notice = vehicleNotShown.Get()) notice->SetActivation(true);
}

// A null vehicle is left to the completion handler in SpawnVehicle, which reports it and empties
// the stand.
void GarageManager::OnSpawned(VehicleMain* vehicle, int request, const std::function<void(VehicleMain*)>& callback) {
    if (!vehicle) return;
    // A later request has the stand: this one was overtaken while it was being made, whichever
    // finishes first.
    if (request != spawnRequests.value) {
        // Nothing else on the stand refers to this vehicle, so it is destroyed here.
        // isLoadingVehicle stays as it is, because it belongs to the later request.
        eng::Destroy(vehicle->gameObject);
        return;
    }
    if (auto* old = spawnedVehicle.Get(); old && old != vehicle) eng::Destroy(old->gameObject);
    spawnedVehicle = vehicle;
    eng::Transform* stand = spawnPoint.Get();
    if (stand) vehicle->transform()->SetParent(stand, true);
    const eng::Vector3 standAt = stand ? stand->position() : eng::Vector3(0.0f);
    // The shadow is made once and then refitted to each vehicle. If none could be made, the next
    // spawn tries again.
    if (!fakeGroundShadow) fakeGroundShadow = MakeStandShadow(standAt);
    if (auto* shadow = fakeGroundShadow.Get()) FitStandShadow(*shadow, *vehicle);
    if (auto* body = vehicle->rb.Get()) {
        // Height stays free, so the vehicle can settle from the half unit it was spawned above the
        // stand without sliding sideways off it.
        body->freezePositionX = true;
        body->freezePositionZ = true;
    }
    if (auto* pivot = cameraVehiclePivot.Get()) pivot->SetPosition(standAt + eng::Vector3(0, 1, 0));
    if (auto* info = VehicleInfoPanel::instance.Get()) info->UpdateInfo(vehicle);
    // Its body model could not be read (the loader logged why): the rest stands, but not as itself.
    if (!vehicle->bodyRenderer) {
        eng::Log::Error("GarageManager: " + (vehicle->vehicleItem ? vehicle->vehicleItem->name_id : std::string("a vehicle")) +
                        " stands without its body");
        ShowNotShown("This vehicle's body could not be shown.");
    }
    vehicle->Cleanup();
    if (vehicle->vehicleItem) eng::Log::Info("Garage: " + vehicle->vehicleItem->display_name + " on the stand");
    // The game-selection menu's task list follows the vehicle once it exists.
    if (callback) callback(vehicle);
    // Cleared after the callback, so during the callback ReadyToPlay is still false and
    // GoToWorkshop does nothing.
    isLoadingVehicle = false;
}

void GarageManager::GoToWorkshop() {
    if (isLoadingVehicle || !spawnedVehicle) return;
    onGoToWorkshop.Invoke();
}

// Unlike the workshop, the dealer needs no vehicle on the stand, so a player who owns none can go
// there.
void GarageManager::GoToDealer() {
    if (isLoadingVehicle) return;
    onGoToDealer.Invoke();
}

}  // namespace offroad
