/*
 * Aims at the target's drawn position; a target set beforehand is used until the delayed search,
 * and stays if that finds no vehicle.
 */
#include "world/camera/LookAtTarget.h"

#include "platform/core/GameObject.h"
#include "platform/physics/DrawnPoses.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

void LookAtTarget::Start() {
    Invoke(
        [this] {
            if (VehicleMain* vm = eng::FindFirstOfType<VehicleMain>()) target = vm->transform();
        },
        1.0f);
}

void LookAtTarget::Update() {
    if (eng::Transform* t = target.Get()) transform()->LookAt(eng::DrawnPoses::PositionOf(*t));
}

}  // namespace offroad
