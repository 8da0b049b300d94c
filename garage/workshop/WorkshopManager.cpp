/*
 * Runs a visit to the workshop, from the garage's onGoToWorkshop signal until the stand holds the
 * player's vehicle again. Setup hides the standing vehicle, copies its record and has a second
 * vehicle made from that copy, so changes can be dropped by dropping the copy. While the visit
 * lasts, the button handlers swap panels and hand list keys to ShowList. ReturnToGarage asks the
 * garage to spawn the player's record and leaves the clean-up to ResetWorkshop. The flags visiting
 * and testDriving and the state of vehicleTask decide which steps may run.
 */
#include "garage/workshop/WorkshopManager.h"

#include <cmath>

#include "frame/catalogue/VehicleList.h"
#include "frame/save/GameDataController.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/GarageManager.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "garage/workshop/GearsInterface.h"
#include "garage/workshop/WeightInterface.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "vehicle/assembly/VehiclesManager.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

eng::Handle<WorkshopManager> WorkshopManager::instance;

void WorkshopManager::Awake() { instance = this; }

void WorkshopManager::Start() {
    // The callback holds a bare this, so the subscription must end with the component; its number
    // is kept for OnDestroy.
    if (auto* garage = GarageManager::instance.Get())
        garageListener = garage->onGoToWorkshop.Subscribe([this] { Setup(); });
}

void WorkshopManager::OnDestroy() {
    if (auto* garage = GarageManager::instance.Get(); garage && garageListener)
        garage->onGoToWorkshop.Unsubscribe(garageListener);
    // Cleared only while it still points here, so a manager that woke up later keeps its place.
    if (instance.Get() == this) instance = nullptr;
}

void WorkshopManager::Update() {
    // The stand turns slowly while the player looks at the lists.
    if (!visiting || testDriving || !workshopVehicle) return;
    // A part fitted or taken off in the visit (a bumper) brings or takes away the places of
    // other categories (its winch): their buttons follow at once.
    RefreshPartCategories();
    // Dividing by the camera's sensitivity offsets that setting, and the floor of 0.001 keeps a
    // sensitivity of zero from dividing by zero. With a speed of 6, a frame of 0.02 s and a
    // sensitivity of 2, the camera is given 6 * 0.02 / 2 = 0.06.
    if (auto* orbit = cameraControl.Get(); orbit && standTurnSpeed != 0.0f)
        orbit->TouchRotate(standTurnSpeed * eng::Time::frameTime / std::max(orbit->rotationSensitivity.x, 0.001f), 0.0f);
}

void WorkshopManager::Setup() {
    GarageManager* garage = GarageManager::instance.Get();
    VehicleMain* standing = garage ? garage->spawnedVehicle.Get() : nullptr;
    // A second signal during a visit must not start another copy, and a vehicle without a record
    // has nothing to edit.
    if (visiting || !standing || !standing->vehicleData) return;
    auto item = VehicleList::instance ? VehicleList::instance->GetVehicleByNameID(standing->vehicleData->name_id) : nullptr;
    VehiclesManager* manager = VehiclesManager::instance.Get();
    // Checked before visiting is set, so a failed look-up leaves the garage as it was and the next
    // signal can try again.
    if (!item || !manager) {
        eng::Log::Error("WorkshopManager: no catalogue entry or vehicles manager for " + standing->vehicleData->name_id);
        return;
    }
    visiting = true;
    if (auto* env = environment.Get()) env->SetActivation(true);
    eng::Transform* stand = spawnPos.Get();
    const eng::Vector3 standAt = stand ? stand->position() : standing->transform()->position();
    if (auto* pivot = pivotCamera.Get()) pivot->SetPosition(standAt + eng::Vector3(0, 1, 0));
    if (auto* orbit = cameraControl.Get()) {
        orbit->targetTransform = pivotCamera;
        orbit->minDistance = item->minCameraDistance;
        orbit->maxDistance = item->maxCameraDistance;
        orbit->distance = item->initCameraDistance;
        orbit->ResetRotationInstant();
    }
    // The saved record stays the state that rows are reverted to, while the workshop's vehicle is
    // built on the copy.
    savedVehicleData = standing->vehicleData;
    workingVehicleData = GameDataController::CreateVehicleDataInstance(*savedVehicleData);
    // The stand's own vehicle waits out of sight; the workshop's copy stands in its place.
    standing->gameObject->SetActivation(false);
    for (const auto& promoted : {itemWheelsTune, itemSuspensionsTune, itemGearboxTune, itemTransfercaseTune, itemBodyPaint,
                                 itemRimsPaint})
        if (promoted) promoted->inPromotion = true;
    // The callbacks take a handle because the spawn may end after this component is gone.
    eng::Handle<WorkshopManager> self(this);
    vehicleTask = manager->InstantiateVehicle(item, workingVehicleData, standAt + eng::Vector3(0, 0.5f, 0),
                                              eng::Vector3(0, 180, 0), [self](VehicleMain* vehicle) {
                                                  if (WorkshopManager* w = self.Get()) w->OnSpawned(vehicle);
                                              });
    // A task that ends with workshopVehicle still empty counts as a failed spawn.
    vehicleTask.OnCompleted([self] {
        WorkshopManager* w = self.Get();
        if (!w || w->workshopVehicle) return;
        // Nothing to edit: the garage gets its vehicle back.
        eng::Log::Error("WorkshopManager: the vehicle could not be put on the workshop stand");
        w->ReturnToGarage(true);
    });
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("workshop");
    CalculateModsPrices();
    // The empty id closes the panels and brings up the main one without going through ClosePaint.
    OnHideInterface("");
}

