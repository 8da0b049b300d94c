#pragma once
// The touch-driven orbit camera that follows a target: drag to orbit, pinch to zoom; it swings
// behind the direction of travel, looks forward while the vehicle reverses on the ground and keeps
// above the ground. It places itself after every frame's updates, so it sees the target's final
// pose of the frame.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/physics/PhysicsTypes.h"
#include "vehicle/body/VehicleCamera.h"

namespace offroad {

struct CameraControlRunning {
    eng::Vector3 lookDirection{0.0f};
    eng::Vector3 lookVelocity{0.0f};
    eng::Vector3 lookAtPosition{0.0f};
    eng::Vector2 rot{0.0f};      // pitch, yaw (degrees)
    eng::Vector2 prevRot{0.0f};
    bool firstFrame = true;
    eng::Vector3 prevTargetPosition{0.0f};
    float activeRotationSmoothing = 0.25f;
    float activeFollowRotSmoothing = 0.3f;
    float rotVel = 0.0f;
    eng::ListenerId dragListener = 0;
    eng::ListenerId pinchListener = 0;
};

class CameraControl : public eng::Component, private eng::RunningState<CameraControlRunning>, public VehicleCamera {
    ENG_COMPONENT(CameraControl)

    eng::Handle<eng::Transform> targetTransform;
    bool clampRotation = true;
    float distance = 5.0f;
    float maxDistance = 13.0f;
    float minDistance = 3.0f;
    bool followTargetsRotation = false;
    float rotationSmoothing = 0.25f;
    float followRotSmoothing = 0.3f;
    float verticalMaxAngle = 80.0f;
    float verticalMinAngle = -40.0f;
    eng::Vector2 rotationSensitivity{5.0f, 5.0f};
    eng::LayerMask groundLayerMask = eng::LayerMask::All();
    float initXRotation = 0.0f;
    float initYRotation = 0.0f;
    eng::Vector3 targetPositionOffset{0.0f};
    bool isReverseGear = false;
    bool isGrounded = false;
    ENG_FIELDS(CameraControl, targetTransform, clampRotation, distance, maxDistance, minDistance, followTargetsRotation,
               rotationSmoothing, followRotSmoothing, verticalMaxAngle, verticalMinAngle, rotationSensitivity,
               groundLayerMask, initXRotation, initYRotation, targetPositionOffset, isReverseGear, isGrounded)

    // Height the camera keeps over the ground straight below it, m.
    static constexpr float groundClearance = 0.3f;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void TouchRotate(float delta_x, float delta_y);
    void ZoomPinch(float zoom);
    void SetRotation(float rot_x, float rot_y, float rot_z);
    void ResetRotation();
    void ResetRotationInstant();
    // The drag and pinch gestures on this object on or off.
    void SetControls(bool active);
    // The ground and reverse flags, from the vehicle this camera follows; others are not heard.
    void VehicleStep(const eng::Transform* vehicle, bool grounded, bool reversing) override;

    float Pitch() const { return rot.x; }
    float Yaw() const { return rot.y; }

    // Pitch brought into -360..360 by one turn.
    static float WrapPitch(float pitch);
    // The smoothing time used: s less the angular speed, never under 0.1 s, also when s itself is
    // below 0.1 (then the bounds cross and the lower one wins).
    static float EffectiveSmoothing(float s, float rotVel);

private:
    eng::Routine ResetInstantRoutine();
    void Reposition();
};

}  // namespace offroad
