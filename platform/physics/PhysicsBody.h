#pragma once
// A simulated body. Its pose is that of its origin (where its colliders are placed from); the
// centre of mass is an offset from that origin and can be moved without moving the body.
#include "platform/physics/PhysicsTypes.h"

#include <functional>

class btRigidBody;
class btCompoundShape;

namespace eng {

class PhysicsWorld;

struct RigidbodyDesc {
    float mass = 1.0f;  // kg
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool kinematicBody = false;
    bool gravityOn = true;
    float linearDrag = 0.0f;   // fraction of linear velocity lost per second, 0..1
    float angularDamping = 0.05f; // fraction of angular velocity lost per second, 0..1
    int layer = 0;
    std::string tag = "Untagged";
};

class PhysicsBody {
public:
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    ~PhysicsBody();

    uint64_t Id() const { return id; }
    PhysicsWorld& World() const { return world; }
    const std::vector<PhysicsCollider*>& Colliders() const { return colliders; }

    float Mass() const { return mass; }
    // Non-positive or non-finite masses are refused (logged) and the old mass stays.
    void SetMass(float kg);

    // Local offset from the origin. Until set, it follows the colliders (volume weighted).
    Vector3 MassCentre() const { return massCentre; }
    void SetMassCentre(const Vector3& local);
    void ResetMassCentre();
    Vector3 WorldMassCentre() const;

    // Principal moments about the centre of mass, kg m². Until set, they follow colliders and mass.
    Vector3 InertiaTensor() const { return inertia; }
    void SetInertiaTensor(const Vector3& kgm2);
    // Recomputes the tensor from the colliders, the mass and the centre of mass, scaled per axis.
    void RecomputeInertiaTensor(const Vector3& factors = Vector3(1.0f));

    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool value);
    bool GravityOn() const { return gravityOn; }
    void SetGravityOn(bool value);

    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports: no velocity is implied, and contacts from the old place are dropped.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetPose(const Vector3& position, const Quaternion& rotation);
    // For a kinematic body, moves over the next step so that what it pushes responds to its
    // speed; for a dynamic body it is the same as a teleport that keeps the velocities.
    void MoveBodyTo(const Vector3& position);
    void TurnBodyTo(const Quaternion& rotation);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& mps);
    Vector3 AngularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(const Vector3& radps);
    Vector3 PointVelocity(const Vector3& worldPoint) const;

    // Forces and torques act over the next step, then are cleared (continuous forces are applied
    // again every step by whoever owns them).
    void ApplyForce(const Vector3& newtons);
    void ApplyForceAt(const Vector3& newtons, const Vector3& worldPoint);
    void ApplyLocalForce(const Vector3& localNewtons);
    void ApplyTorque(const Vector3& newtonMetres);
    void ApplyLocalTorque(const Vector3& localNewtonMetres);
    void AddImpulse(const Vector3& newtonSeconds);
    void AddImpulseAtPosition(const Vector3& newtonSeconds, const Vector3& worldPoint);
    void AddAngularImpulse(const Vector3& newtonMetreSeconds);

    float LinearDrag() const { return linearDrag; }
    float AngularDrag() const { return angularDamping; }
    void SetDrag(float linear, float angular);

    bool IsAsleep() const;
    void Sleep();
    void WakeUp();
    // Bodies that are driven every step (vehicles) never fall asleep.
    void SetSleepingAllowed(bool allowed);

    void FreezePosition(bool x, bool y, bool z);
    void FreezeRotation(bool x, bool y, bool z);
    bool PositionFrozen(int axis) const { return frozenPosition[axis]; }

    Vector3 LocalToWorldPoint(const Vector3& local) const;
    Vector3 WorldToLocalPoint(const Vector3& world) const;
    Vector3 LocalToWorldDirection(const Vector3& local) const;
    Vector3 WorldToLocalDirection(const Vector3& world) const;

    // Inverse of the effective mass at a world point along a unit direction, 1/kg.
    float InverseEffectiveMass(const Vector3& worldPoint, const Vector3& direction) const;
    Vector3 InverseInertiaWorldTimes(const Vector3& v) const;

    int layer = 0;
    std::string tag = "Untagged";
    uint64_t userId = 0;
    void* userPointer = nullptr;

    // Raised on the body with its own touched collider folded into the collision.
    std::function<void(const Collision&)> onCollisionEnter;
    std::function<void(PhysicsCollider& other)> onTriggerEnter;
    std::function<void(PhysicsCollider& other)> onTriggerExit;

    btRigidBody* BulletBody() const { return body.get(); }

private:
    friend class PhysicsWorld;
    friend class PhysicsCollider;
    PhysicsBody(PhysicsWorld& world, uint64_t id, const RigidbodyDesc& desc);

    void AttachCollider(PhysicsCollider& c);
    void DetachCollider(PhysicsCollider& c);
    void RebuildMassProperties();
    void UpdateChildTransforms();
    void ApplyMassToBullet();
    void ReAddToWorld();
    Vector3 ComputeAutoMassCentre() const;
    Vector3 ComputeInertia() const;

    PhysicsWorld& world;
    uint64_t id;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<PhysicsCollider*> colliders;
    float mass;
    Vector3 massCentre{0.0f};
    Vector3 inertia{1.0f};
    bool explicitMassCentre = false;
    bool explicitInertia = false;
    bool kinematic;
    bool gravityOn;
    bool sleepingAllowed = true;
    float linearDrag;
    float angularDamping;
    bool frozenPosition[3] = {false, false, false};
    bool frozenRotation[3] = {false, false, false};
    Vector3 velocityBeforeStep{0.0f};
    Vector3 angularVelocityBeforeStep{0.0f};
};

}  // namespace eng