void WorkshopManager::ReturnToGarage(bool ignoreApply) {
    if (!visiting) return;
    // Leaving waits until the workshop's vehicle has been made; otherwise it would arrive in a
    // visit that is already cleaned up.
    if (vehicleTask.IsValid() && !vehicleTask.IsCompleted()) return;
    // With rows still pending the player is asked first and the visit goes on.
    // LeaveWithoutApplying comes back here with true and passes this test.
    if (!ignoreApply && !modElements.empty()) {
        if (auto* panel = panelApplyRemainder.Get()) panel->SetActivation(true);
        return;
    }
    if (testDriving) return;
    // Cleared before ResetWorkshop runs, which hides the environment only when no visit is on.
    visiting = false;
    if (auto* panel = panelApplyRemainder.Get()) panel->SetActivation(false);
    GarageManager* garage = GarageManager::instance.Get();
    if (garage) garage->Setup();
    // The id must be read before ResetWorkshop drops the working copy. The record is looked up
    // anew, so the garage does not receive the edited copy.
    std::shared_ptr<VehicleData> record = workingVehicleData ? GameDataController::GetVehicleDataByID(workingVehicleData->id) : nullptr;
    if (garage && record) {
        eng::Handle<WorkshopManager> self(this);
        // The stand puts the player's record up again, which holds exactly what was applied.
        garage->SpawnVehicle(record, [self](VehicleMain*) {
            if (WorkshopManager* w = self.Get()) w->ResetWorkshop();
        });
    } else {
        // With no garage or no record there is no spawn to wait for, so the clean-up runs at once.
        ResetWorkshop();
    }
    if (auto* orbit = cameraControl.Get(); orbit && garage) orbit->targetTransform = garage->cameraVehiclePivot;
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("garage");
    if (auto* menu = UIMenu::instance.Get()) menu->ShowTopBar();
}

void WorkshopManager::ResetWorkshop() {
    for (auto& h : cleanObjects)
        if (auto* go = h.Get()) eng::Destroy(go);
    cleanObjects.clear();
    for (auto& h : categoryButtons)
        if (auto* go = h.Get()) eng::Destroy(go);
    categoryButtons.clear();
    lists_table.clear();
    shownList.clear();
    DestroyRows();
    mods_price_cash = 0;
    mods_price_gold = 0;
    if (auto* b = buttonBuy.Get()) b->SetActivation(false);
    if (auto* b = buttonApply.Get()) b->SetActivation(false);
    if (auto* v = workshopVehicle.Get()) eng::Destroy(v->gameObject);
    workshopVehicle = nullptr;
    workingVehicleData = nullptr;
    // The garage and the workshop may share one environment object; in that case it stays on for
    // the garage.
    if (!visiting && environment)
        if (GarageManager* garage = GarageManager::instance.Get(); !garage || garage->environment != environment)
            environment->SetActivation(false);
}

