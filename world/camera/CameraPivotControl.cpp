/*
 * Adds up drag input as yaw and pitch between physics steps; each FixedUpdate turns these and the
 * wheel zoom into a point on a sphere about the target. The camera eases towards that point, is
 * lifted off near ground and is then aimed at the target. Without a target the step does nothing,
 * though drags still add up.
 */
#include "world/camera/CameraPivotControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/ui/FingerGestures.h"
#include "world/camera/CameraControl.h"

namespace offroad {

using eng::Vector3;
namespace Scalar = eng::Scalar;

void CameraPivotControl::Start() {
    distance = Scalar::Clamp(distance, minDistance, maxDistance);
    desiredDistance = distance;
    mouseX = 0.0f;
    mouseY = 20.0f;
}

void CameraPivotControl::OnEnable() {
    // Makes the next step jump to its place instead of easing in from a stale position.
    firstStep = true;
    if (auto* drag = FindComponent<eng::ui::DragGesture>())
        dragListener = drag->onDrag.Subscribe([this](eng::Vector2 d) { SetMouseInput(d.x, d.y); });
}

void CameraPivotControl::OnDisable() {
    if (auto* drag = FindComponent<eng::ui::DragGesture>()) drag->onDrag.Unsubscribe(dragListener);
}

void CameraPivotControl::SetMouseInput(float deltaPos_x, float deltaPos_y) {
    mouseX += deltaPos_x * horizontalMouseSensitivity;
    mouseY -= deltaPos_y * verticalMouseSensitivity;
}

void CameraPivotControl::FixedUpdate() {
    eng::Transform* t = target.Get();
    if (!t) return;
    mouseY = Scalar::Clamp(CameraControl::WrapPitch(mouseY), verticalMinAngle, verticalMaxAngle);
    const float wheel = eng::Input::mouseScrollDelta().y;
    // Zoom counts from the present distance, not from the goal: at 8, with the wheel at 1 and
    // sensitivity 5, the goal is 3, clamped to 5.
    if (std::fabs(wheel) > 0.02f)
        desiredDistance = Scalar::Clamp(distance - wheel * mouseWheelSensitivity, minDistance, maxDistance);
    const float dt = eng::Time::frameTime;
    distance = Scalar::Clamp(Scalar::SmoothDamp(distance, desiredDistance, distanceVelocity, distanceSmoothing, dt),
                             minDistance, maxDistance);
    rotation = eng::Quat::Euler(mouseY, mouseX, 0.0f);
    // In this order the orbit angles are relative to the target's own rotation.
    if (followTargetsRotation) rotation = t->rotation() * rotation;
    desiredPosition = t->position() + rotation * Vector3(0.0f, 0.0f, -distance);
    if (firstStep) {
        position = desiredPosition;
        positionVelocity = Vector3(0.0f);
        firstStep = false;
    } else {
        position = eng::Vec3::SmoothDamp(position, desiredPosition, positionVelocity, smoothing, dt);
    }
    eng::RayHit hit;
    // The lifted position is kept, so the next step eases on from there.
    if (eng::Physics::CastRay(position, Vector3(0, -1, 0), hit, 1.0f, eng::LayerMask::All().Without(2)))
        position = hit.point + Vector3(0, 1, 0);
    transform()->SetPosition(position);
    transform()->LookAt(t->position());
}

}  // namespace offroad
