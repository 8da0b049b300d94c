/*
 * Brings vehicles into the map scene through VehiclesManager and keeps a handle to the player's
 * one. Both player entry points run through Spawn, which looks up record and catalogue entry,
 * starts the creation and returns long before it need be finished; OnPlayerVehicleReady then does
 * the hand-over from the creation's callback. Other players' vehicles take a shorter path that
 * leaves `vehicle` untouched. Since creation spans several frames, the player path holds the
 * spawner by handle and checks it again when the result arrives.
 */
#include "vehicle/assembly/VehicleSpawner.h"

#include <cmath>

#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/body/MapIndicator.h"
#include "vehicle/assembly/VehiclesManager.h"

namespace offroad {

eng::Handle<VehicleSpawner> VehicleSpawner::instance;
bool VehicleSpawner::isReadyToSpawn = false;

namespace {
// A half turn about y, used only while a vehicle is being created. The player's vehicle then takes
// the spawn point's rotation if there is one.
const eng::Vector3 kCreationAngles(0.0f, 180.0f, 0.0f);
const eng::Color kPlayerMarkerColor(0.0f, 1.0f, 0.0f, 1.0f);
const eng::Color kNetworkPlayerMarkerColor(0.9411765f, 1.0f, 1.0f, 1.0f);

// The vehicle's marker on the scene's map, when there is a map.
void AddMapMarker(VehicleMain* vm, const std::string& id, const eng::Color& color, float size) {
    // Without a map the vehicle's playerIndicator keeps the value it had. Without a game manager
    // the marker is still added, with an empty sprite path.
    MapMarkers* map = MapMarkers::Current();
    if (!map) return;
    const GameManager* manager = GameManager::instance.Get();
    const std::string sprite = manager ? manager->indicatorSprite.path : std::string();
    vm->playerIndicator.value = map->AddIndicator(id, vm->transform()->position(), sprite, color, size);
}
}  // namespace

void VehicleSpawner::Awake() {
    instance = this;
    Publish(this, this);
}

void VehicleSpawner::Start() { isReadyToSpawn = true; }

void VehicleSpawner::OnDestroy() {
    isReadyToSpawn = false;
    Withdraw(this);
    // Clears the handle only while it still names this spawner, so a spawner that woke later and
    // took its place stays registered.
    if (instance.Get() == this) instance = nullptr;
}

VehicleMain* VehicleSpawner::PlayerVehicle() {
    const VehicleSpawner* spawner = instance.Get();
    return spawner ? spawner->vehicle.Get() : nullptr;
}

eng::Vector3 VehicleSpawner::SpawnPosition() const {
    const eng::Transform* at = spawnPoint.Get();
    return at ? at->position() : transform()->position();
}

eng::Routine VehicleSpawner::SpawnVehicle(int vehicle_id, std::function<void(VehicleMain*)> callback) {
    return Spawn(vehicle_id, std::move(callback), nullptr);
}

// Turns the one-callback form into Ready's terms: the vehicle's object on success, null from the
// second function when the creation yields nothing.
eng::Routine VehicleSpawner::SpawnPlayerVehicle(int vehicle_id, Ready ready) {
    return Spawn(
        vehicle_id, [ready](VehicleMain* vm) { ready(vm ? vm->gameObject : nullptr); }, [ready] { ready(nullptr); });
}

eng::Routine VehicleSpawner::Spawn(int vehicle_id, std::function<void(VehicleMain*)> callback,
                                   std::function<void()> gaveNone) {
    // The record comes first because its name_id is the key into the catalogue; without a record
    // the catalogue is not asked.
    std::shared_ptr<VehicleData> record = GameDataController::GetVehicleDataByID(vehicle_id);
    const VehicleList* list = VehicleList::instance.Get();
    std::shared_ptr<VehicleItem> item = record && list ? list->GetVehicleByNameID(record->name_id) : nullptr;
    VehiclesManager* manager = VehiclesManager::instance.Get();
    if (!record || !item || !manager) {
        eng::Log::Error("VehicleSpawner: no vehicle for id " + std::to_string(vehicle_id) +
                        (!record ? " (no saved record)" : !item ? " (not in the catalogue)" : " (no vehicles manager)"));
        if (gaveNone) gaveNone();
        co_return;
    }
    eng::Handle<VehicleSpawner> self(this);
    // Shared by the two lambdas below, which can run after this routine has ended, so it cannot be
    // a plain local.
    auto handed = std::make_shared<bool>(false);
    auto creation = manager->InstantiateVehicle(item, record, SpawnPosition(), kCreationAngles,
                                                [self, callback, handed](VehicleMain* vm) {
                                                    *handed = true;
                                                    VehicleSpawner* s = self.Get();
                                                    if (s && vm) s->OnPlayerVehicleReady(vm, callback);
                                                });
    if (gaveNone) {
        // InstantiateVehicle runs its callback before its task ends, so the flag is settled by
        // now: still false means no vehicle came. If the spawner itself is gone, nobody is told.
        creation.OnCompleted([self, handed, gaveNone] {
            if (!*handed && self) gaveNone();
        });
    }
    // Waits one frame, not for the vehicle; the callbacks report that.
    co_await eng::NextFrame{};
}

void VehicleSpawner::OnPlayerVehicleReady(VehicleMain* vm, const std::function<void(VehicleMain*)>& callback) {
    // Set before anything else, so that PlayerVehicle() already answers with this vehicle when the
    // controls, the callback or the event's listeners ask.
    vehicle = vm;
    if (PlayerVehicleControls* controls = PlayerVehicleControls::Current()) controls->TakePlayerVehicle(vm);
    if (auto* controller = vm->vehicleController.Get()) controller->input.RequestEngineStart();
    vm->Cleanup();
    if (const eng::Transform* at = spawnPoint.Get())
        if (auto* body = vm->rb.Get()) body->SetRotation(at->rotation());
    // Must come before SetPlayerIndicator, which reads the playerIndicator value stored here.
    AddMapMarker(vm, "player", kPlayerMarkerColor, 32.0f);
    if (MapMarkers* map = MapMarkers::Current()) map->SetPlayerIndicator(vm->playerIndicator.value);
    if (callback) callback(vm);
    OnVehicleSpawned.Invoke();
}

// A missing record leaves the item null too, so one test covers both. On failure the callback is
// not run. The lambda captures no spawner, so the rest of the work does not depend on this one
// staying alive.
void VehicleSpawner::SpawnNetworkVehicle(std::shared_ptr<VehicleData> vehicleData, eng::Vector3 spawnPos,
                                         std::function<void(VehicleMain*)> callback) {
    const VehicleList* list = VehicleList::instance.Get();
    std::shared_ptr<VehicleItem> item = vehicleData && list ? list->GetVehicleByNameID(vehicleData->name_id) : nullptr;
    VehiclesManager* manager = VehiclesManager::instance.Get();
    if (!item || !manager) {
        eng::Log::Error("VehicleSpawner: no catalogue vehicle for another player's record");
        return;
    }
    manager->InstantiateVehicle(item, vehicleData, spawnPos, kCreationAngles, [callback](VehicleMain* vm) {
        if (!vm) return;
        AddMapMarker(vm, "network-player", kNetworkPlayerMarkerColor, 24.0f);
        vm->Cleanup();
        if (callback) callback(vm);
    });
}

eng::Quaternion VehicleSpawner::HeadingOf(const eng::Transform& at) {
    const eng::Vector3 forward = at.forward();
    // A tipped or rolled object still gives its heading; one looking straight up or down has none.
    if (std::hypot(forward.x, forward.z) < 1e-4f) return eng::Quat::Identity();
    // The height of forward is left out, so pitch does not matter: forward (1, 0, 0) and (0.6,
    // 0.8, 0) both give atan2 of a positive x and 0, which is 90 degrees, and (0, 0, 1) gives 0.
    return eng::Quat::Euler(0.0f, glm::degrees(std::atan2(forward.x, forward.z)), 0.0f);
}

eng::Quaternion VehicleSpawner::SpawnHeading() const {
    const eng::Transform* at = spawnPoint.Get();
    return HeadingOf(at ? *at : *transform());
}

void VehicleSpawner::PlaceAtRest(VehicleMain* target, const eng::Vector3& position, const eng::Quaternion& heading) {
    if (!target) return;
    // At rest, or the speed it had would carry it on from where it was put.
    if (auto* body = target->rb.Get()) {
        body->SetRotation(heading);
        body->SetVelocity(eng::Vector3(0.0f));
        body->SetAngularVelocity(eng::Vector3(0.0f));
    }
    if (auto* controller = target->vehicleController.Get())
        for (eng::WheelController* wheel : controller->Wheels()) wheel->angularVelocity = 0.0f;
    // The position is set through the transform, so a vehicle without a body is still placed.
    target->transform()->SetPositionAndRotation(position, heading);
}

void VehicleSpawner::RepositionVehicle(VehicleMain* target) { PlaceAtRest(target, SpawnPosition(), SpawnHeading()); }

void VehicleSpawner::DisableVehicle() {
    // Flips the object's own active flag, so a second call turns the vehicle back on.
    if (VehicleMain* vm = vehicle.Get()) vm->gameObject->SetActivation(!vm->gameObject->LocallyActive());
}

}  // namespace offroad
