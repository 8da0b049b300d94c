#pragma once
// Keeps a body standing on the map's ground where the ground's collider does not reach. The
// collider lies only under the player's vehicle, so a body made or left farther off would fall
// through the drawn ground: while its place is not covered it is held kinematic and upright, its
// origin standingHeight over the drawn ground, and handed back to the simulation at rest once the
// collider lies under it. A trailer on a hitch is never held. Without a map ground (no terrain or no heights) nothing is held.
#include "platform/core/Component.h"
#include "platform/core/Unshared.h"

namespace eng {
class Rigidbody;
class VehicleController;
}  // namespace eng

namespace offroad {

struct GroundHoldRunning {
    bool holding = false;
    bool wasKinematic = false;
};

class GroundHold : public eng::Component, private eng::RunningState<GroundHoldRunning> {
    ENG_COMPONENT(GroundHold)

public:
    // The held body's origin over the ground while it stands there, metres.
    static constexpr float kDefaultStandingHeight = 0.9f;
    float standingHeight = kDefaultStandingHeight;
    // How far inside the collider's edge the body's origin must be before it is let go, metres.
    static constexpr float kCoverMargin = 1.0f;

    // Holds the body on the object when its place is not covered; the hold is on the body's own object.
    static GroundHold* Attach(eng::Rigidbody* body, float standingHeight);
    // The origin's height over the ground with every wheel down at its spring's full length: the
    // lowest wheel's tyre touches the ground, and the vehicle settles on its springs when let go.
    static float StandingHeightOf(const eng::VehicleController& vehicle);

    void FixedUpdate() override;
    void OnDisable() override;

    bool Holding() const { return holding; }

private:
    void Hold(eng::Rigidbody& body);
    void Release(eng::Rigidbody& body);
};

}  // namespace offroad
