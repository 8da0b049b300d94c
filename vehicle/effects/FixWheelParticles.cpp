#include "vehicle/effects/FixWheelParticles.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace offroad {

void FixWheelParticles::Start() {
    const eng::Transform* parent = transform()->parent();
    wheelController = parent && parent->gameObject ? parent->gameObject->FindComponent<eng::WheelController>() : nullptr;
}

void FixWheelParticles::Update() {
    // Another player's copy has no wheel controller: nothing to follow, the second still runs out.
    if (const eng::WheelController* wheel = wheelController.Get()) {
        const eng::Transform* visual = wheel->visual.Get();
        const eng::Vector3 up = visual ? visual->up() : wheel->transform()->up();
        transform()->SetPosition(wheel->visualPosition - up * (wheel->settings.radius * 0.5f));
    }
    timer += eng::Time::frameTime;
    if (timer > 1.0f) SetEnabled(false);
}

}  // namespace offroad
