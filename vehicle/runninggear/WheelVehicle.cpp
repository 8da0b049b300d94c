/*
 * Each physics step refreshes the wheel's state from its wheel controller, if there is one, and a
 * remote wheel then works out ground, steering and spin for itself and poses the visual. Both
 * paths write the same fields, which TrackState packs for its readers. Awake has to come before
 * Initialize, which reads the controller and visual found there, and Initialize before the remote
 * movement, which stays within the height range cached there.
 */
#include "vehicle/runninggear/WheelVehicle.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

#include "vehicle/runninggear/WheelSuspension.h"

namespace offroad {

// Contact state, height limits and spin start from their defaults, so a copy needs its own Awake
// and Initialize before it can place a visual.
WheelVehicle::WheelVehicle(const WheelVehicle& other)
    : eng::Component(other), radius(other.radius), width(other.width), wheelController(other.wheelController),
      wheelVisual(other.wheelVisual), layerMask(other.layerMask), isRemote(other.isRemote), knuckleBone(other.knuckleBone) {}

void WheelVehicle::Awake() {
    drivetrainVehicle = FindComponentAbove<DrivetrainVehicle>();
    wheelController = FindComponent<eng::WheelController>();
    if (eng::WheelController* wc = wheelController.Get()) {
        wheelVisual = wc->visual;
        layerMask = wc->settings.groundMask;
        wc->settings.scanResolutionForward = 5;
        wc->settings.scanResolutionSide = 3;
    }
}

void WheelVehicle::Initialize() {
    const eng::Transform* own = transform();
    const eng::Transform* parent = own->parent();
    if (const eng::Transform* visual = wheelVisual.Get())
        wheelLocalPos = parent ? parent->WorldToLocalPoint(visual->position()) : visual->position();
    if (const eng::WheelController* wc = wheelController.Get()) {
        radius = wc->settings.radius;
        width = wc->settings.width;
        springLength = wc->settings.springMaxLength;
    }
    // The component's own height is the top of the travel and the bottom lies one spring length
    // lower: at y 0.5 with a 0.3 spring the wheel moves between 0.2 and 0.5.
    maxPosY = own->localPosition().y;
    minPosY = maxPosY - springLength;
}

void WheelVehicle::CopyFromController(const eng::WheelController& wc) {
    radius = wc.settings.radius;
    width = wc.settings.width;
    springLength = wc.settings.springMaxLength;
    angularVelocity = wc.angularVelocity;
    steeringAngle = wc.steerAngle;
    isGrounded = wc.isGrounded;
    hitPoint = wc.hitPoint;
    hitFwdDir = wc.hitForwardDir;
    isHitMud = wc.ActiveFrictionPresetName() == "MudTireFrictionPreset";
}

WheelTrackState WheelVehicle::TrackState() const {
    WheelTrackState s;
    const eng::Transform* visual = wheelVisual.Get();
    s.visualPosition = visual ? visual->position() : transform()->position();
    s.visualRotation = visual ? visual->rotation() : transform()->rotation();
    s.up = transform()->up();
    s.radius = radius;
    s.width = width;
    s.angularVelocity = angularVelocity;
    s.grounded = isGrounded;
    // The mud flag keeps its last value when a remote wheel leaves the ground, so it counts only
    // together with contact.
    s.inMud = isGrounded && isHitMud;
    s.hitPoint = hitPoint;
    s.hitForwardDir = hitFwdDir;
    return s;
}

void WheelVehicle::FixedUpdate() {
    if (const eng::WheelController* wc = wheelController.Get()) CopyFromController(*wc);
    if (!isRemote) return;
    MoveRemote(eng::Time::fixedStepSeconds);
}

void WheelVehicle::MoveRemote(float dt) {
    eng::Transform* own = transform();
    const eng::Vector3 origin = own->position();
    float height = minPosY;
    eng::RayHit hit;
    // The ray reaches as far as the tyre's lowest point at full droop. With maxPosY 0.5, radius
    // 0.4 and spring 0.3 it is 0.7 long; a hit at 0.6 gives height 0.3, a hit at 0.35 gives 0.55
    // and is clamped to 0.5, and a miss leaves the wheel at 0.2.
    if (eng::Physics::CastRay(origin, -own->up(), hit, springLength + radius, layerMask)) {
        isGrounded = true;
        hitPoint = hit.point;
        hitFwdDir = own->forward();
        height = std::clamp(maxPosY - hit.distance + radius, minPosY, maxPosY);
        isHitMud = hit.collider && hit.collider->HasTag("MudSurface");
    } else {
        isGrounded = false;
    }
    wheelLocalPos.y = height;

    // What the pair's suspension says: a solid axle tilts the wheel with it, a steering pair steers.
    const PairSuspension pair = wheelGroup ? SuspensionOf(*wheelGroup) : PairSuspension{};
    const eng::Transform* solid = wheelGroup ? wheelGroup->solidAxleTransform.Get() : nullptr;
    const eng::Vector3 up = pair.isSolidAxle && solid ? solid->up() : own->up();

    if (pair.isSteering) {
        const float input = drivetrainVehicle ? drivetrainVehicle->steeringInput : 0.0f;
        // curSteerVel carries the smoothing speed from step to step and must not be reset in
        // between. Half input with a coefficient of 1 eases towards 17.5 degrees.
        steeringAngle = eng::Scalar::SmoothDamp(steeringAngle, input * pair.steerCoefficient * remoteSteerDegrees,
                                                curSteerVel, remoteSteerSmoothTime, dt);
    }

    // A wheel that has not moved yet, or has no size, does not spin.
    const eng::Vector3 velocity = primed && dt > 0.0f ? (origin - prevWheelPos) / dt : eng::Vector3(0.0f);
    // Taking the local z part means that sliding sideways adds no spin and reversing gives a
    // negative one.
    const float forward = own->WorldToLocalDirection(velocity).z;
    angularVelocity = radius > 0.0f ? forward / radius : 0.0f;
    // Wrapping keeps the angle small enough for float precision. At 5 m/s and radius 0.5 the wheel
    // turns 10 rad/s, about 11.5 degrees in a 0.02 s step.
    rotationAngle = std::fmod(rotationAngle, 360.0f) + angularVelocity * 57.29578f * dt;

    if (eng::Transform* visual = wheelVisual.Get()) {
        const eng::Transform* parent = own->parent();
        // The pose is rebuilt from scratch here, so the steering and spin below are applied as
        // whole angles and do not pile up over the steps.
        visual->SetPositionAndRotation(parent ? parent->LocalToWorldPoint(wheelLocalPos) : wheelLocalPos,
                                       eng::Quat::RotationLookingAlong(own->forward(), up));
        if (const eng::Transform* knuckle = knuckleBone.Get())
            visual->RotateAboutPoint(knuckle->position(), own->up(), steeringAngle);
        // Spin comes after steering because it turns about the visual's right axis, which steering
        // has just moved.
        visual->RotateAboutPoint(visual->position(), visual->right(), rotationAngle);
    }
    prevWheelPos = origin;
    // Without this flag the first step would take the distance from the world origin as travel and
    // spin the wheel wildly.
    primed = true;
}

}  // namespace offroad
