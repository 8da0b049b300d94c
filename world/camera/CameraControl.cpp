/*
 * Turns finger gestures and the followed target's motion into a camera pose. Gestures and setters
 * merely change rot and distance, and VehicleStep the two ground flags; LateUpdate then applies
 * the limits, smooths the view direction and places the camera through Reposition. The values may
 * therefore lie outside their limits until the next LateUpdate.
 */
#include "world/camera/CameraControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/DrawnPoses.h"
#include "platform/physics/Physics.h"
#include "platform/ui/FingerGestures.h"

namespace offroad {

using eng::Vector3;
namespace Scalar = eng::Scalar;
namespace Vec3 = eng::Vec3;
namespace Quat = eng::Quat;

// Takes off or adds a single turn: -370 becomes -10 and 400 becomes 40, while 300 stays as it is.
float CameraControl::WrapPitch(float pitch) {
    if (pitch < -360.0f) pitch += 360.0f;
    if (pitch > 360.0f) pitch -= 360.0f;
    return pitch;
}

float CameraControl::EffectiveSmoothing(float s, float rotVelocity) {
    return Scalar::Clamp(s - 0.03f * rotVelocity, 0.1f, s);
}

// Reposition reads these copies, so ResetInstantRoutine can change them for a while and restore
// them from the configured fields.
void CameraControl::Awake() {
    activeRotationSmoothing = rotationSmoothing;
    activeFollowRotSmoothing = followRotSmoothing;
}

void CameraControl::Start() {
    distance = Scalar::Clamp(distance, minDistance, maxDistance);
    rot = {initXRotation, initYRotation};
    prevRot = rot;
}

void CameraControl::OnEnable() {
    VehicleCamera::Publish(this, this);
    if (auto* drag = FindComponent<eng::ui::DragGesture>())
        dragListener = drag->onDrag.Subscribe([this](eng::Vector2 d) { TouchRotate(d.x, d.y); });
    if (auto* pinch = FindComponent<eng::ui::PinchGesture>())
        pinchListener = pinch->onPinch.Subscribe([this](float zoom) { ZoomPinch(zoom); });
}

void CameraControl::OnDisable() {
    VehicleCamera::Withdraw(this);
    if (auto* drag = FindComponent<eng::ui::DragGesture>()) drag->onDrag.Unsubscribe(dragListener);
    if (auto* pinch = FindComponent<eng::ui::PinchGesture>()) pinch->onPinch.Unsubscribe(pinchListener);
}

void CameraControl::TouchRotate(float delta_x, float delta_y) {
    rot.y += delta_x * rotationSensitivity.x;
    rot.x -= delta_y * rotationSensitivity.y;
}

// Scales rather than adds: a zoom of 1.2 takes 5 m to 6 m.
void CameraControl::ZoomPinch(float zoom) { distance *= zoom; }

void CameraControl::SetRotation(float rot_x, float rot_y, float) { rot = {rot_x, rot_y}; }

void CameraControl::ResetRotation() { rot = {initXRotation, initYRotation}; }

void CameraControl::ResetRotationInstant() { StartRoutine(ResetInstantRoutine()); }

eng::Routine CameraControl::ResetInstantRoutine() {
    rot = {initXRotation, initYRotation};
    activeRotationSmoothing = 0.0f;
    activeFollowRotSmoothing = 0.0f;
    co_await eng::EndOfFrame{};
    activeRotationSmoothing = rotationSmoothing;
    activeFollowRotSmoothing = followRotSmoothing;
}

void CameraControl::SetControls(bool active) {
    if (auto* drag = FindComponent<eng::ui::DragGesture>()) drag->SetEnabled(active);
    if (auto* pinch = FindComponent<eng::ui::PinchGesture>()) pinch->SetEnabled(active);
}

void CameraControl::VehicleStep(const eng::Transform* vehicle, bool grounded, bool reversing) {
    // The null test comes first because an empty target would otherwise match a null vehicle.
    if (!vehicle || vehicle != targetTransform.Get()) return;
    isGrounded = grounded;
    isReverseGear = reversing;
}

void CameraControl::LateUpdate() {
    if (targetTransform.Get()) Reposition();
}

void CameraControl::Reposition() {
    eng::Transform* target = targetTransform.Get();
    eng::Transform* self = transform();

    if (clampRotation) rot.x = Scalar::Clamp(WrapPitch(rot.x), verticalMinAngle, verticalMaxAngle);
    distance = Scalar::Clamp(distance, minDistance, maxDistance);

    rotVel = std::fabs(glm::length(rot) - glm::length(prevRot));
    prevRot = rot;
    const float s = followTargetsRotation ? activeFollowRotSmoothing : activeRotationSmoothing;
    const float smoothing = EffectiveSmoothing(s, rotVel);

    // Where the target is drawn this frame, so the camera moves with it between physics steps.
    Vector3 targetPosition;
    eng::Quaternion targetRotation;
    eng::DrawnPoses::Of(*target, targetPosition, targetRotation);
    const Vector3 forward = Vec3::Normalize(targetRotation * Vec3::Forward());
    const Vector3 travel = targetPosition - prevTargetPosition;
    const float travelled = glm::length(travel);
    // Movement of 0.08 m or less in a frame, about 17 km/h at 60 frames a second, gives no steady
    // direction and could not be normalised at zero, so the target's forward stands in.
    const Vector3 travelDirection = travelled <= 0.08f ? forward : Vec3::Normalize(travel);

    Vector3 base = Vec3::Forward();
    if (followTargetsRotation)
        base = Vec3::Normalize(Vec3::Lerp(travelDirection, forward, Scalar::Clamp01(travelled * smoothing)));
    // Reversing makes the travel direction point backwards; the target's forward keeps the camera
    // from swinging round to the front.
    if (isGrounded && isReverseGear) base = forward;
    const Vector3 right = followTargetsRotation ? Vec3::Normalize(Vec3::Cross(Vec3::Up(), base)) : Vec3::Right();

    lookAtPosition = targetPosition + targetRotation * targetPositionOffset;
    prevTargetPosition = targetPosition;

    // Pitch turns base first and yaw then turns the result about the world's up, so yaw leaves the
    // slope of the view unchanged.
    const Vector3 wanted = Quat::AngleAxis(rot.y, Vec3::Up()) * (Quat::AngleAxis(rot.x, right) * base);
    if (firstFrame) {
        lookDirection = wanted;
        lookVelocity = Vector3(0.0f);
        firstFrame = false;
    } else {
        lookDirection = Vec3::SmoothDamp(lookDirection, wanted, lookVelocity, smoothing, eng::Time::frameTime);
    }

    lookDirection = Vec3::ClampMagnitude(lookDirection, distance);
    Vector3 position = lookAtPosition - distance * lookDirection;
    eng::RayHit hit;
    // The ray starts 100 m above the camera so that it also finds ground the camera has sunk
    // below: with ground at 12 m, a camera at 11.5 m is lifted to 12.3 m.
    if (eng::Physics::CastRay(position + Vector3(0, 100, 0), Vector3(0, -1, 0), hit, 1000.0f, groundLayerMask) &&
        position.y < hit.point.y + groundClearance)
        position.y = hit.point.y + groundClearance;
    self->SetPositionAndRotation(position, Quat::RotationLookingAlong(lookDirection));
    // Aims again from the final position, because the lift over the ground changes the line to the
    // target.
    if (!followTargetsRotation) self->LookAt(lookAtPosition);
}

}  // namespace offroad
