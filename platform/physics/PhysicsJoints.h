#pragma once
// Joints between a body and another body or a fixed point in the world.
#include "platform/physics/PhysicsTypes.h"

#include <functional>

class btTypedConstraint;

namespace eng {

class PhysicsWorld;

enum class JointType { Spring, Hitch };

class PhysicsJoint {
public:
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;
    virtual ~PhysicsJoint() = default;

    uint64_t Id() const { return id; }
    JointType Type() const { return type; }
    PhysicsBody& Body() const { return *body; }
    // Null when the joint holds on to a point in the world, or once the connected body is gone.
    PhysicsBody* ConnectedBody() const { return connectedBody; }

    // Raised once when the connected body is destroyed; the joint then goes slack and stays so
    // until it is given a new connection.
    std::function<void(PhysicsJoint&)> onConnectedBodyDestroyed;

protected:
    friend class PhysicsWorld;
    PhysicsJoint(PhysicsWorld& world, uint64_t id, JointType type, PhysicsBody& body)
        : world(world), id(id), type(type), body(&body) {}
    virtual void BeforeStep(float) {}
    virtual void ConnectedBodyLost() { connectedBody = nullptr; }

    PhysicsWorld& world;
    uint64_t id;
    JointType type;
    PhysicsBody* body;
    PhysicsBody* connectedBody = nullptr;
};

struct SpringJointDesc {
    Vector3 anchor{0.0f};            // on the body, local m
    PhysicsBody* connectedBody = nullptr;
    Vector3 connectedAnchor{0.0f};   // local to the connected body, or world m without one
    float spring = 0.0f;             // N per m of stretch
    float damper = 0.0f;             // N per m/s of stretching speed
    float minDistance = 0.0f;        // m
    float maxDistance = 0.0f;        // m
    float tolerance = 0.0f;          // m of free play beyond the limits before the spring acts
};

// A rope-like spring: no force while the anchors are between the limits (widened by the
// tolerance); past the maximum it pulls them together, under the minimum it pushes them apart.
// It never pushes when stretched or pulls when compressed, even while the damper works.
class PhysicsSpringJoint : public PhysicsJoint {
public:
    SpringJointDesc settings;

    void Connect(PhysicsBody* connected, const Vector3& connectedAnchor);
    float CurrentDistance() const;
    // Force along the rope from the body's anchor towards the other, N; positive pulls.
    float LastForce() const { return lastForce; }
    Vector3 WorldAnchor() const;
    Vector3 WorldConnectedAnchor() const;

private:
    friend class PhysicsWorld;
    PhysicsSpringJoint(PhysicsWorld& world, uint64_t id, PhysicsBody& body, const SpringJointDesc& desc);
    void BeforeStep(float dt) override;
    void ConnectedBodyLost() override;
    float lastForce = 0.0f;
};

// A ball joint for a tow hitch: the two anchor points are held together, rotation is free, and
// the two bodies stop colliding with each other while it lasts.
class PhysicsHitchJoint : public PhysicsJoint {
public:
    ~PhysicsHitchJoint() override;
    Vector3 AnchorA() const { return anchorA; }
    Vector3 AnchorB() const { return anchorB; }
    // Distance between the two world anchors, m (how far the solver lets them drift).
    float Separation() const;

private:
    friend class PhysicsWorld;
    PhysicsHitchJoint(PhysicsWorld& world, uint64_t id, PhysicsBody& a, const Vector3& anchorA, PhysicsBody& b,
               const Vector3& anchorB);
    void ConnectedBodyLost() override;
    void Release();
    void BeforeStep(float dt) override;
    Vector3 anchorA;
    Vector3 anchorB;
    Vector3 comAnchorA;  // anchors relative to each centre of mass, as last given to the solver
    Vector3 comAnchorB;
    std::unique_ptr<btTypedConstraint> constraint;
};

}  // namespace eng
