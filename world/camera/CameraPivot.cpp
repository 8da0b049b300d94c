/*
 * Each Update copies the target's drawn position at once but turns only part of the way to its
 * yaw, with the target's pitch and roll left out.
 */
#include "world/camera/CameraPivot.h"

#include "platform/core/GameObject.h"
#include "platform/physics/DrawnPoses.h"

namespace offroad {

void CameraPivot::Update() {
    eng::Transform* t = target.Get();
    if (!t) return;
    eng::Vector3 drawnPosition;
    eng::Quaternion drawnRotation;
    eng::DrawnPoses::Of(*t, drawnPosition, drawnRotation);
    transform()->SetPosition(drawnPosition);
    lastYaw.value = eng::Quat::EulerAngles(drawnRotation).y;
    const eng::Quaternion wanted = eng::Quat::Euler(0.0f, lastYaw.value, 0.0f);
    // Covers a fixed share of the remaining turn per Update: at 0.01, 90 degrees off closes by
    // 0.9.
    transform()->SetRotation(eng::Quat::Slerp(transform()->rotation(), wanted, pivotSmooth));
}

}  // namespace offroad
