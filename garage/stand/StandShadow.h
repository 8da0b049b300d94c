#pragma once
// The soft ground shadow under a vehicle on a stand, as the garage and the dealer put it.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

// Made from the game manager's shadow template on the ground below the stand, just above it;
// none without the template.
eng::GameObject* MakeStandShadow(const eng::Vector3& standAt);
// Sized to the vehicle's width and length, and shown.
void FitStandShadow(eng::GameObject& shadow, VehicleMain& vehicle);

}  // namespace offroad
