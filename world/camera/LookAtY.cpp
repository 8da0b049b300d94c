/*
 * Aims fully at the target, then keeps only the yaw; with lookAtCamera set, Start replaces the
 * target with the primary camera, if there is one.
 */
#include "world/camera/LookAtY.h"

#include "platform/core/GameObject.h"
#include "platform/render/Components.h"

namespace offroad {

void LookAtY::Start() {
    if (!lookAtCamera) return;
    if (eng::Camera* cam = eng::Camera::Primary()) target = cam->transform();
}

void LookAtY::Update() {
    eng::Transform* t = target.Get();
    if (!t) return;
    transform()->LookAt(t->position());
    transform()->SetAnglesDeg(eng::Vector3(0.0f, transform()->anglesDeg().y, 0.0f));
}

}  // namespace offroad
