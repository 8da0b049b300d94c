/*
 * Compares, each physics step, whether the body's place is covered with whether it is being held,
 * and acts only when the two call for a change. Hold saves the body's kinematic flag and stands it
 * on the drawn ground; Release puts the flag back and lets it go at rest.
 */
#include "world/ground/GroundHold.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/WheelController.h"
#include "world/ground/TerrainManager.h"

namespace offroad {

// A second call reuses the component and only changes standingHeight; a body already held is not
// moved to the new height.
GroundHold* GroundHold::Attach(eng::Rigidbody* body, float standingHeight) {
    if (!body) return nullptr;
    GroundHold* hold = body->gameObject->FindComponent<GroundHold>();
    if (!hold) hold = body->gameObject->AttachComponent<GroundHold>();
    hold->standingHeight = standingHeight;
    return hold;
}

float GroundHold::StandingHeightOf(const eng::VehicleController& vehicle) {
    const eng::Transform* root = vehicle.transform();
    float standing = 0.0f;
    bool any = false;
    for (const eng::WheelController* wheel : vehicle.Wheels()) {
        if (!wheel) continue;
        const float mount = root->WorldToLocalPoint(wheel->transform()->position()).y;
        // A radius of 0.4, a spring of 0.3 and a mount 0.2 below the origin give 0.4 + 0.3 + 0.2 =
        // 0.9.
        standing = std::max(standing, wheel->settings.radius + wheel->settings.springMaxLength - mount);
        any = true;
    }
    return any ? standing : kDefaultStandingHeight;
}

void GroundHold::FixedUpdate() {
    eng::Rigidbody* body = gameObject->FindComponent<eng::Rigidbody>();
    const TerrainManager* terrain = TerrainManager::instance.Get();
    if (!body || !terrain || !terrain->HasHeights()) {
        if (body && holding) Release(*body);
        return;
    }
    const eng::Vector3 at = transform()->position();
    // A trailer on a hitch goes where its tow vehicle goes: held, it would stop it dead.
    const eng::VehicleController* own = gameObject->FindComponent<eng::VehicleController>();
    // Being towed counts as covered, so a held trailer is released on the next step after it is
    // hitched.
    const bool towed = own && own->isTrailer && own->IsTrailerAttached();
    const bool covered = towed || terrain->ColliderCovers(at.x, at.z, kCoverMargin);
    if (!covered && !holding) Hold(*body);
    else if (covered && holding) Release(*body);
}

// No further step will release the body once this is disabled, so it is handed back here; the flag
// is cleared even when the body is gone.
void GroundHold::OnDisable() {
    if (!holding) return;
    if (eng::Rigidbody* body = gameObject->FindComponent<eng::Rigidbody>()) Release(*body);
    holding = false;
}

void GroundHold::Hold(eng::Rigidbody& body) {
    const TerrainManager* terrain = TerrainManager::instance.Get();
    eng::Vector3 at = transform()->position();
    at.y = terrain->GroundHeight(at.x, at.z) + standingHeight;
    // Upright, keeping only its heading; one pointing straight up or down keeps none.
    eng::Vector3 forward = transform()->forward();
    forward.y = 0.0f;
    const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    // Yaw is in degrees from +z towards +x: a forward of (1, 0, 0) gives 90.
    const float yaw = length > 1e-4f ? std::atan2(forward.x, forward.z) * 57.29578f : 0.0f;
    const eng::Quaternion upright = eng::Quat::Euler(0.0f, yaw, 0.0f);
    // Must be read before the flag is overwritten below, and Hold must not run twice in a row: the
    // second run would save true and Release would leave the body kinematic.
    wasKinematic = body.kinematicBody;
    holding = true;
    body.SetVelocity(eng::Vector3(0.0f));
    body.SetAngularVelocity(eng::Vector3(0.0f));
    body.kinematicBody = true;
    body.SetPosition(at);
    body.SetRotation(upright);
}

void GroundHold::Release(eng::Rigidbody& body) {
    holding = false;
    body.kinematicBody = wasKinematic;
    body.SetVelocity(eng::Vector3(0.0f));
    body.SetAngularVelocity(eng::Vector3(0.0f));
    // A sleeping body would stay where it was put instead of settling.
    body.WakeUp();
}

}  // namespace offroad
