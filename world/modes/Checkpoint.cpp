/*
 * Turns physics contacts into vehicle events and the camera's distance into near, middle or far
 * events. A routine started in OnEnable repeats CheckDistance until OnDisable stops it, while the
 * trigger callbacks use VehicleOf to find whose collider touched the zone and drop contacts that
 * lead to no vehicle.
 */
#include "world/modes/Checkpoint.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Components.h"
#include "vehicle/assembly/VehicleTrigger.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

void Checkpoint::OnEnable() {
    if (eng::Camera* camera = eng::Camera::Primary()) targetCamera = camera->transform();
    StartRoutine(DistanceChecks());
}

void Checkpoint::OnDisable() { StopAllRoutines(); }

eng::Routine Checkpoint::DistanceChecks() {
    for (;;) {
        // Checked before the first wait, so a newly shown checkpoint need not wait 0.2 s for its
        // band.
        CheckDistance();
        co_await eng::WaitSeconds{checkSeconds};
    }
}

void Checkpoint::CheckDistance() {
    // A scene drawn by no camera (or one whose camera came later) measures from the camera it finds.
    if (!targetCamera)
        if (eng::Camera* camera = eng::Camera::Primary()) targetCamera = camera->transform();
    eng::Transform* target = targetCamera.Get();
    if (!target) return;
    distance = eng::Vec3::Distance(transform()->position(), target->position());
    // Upper bounds are exclusive: 59.9 is near, 60 is middle and 200 is far. The event is raised
    // at every check, not only when the band changes, so listeners must bear repeats.
    if (distance < nearBelow) OnDistanceNear.Invoke();
    else if (distance < middleBelow) OnDistanceMiddle.Invoke();
    else OnDistanceFar.Invoke();
}

VehicleMain* Checkpoint::VehicleOf(eng::Collider* other) {
    if (!other || !other->gameObject) return nullptr;
    auto* trigger = other->gameObject->FindComponent<VehicleTrigger>();
    if (!trigger) return nullptr;
    // The trigger's own link wins; the search up the hierarchy is for triggers without one.
    if (VehicleMain* vehicle = trigger->vehicle.Get()) return vehicle;
    return trigger->FindComponentAbove<VehicleMain>();
}

void Checkpoint::OnTriggerBegin(eng::Collider* other) {
    if (!IsEnabledAndActive()) return;
    if (VehicleMain* vehicle = VehicleOf(other)) OnTriggerInVehicle.Invoke(vehicle);
}

void Checkpoint::OnTriggerEnd(eng::Collider* other) {
    if (!IsEnabledAndActive()) return;
    if (VehicleMain* vehicle = VehicleOf(other)) OnTriggerOutVehicle.Invoke(vehicle);
}

}  // namespace offroad