void WorkshopManager::OnCustomButtonClick(const std::string& custom_id) {
    if (!visiting) return;
    if (auto* main = ui_main.Get()) main->SetActivation(false);
    if (custom_id == "upgrades") {
        if (auto* p = ui_upgrades.Get()) p->SetActivation(true);
        ShowList("upgrades_engine_stage");
    } else if (custom_id == "wheels_type") {
        if (auto* p = ui_wheels.Get()) p->SetActivation(true);
        ShowList("rims_" + AxleName(0));
    } else if (custom_id == "parts") {
        if (auto* p = ui_parts.Get()) p->SetActivation(true);
        std::string first;
        // The map is sorted by key, so this finds the alphabetically first category:
        // "parts_bumper" comes before "parts_winch". Without part lists the key stays empty.
        for (const auto& [key, entries] : lists_table)
            if (key.rfind("parts_", 0) == 0 && first.empty()) first = key;
        ShowList(first);
    } else if (custom_id == "tune") {
        if (auto* p = ui_tune.Get()) p->SetActivation(true);
        OnTabTune("gearbox");
    } else if (custom_id == "paint") {
        if (auto* p = ui_paint.Get()) p->SetActivation(true);
        ShowList("paint_body");
    } else if (custom_id == "decals") {
        OpenDecals();
    } else if (auto* main = ui_main.Get()) {
        // An unknown id brings back the main panel hidden above, so the player is not left without
        // one.
        main->SetActivation(true);
    }
}

void WorkshopManager::OnHideInterface(const std::string& interface_id) {
    if (interface_id == "paint") ClosePaint();
    for (auto* panel : {ui_upgrades.Get(), ui_wheels.Get(), ui_tune.Get(), ui_parts.Get(), ui_paint.Get()})
        if (panel) panel->SetActivation(false);
    if (auto* g = gearsInterface.Get()) g->Hide();
    if (auto* w = weightInterface.Get()) w->Hide();
    if (auto* a = axlesInterface.Get()) a->Hide();
    ShowList("");
    if (auto* main = ui_main.Get()) main->SetActivation(true);
}

eng::Routine WorkshopManager::RepositionatePivotCameraCoroutine() {
    float dist = 1.0f;
    // The vehicle is looked up on each pass because it may be destroyed between two frames. The
    // distance is measured before the move, so after a last step longer than 0.01 one more pass
    // measures zero and ends the loop.
    while (workshopVehicle && dist > 0.01f) {
        VehicleMain* v = workshopVehicle.Get();
        eng::Transform* pivot = pivotCamera.Get();
        if (!pivot || !v->pivotPoint) break;
        const eng::Vector3 to = v->pivotPoint->position();
        const eng::Vector3 from = pivot->position();
        const eng::Vector3 d = to - from;
        dist = eng::Vec3::Magnitude(d);
        const float step = 0.8f * eng::Time::fixedStepSeconds;
        // The last step lands exactly on the target. The division is reached only when dist is
        // greater than step, so dist is not zero there.
        pivot->SetPosition(dist <= step ? to : from + d * (step / dist));
        co_await eng::EndOfFrame{};
    }
    // The camera switches to the vehicle's own pivot once the loop has ended, and the vehicle is
    // looked up again because its loss also ends the loop.
    if (VehicleMain* v = workshopVehicle.Get(); v && v->pivotPoint)
        if (auto* orbit = cameraControl.Get()) orbit->targetTransform = v->pivotPoint;
}

// Gives "front" when there is no vehicle or the index is out of range, so callers such as the list
// keys always get a usable name.
std::string WorkshopManager::AxleName(int axle) const {
    const VehicleMain* v = workshopVehicle.Get();
    const DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    if (!dv || axle < 0 || axle >= static_cast<int>(dv->axles.size())) return "front";
    return DrivetrainVehicle::AxleName(dv->axles[static_cast<size_t>(axle)].axle_id);
}

// Goes from index to name on the vehicle and from name to entry in the record, so the record's
// axles need not be in the vehicle's order. Null means that no entry has the name.
std::shared_ptr<AxleData> WorkshopManager::WorkingAxle(int axle) const {
    if (!workingVehicleData || axle < 0) return nullptr;
    const std::string name = AxleName(axle);
    for (const auto& a : workingVehicleData->axleDatas)
        if (a && a->axle_group_id == name) return a;
    return nullptr;
}

// The name comes from the workshop vehicle here too, so WorkingAxle and SavedAxle give matching
// entries for one index.
std::shared_ptr<AxleData> WorkshopManager::SavedAxle(int axle) const {
    if (!savedVehicleData || axle < 0) return nullptr;
    const std::string name = AxleName(axle);
    for (const auto& a : savedVehicleData->axleDatas)
        if (a && a->axle_group_id == name) return a;
    return nullptr;
}

}  // namespace offroad
