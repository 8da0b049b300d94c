/*
 * Slides both steering pistons from the wheels' steering angles, then turns the rods to follow
 * them. Initialize must run before the first step, as it records the rest offset that the slide is
 * added to.
 */
#include "vehicle/runninggear/PistonSteeringModule.h"

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void PistonSteeringModule::Initialize() {
    if (const eng::Transform* p = steeringPistonL.Get()) steeringPistonInitX = p->localPosition().x;
}

void PistonSteeringModule::FixedUpdate() {
    Suspensions* pair = Ready();
    if (!pair) return;
    const eng::WheelController* left = pair->wheelVehicleL.Get();
    const eng::WheelController* right = pair->wheelVehicleR.Get();
    if (eng::Transform* p = steeringPistonL.Get(); p && left) {
        steeringPistonPos = p->localPosition();
        // Computed from the rest offset, not the last position, so nothing accumulates: 30 degrees
        // * 0.0012 adds 0.036.
        steeringPistonPos.x = steeringPistonInitX + left->steerAngle * steerPistonAdjustX;
        p->SetLocalPosition(steeringPistonPos);
    }
    if (eng::Transform* p = steeringPistonR.Get(); p && right) {
        steeringPistonPos = p->localPosition();
        // The left rest offset is mirrored but the slide keeps its sign: with a rest of -0.2 and
        // 30 degrees, left is -0.164 and right 0.236.
        steeringPistonPos.x = right->steerAngle * steerPistonAdjustX - steeringPistonInitX;
        p->SetLocalPosition(steeringPistonPos);
    }
    const eng::Vector3 up = transform()->up();
    Aim(steeringRodR.Get(), steeringPistonR.Get(), up);
    Aim(steeringRodEndR.Get(), steeringRodR.Get(), up);
    Aim(steeringRodL.Get(), steeringPistonL.Get(), up);
    Aim(steeringRodEndL.Get(), steeringRodL.Get(), up);
}

}  // namespace offroad
