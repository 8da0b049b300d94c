#pragma once
// The game's side of one wheel, beside the vehicle physics' wheel controller. On a vehicle driven
// here it copies the controller's state every physics step for the suspensions, tracks and ground
// effects that read it. On another player's copy the controllers are gone and it places, steers
// and spins the wheel visual by itself: the ground by ray, the steering from the networked input,
// the spin from the distance travelled.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/effects/WheelTrackSource.h"

namespace offroad {

class DrivetrainVehicle;
class WheelVehicle;

// A left and right wheel pair of an axle (DrivetrainVehicle::Axle::WheelGroup).
class DrivetrainWheelGroup {
public:
    int axleIdx = 0;
    eng::Handle<WheelVehicle> wheelVehicle_left;
    eng::Handle<WheelVehicle> wheelVehicle_right;
    eng::Handle<eng::Transform> solidAxleTransform;
    eng::Handle<eng::Transform> shaftJoint;
    // The pair's Suspensions, set when it initialises.
    eng::Handle<eng::Component> suspensions;
    ENG_FIELDS(DrivetrainWheelGroup, wheelVehicle_left, wheelVehicle_right, solidAxleTransform, shaftJoint)
};

class WheelVehicle : public eng::Component, public WheelTrackSource {
    ENG_COMPONENT(WheelVehicle)

    WheelVehicle() = default;
    // A copy takes no wheel group: that is bound again for the copy's own axles.
    WheelVehicle(const WheelVehicle& other);

    float radius = 0.0f;
    float width = 0.0f;
    eng::Handle<eng::WheelController> wheelController;
    eng::Handle<eng::Transform> wheelVisual;
    eng::LayerMask layerMask = eng::LayerMask::All();
    DrivetrainWheelGroup* wheelGroup = nullptr;
    bool isGrounded = false;
    bool isRemote = false;
    bool isHitMud = false;
    float angularVelocity = 0.0f;  // rad/s
    float steeringAngle = 0.0f;    // degrees
    float rotationAngle = 0.0f;    // degrees, spin of a remote visual
    eng::Vector3 hitPoint{0.0f};
    eng::Vector3 hitFwdDir{0.0f};
    eng::Handle<DrivetrainVehicle> drivetrainVehicle;
    float maxPosY = 0.0f;
    float minPosY = 0.0f;
    float springLength = 0.0f;
    float curSteerVel = 0.0f;
    // Where the visual sits, in the frame of this component's parent: its height is the one a
    // remote wheel moves.
    eng::Vector3 wheelLocalPos{0.0f};
    eng::Vector3 prevWheelPos{0.0f};
    eng::Handle<eng::Transform> knuckleBone;
    ENG_FIELDS(WheelVehicle, isRemote)

    static constexpr float remoteSteerDegrees = 35.0f;
    static constexpr float remoteSteerSmoothTime = 0.12f;

    void Awake() override;
    void FixedUpdate() override;

    // Caches the remote wheel's geometry while the wheel controller is still there.
    void Initialize();

    // The state this wheel last copied or, remote, found for itself.
    WheelTrackState TrackState() const override;

private:
    void CopyFromController(const eng::WheelController& wc);
    void MoveRemote(float dt);
    bool primed = false;  // prevWheelPos holds a real position
};

}  // namespace offroad
