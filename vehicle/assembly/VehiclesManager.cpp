/*
 * Makes a vehicle as one long coroutine: check the record, load the template, instantiate it,
 * assemble its parts, let it settle and hand it over. The work is spread over several waits,
 * during which the scene may go away, so handles to the manager and the vehicle are tested again
 * after the waits. From the moment the object exists, an exit without a vehicle also destroys it.
 */
#include "vehicle/assembly/VehiclesManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/assembly/VehicleRecordCheck.h"

namespace offroad {

eng::Handle<VehiclesManager> VehiclesManager::instance;

void VehiclesManager::Awake() { instance = this; }

void VehiclesManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

eng::Task<VehicleMain*> VehiclesManager::InstantiateVehicle(std::shared_ptr<VehicleItem> vehicleItem,
                                                            std::shared_ptr<VehicleData> vehicleData, eng::Vector3 position,
                                                            eng::Vector3 rotation, std::function<void(VehicleMain*)> callback) {
    eng::Handle<VehiclesManager> self(this);
    if (!vehicleItem) {
        eng::Log::Error("VehiclesManager: a vehicle without a catalogue entry cannot be made");
        co_return nullptr;
    }
    // A null record is allowed and skips the check; it is passed on as null to InitializeVehicle.
    if (vehicleData) {
        const std::string refused = CheckVehicleRecord(*vehicleData, *vehicleItem);
        if (!refused.empty()) {
            eng::Log::Error("VehiclesManager: the record of " + vehicleItem->name_id + " (id " + std::to_string(vehicleData->id) +
                            ") cannot be built: " + refused);
            co_return nullptr;
        }
    }
    auto loadable = co_await VehicleAssemblyManager::LoadTemplate(vehicleItem->loadablePrefabKey);
    if (!loadable || !self) co_return nullptr;
    co_await eng::NextFrame{};
    // The load was good before the wait, but a frame has passed, so manager and load status are
    // both tested again before Result() is used.
    if (!self || loadable->status() != eng::LoadStatus::Loaded) co_return nullptr;
    const eng::Quaternion turn = eng::Quat::Euler(rotation);
    eng::GameObject* object = eng::Instantiate(loadable->Result(), position, turn);
    // Tracks the object apart from its VehicleMain, so cleanup still finds it when only the
    // component has gone.
    eng::Handle<eng::GameObject> created(object);
    VehicleMain* main = object ? object->FindComponent<VehicleMain>() : nullptr;
    if (!main) {
        eng::Log::Error("VehiclesManager: the template " + vehicleItem->loadablePrefabKey + " has no VehicleMain");
        if (object) eng::Destroy(object);
        co_return nullptr;
    }
    eng::Handle<VehicleMain> vehicle(main);
    try {
        if (auto* body = main->rb.Get()) {
            // Kinematic while the parts are put on, so that gravity and contacts do not move a
            // half-built vehicle.
            body->kinematicBody = true;
            body->SetPosition(position);
            body->SetRotation(turn);
        }
        main->loadableObject = loadable;
        main->InitializeVehicle(vehicleItem, vehicleData);
        if (!main->vehicleAssemblyManager) {
            // Without a parts template the vehicle still gets its upgrades and running gear.
            eng::GameObject* assembly = eng::GameObject::Create("VehicleAssembly", main->transform());
            main->vehicleAssemblyManager = assembly->AttachComponent<VehicleAssemblyManager>();
        }
        co_await main->vehicleAssemblyManager->AssemblyVehicle(main);
        if (!vehicle || !self) {
            // A scene that went away takes its half-built vehicle with it.
            if (auto* o = created.Get()) eng::Destroy(o);
            co_return nullptr;
        }
        // Physics takes over here, and the delay gives the body time to settle. The velocities it
        // gathered meanwhile are zeroed afterwards, so it is handed over at rest.
        if (auto* body = vehicle->rb.Get()) body->kinematicBody = false;
        co_await eng::Task<>::Delay(250);
        if (!vehicle || !self) {
            if (auto* o = created.Get()) eng::Destroy(o);
            co_return nullptr;
        }
        if (auto* body = vehicle->rb.Get()) {
            body->SetVelocity(eng::Vector3(0.0f));
            body->SetAngularVelocity(eng::Vector3(0.0f));
        }
    } catch (...) {
        // Reached when initializing or assembling throws: the object is removed first, then the
        // exception goes on to fail the task.
        if (auto* o = created.Get()) eng::Destroy(o);
        throw;
    }
    VehicleMain* ready = vehicle.Get();
    // Outside the try block, so an exception from the callback fails the task but does not destroy
    // the finished vehicle.
    if (callback) callback(ready);
    co_return ready;
}

}  // namespace offroad
