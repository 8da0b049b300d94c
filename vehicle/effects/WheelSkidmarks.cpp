#include "vehicle/effects/WheelSkidmarks.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace offroad {

void WheelSkidmarks::Awake() {
    skidmarksController = eng::FindFirstOfType<Skidmarks>();
    wheelController = FindComponent<eng::WheelController>();
    rb = FindComponentAbove<eng::Rigidbody>();
    lastFixedUpdateTime = eng::Time::time;
    if (!skidmarksController.Get()) SetEnabled(false);
}

// The step's state is that of its end.
void WheelSkidmarks::FixedUpdate() { lastFixedUpdateTime = eng::Time::fixedTime + eng::Time::fixedStepSeconds; }

float WheelSkidmarks::SkidSpeed() const {
    const eng::WheelController* wheel = wheelController.Get();
    const eng::Rigidbody* body = rb.Get();
    if (!wheel || !body || !wheel->isGrounded) return 0.0f;
    // The wheel's own frame at the contact: steering turns it with the wheel.
    const eng::Vector3 velocity = body->velocity();
    const float lateral = glm::dot(velocity, wheel->hitSidewaysDir);
    const float surface = wheel->settings.radius * wheel->Rpm() * 2.0f * eng::Scalar::PI / 60.0f;
    const float forward = glm::dot(velocity, wheel->hitForwardDir);
    return std::fabs(lateral) + std::fabs(forward - surface) * 7.0f;
}

void WheelSkidmarks::LateUpdate() {
    Skidmarks* marks = skidmarksController.Get();
    const eng::WheelController* wheel = wheelController.Get();
    const eng::Rigidbody* body = rb.Get();
    if (!marks || !wheel || !body || !wheel->isGrounded) return EndStrip();
    wheelHitInfo = {wheel->hitPoint, wheel->hitNormal, wheel->hitForwardDir, wheel->hitSidewaysDir};
    const float skid = SkidSpeed();
    if (!(skid >= SKID_FX_SPEED)) return EndStrip();
    // A slot another wheel has written since is no longer this strip's end.
    if (lastSkid != -1 && marks->SerialOf(lastSkid) != lastSkidSerial) lastSkid = -1;
    const float intensity = eng::Scalar::Clamp01(skid / MAX_SKID_INTENSITY);
    // The contact was found at the last physics step; the body has moved on since.
    const float since = eng::Scalar::Clamp(eng::Time::time - lastFixedUpdateTime, 0.0f, 0.25f);
    const eng::Vector3 point = wheelHitInfo.point + body->velocity() * since;
    lastSkid = marks->AddSkidMark(point, wheelHitInfo.normal, wheel->settings.width, intensity, lastSkid);
    lastSkidSerial = marks->SerialOf(lastSkid);
}

}  // namespace offroad
