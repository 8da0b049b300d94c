#include "world/finds/Interactable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace offroad {

void Interactable::Start() {
    if (!showMapIndicator) return;
    if (MapMarkers* map = MapMarkers::Current())
        indicator = map->AddIndicator(gameObject->name, transform()->position(), indicatorSprite, indicatorColor,
                                      indicatorSize);
}

void Interactable::FixedUpdate() {
    const VehicleMain* vehicle = VehicleSpawner::PlayerVehicle();
    if (!vehicle) return;
    playerDistance = glm::length(transform()->position() - vehicle->transform()->position());
    tickTime += eng::Time::fixedStepSeconds;
    // A little under the tick, so that float sums of the step do not skip one.
    if (tickTime < tickSeconds - 1e-4f) return;
    tickTime = 0.0f;
    canInteract = playerDistance <= interactDistance;
    if (canInteract == triggerSwitch) return;
    triggerSwitch = canInteract;
    OnAllowInteract.Invoke(canInteract);
}

void Interactable::OnDestroy() {
    // The map may have gone first with the scene: then there is nothing to take the marker off.
    if (indicator)
        if (MapMarkers* map = MapMarkers::Current()) map->RemoveIndicator(indicator);
    indicator.reset();
}

}  // namespace offroad
