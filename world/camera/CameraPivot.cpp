#include "world/camera/CameraPivot.h"

#include "platform/core/GameObject.h"

namespace offroad {

void CameraPivot::Update() {
    eng::Transform* t = target.Get();
    if (!t) return;
    transform()->SetPosition(t->position());
    lastYaw.value = t->anglesDeg().y;
    const eng::Quaternion wanted = eng::Quat::Euler(0.0f, lastYaw.value, 0.0f);
    transform()->SetRotation(eng::Quat::Slerp(transform()->rotation(), wanted, pivotSmooth));
}

}  // namespace offroad
