/*
 * Ties a wheel component to its vehicle: enabling notifies the VehicleController above, while
 * disabling and destruction share Leave.
 */
#include "platform/vehiclephysics/WheelController.h"

#include "platform/core/GameObject.h"
#include "platform/vehiclephysics/VehicleController.h"

namespace eng {

WheelController::~WheelController() { Leave(); }

void WheelController::OnEnable() {
    userPointer = this;
    if (auto* v = FindComponentAbove<VehicleController>()) v->WheelsChanged();
}

void WheelController::OnDisable() { Leave(); }
void WheelController::OnDestroy() { Leave(); }

void WheelController::Leave() {
    VehicleController* v = vehicle.value;
    // Null when no vehicle holds the wheel, so repeated exits are harmless.
    if (!v) return;
    v->DetachWheel(this);
    v->WheelsChanged();
}

}  // namespace eng
