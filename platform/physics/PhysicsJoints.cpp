/*
 * Ties a body to another body or to a world point in two ways: the spring works out a force from
 * the distance between its anchors and applies it itself, while the hitch hands the work to a
 * Bullet constraint. The world calls BeforeStep on its joints ahead of the simulation, and
 * ConnectedBodyLost while a connected body is being destroyed. Anchors are stored in body space,
 * so they are turned into world points or mass-centre offsets when needed.
 */
#include "platform/physics/PhysicsJoints.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

PhysicsSpringJoint::PhysicsSpringJoint(PhysicsWorld& world, uint64_t id, PhysicsBody& body, const SpringJointDesc& desc)
    : PhysicsJoint(world, id, JointType::Spring, body), settings(desc) {
    // A body from another world is refused; the joint then holds on to a fixed point and reads
    // connectedAnchor as world coordinates.
    connectedBody = desc.connectedBody && world.Contains(desc.connectedBody) ? desc.connectedBody : nullptr;
    settings.connectedBody = connectedBody;
}

void PhysicsSpringJoint::Connect(PhysicsBody* connected, const Vector3& connectedAnchor) {
    connectedBody = connected && world.Contains(connected) && connected != body ? connected : nullptr;
    settings.connectedBody = connectedBody;
    settings.connectedAnchor = connectedAnchor;
}

void PhysicsSpringJoint::ConnectedBodyLost() {
    PhysicsJoint::ConnectedBodyLost();
    settings.connectedBody = nullptr;
    // Slack from now on: the anchor that was local to the lost body means nothing in the world.
    settings.spring = 0.0f;
    settings.damper = 0.0f;
    settings.connectedAnchor = Vector3(0.0f);
    lastForce = 0.0f;
}

Vector3 PhysicsSpringJoint::WorldAnchor() const { return body->LocalToWorldPoint(settings.anchor); }

Vector3 PhysicsSpringJoint::WorldConnectedAnchor() const {
    return connectedBody ? connectedBody->LocalToWorldPoint(settings.connectedAnchor) : settings.connectedAnchor;
}

float PhysicsSpringJoint::CurrentDistance() const { return Vec3::Distance(WorldAnchor(), WorldConnectedAnchor()); }

void PhysicsSpringJoint::BeforeStep(float) {
    lastForce = 0.0f;
    const Vector3 a = WorldAnchor(), b = WorldConnectedAnchor();
    const Vector3 delta = b - a;
    const float d = glm::length(delta);
    if (!(d > 1e-5f) || !std::isfinite(d)) return;
    const Vector3 axis = delta / d;
    const float tol = std::max(0.0f, settings.tolerance);
    // A maximum below the minimum is raised to it: with minimum 2 and maximum 0, a distance of 1
    // has to push the anchors apart, not pull them together.
    const float maxD = std::max(settings.maxDistance, settings.minDistance);
    float stretch = 0.0f;  // positive past the maximum, negative under the minimum
    if (d > maxD + tol) stretch = d - (maxD + tol);
    else if (d < settings.minDistance - tol) stretch = d - (settings.minDistance - tol);
    if (stretch == 0.0f) return;
    const Vector3 vb = connectedBody ? connectedBody->PointVelocity(b) : Vector3(0.0f);
    const float separating = glm::dot(vb - body->PointVelocity(a), axis);
    // With maximum 5, tolerance 0.1 and distance 5.6 the stretch is 0.5, so spring 1000 and damper
    // 100 at 1 m/s apart give 600 N. Closing at 6 m/s gives -100, which the clamp below turns into
    // 0.
    float force = settings.spring * stretch + settings.damper * separating;
    // Damping may soften the spring but never turns a pull into a push (or back).
    force = stretch > 0.0f ? std::max(0.0f, force) : std::min(0.0f, force);
    if (force == 0.0f || !std::isfinite(force)) return;
    lastForce = force;
    // Reached only when there is a force to apply, so a slack spring lets its bodies sleep.
    body->WakeUp();
    body->ApplyForceAt(axis * force, a);
    if (connectedBody) {
        connectedBody->WakeUp();
        connectedBody->ApplyForceAt(-axis * force, b);
    }
}

PhysicsHitchJoint::PhysicsHitchJoint(PhysicsWorld& world, uint64_t id, PhysicsBody& a, const Vector3& localA, PhysicsBody& b,
                       const Vector3& localB)
    : PhysicsJoint(world, id, JointType::Hitch, a), anchorA(localA), anchorB(localB) {
    connectedBody = &b;
    // Bullet measures pivots from the centre of mass: anchor (0, 0, -2) with mass centre (0, 0.5,
    // 0) becomes (0, -0.5, -2).
    comAnchorA = anchorA - a.MassCentre();
    comAnchorB = anchorB - b.MassCentre();
    constraint = std::make_unique<btPoint2PointConstraint>(*a.BulletBody(), *b.BulletBody(), bt::ToBt(comAnchorA),
                                                           bt::ToBt(comAnchorB));
    world.dynamicsWorld->addConstraint(constraint.get(), true);
    a.WakeUp();
    b.WakeUp();
}

PhysicsHitchJoint::~PhysicsHitchJoint() { Release(); }

void PhysicsHitchJoint::Release() {
    if (!constraint) return;
    // The Bullet world holds a bare pointer, so the constraint has to leave it before it is freed.
    world.dynamicsWorld->removeConstraint(constraint.get());
    constraint.reset();
}

void PhysicsHitchJoint::ConnectedBodyLost() {
    // The constraint refers to both Bullet bodies, so it goes first, while the lost body still
    // exists.
    Release();
    PhysicsJoint::ConnectedBodyLost();
}

void PhysicsHitchJoint::BeforeStep(float) {
    if (!constraint || !connectedBody) return;
    // The solver works about the centres of mass, which the game may move (stance changes).
    const Vector3 a = anchorA - body->MassCentre(), b = anchorB - connectedBody->MassCentre();
    if (a != comAnchorA || b != comAnchorB) {
        comAnchorA = a;
        comAnchorB = b;
        auto* p2p = static_cast<btPoint2PointConstraint*>(constraint.get());
        p2p->setPivotA(bt::ToBt(a));
        p2p->setPivotB(bt::ToBt(b));
    }
}

float PhysicsHitchJoint::Separation() const {
    if (!connectedBody) return 0.0f;
    return Vec3::Distance(body->LocalToWorldPoint(anchorA), connectedBody->LocalToWorldPoint(anchorB));
}

}  // namespace eng
