#pragma once
// A desktop orbit camera driven by the mouse: drag to orbit (a drag gesture on its object), the
// wheel to zoom. It moves in the
// physics step and stays 1 m above whatever lies within 1 m below it.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace offroad {

struct CameraPivotRunning {
    eng::Vector3 position{0.0f};
    float mouseX = 0.0f;
    float mouseY = 20.0f;
    float desiredDistance = 0.0f;
    float distanceVelocity = 0.0f;
    eng::Vector3 desiredPosition{0.0f};
    eng::Vector3 positionVelocity{0.0f};
    eng::Quaternion rotation{1, 0, 0, 0};
    bool firstStep = true;
    eng::ListenerId dragListener = 0;
};

class CameraPivotControl : public eng::Component, private eng::RunningState<CameraPivotRunning> {
    ENG_COMPONENT(CameraPivotControl)

    eng::Handle<eng::Transform> target;
    float distance = 8.0f;
    float minDistance = 5.0f;
    float maxDistance = 13.0f;
    float horizontalMouseSensitivity = 5.0f;
    float verticalMouseSensitivity = 5.0f;
    float mouseWheelSensitivity = 5.0f;
    float verticalMinAngle = -40.0f;
    float verticalMaxAngle = 80.0f;
    float smoothing = 0.05f;
    float distanceSmoothing = 0.05f;
    bool followTargetsRotation = false;
    ENG_FIELDS(CameraPivotControl, target, distance, minDistance, maxDistance, horizontalMouseSensitivity,
               verticalMouseSensitivity, mouseWheelSensitivity, verticalMinAngle, verticalMaxAngle, smoothing,
               distanceSmoothing, followTargetsRotation)

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // Bound to the drag gesture on the same object, when there is one.
    void SetMouseInput(float deltaPos_x, float deltaPos_y);
    float Yaw() const { return mouseX; }
    float Pitch() const { return mouseY; }
};
}  // namespace offroad
