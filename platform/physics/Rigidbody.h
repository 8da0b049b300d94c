#pragma once
// A simulated body on a game object. Colliders on the object and on its children (down to the
// next Rigidbody) make up its shape. The body exists while the component is enabled and active;
// until then, and on its copies, only the fields below are kept.
//
// Fields are applied at the next physics step (or at once by the setters). While dynamic, the
// body writes its pose into the transform after every step; setting the transform from code
// teleports it. While kinematic, the body follows its transform.
//
// A dynamic body is drawn between its last two step poses (see DrawnPoses.h): its transform holds
// the simulated pose for everything but the render steps.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"

#include <optional>
#include <vector>

namespace eng {

class Collider;
class SpringJoint;
class HitchJoint;

class Rigidbody : public Component, public detail::PhysicsBinding {
    ENG_COMPONENT(Rigidbody)

    float mass = 1.0f;          // kg
    float drag = 0.0f;          // share of linear velocity lost per second, 0..1
    float angularDamping = 0.05f;  // share of angular velocity lost per second, 0..1
    bool gravityOn = true;
    bool kinematicBody = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    ENG_FIELDS(Rigidbody, mass, drag, angularDamping, gravityOn, kinematicBody, freezePositionX, freezePositionY,
               freezePositionZ, freezeRotationX, freezeRotationY, freezeRotationZ)

    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;
    ~Rigidbody() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The body in the world; none while disabled.
    PhysicsBody* Body() const { return body.value; }
    // Raised just before the body leaves the world, while it is still there.
    Event<> onBodyDestroying;

    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports body and transform together.
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    // Kinematic: moves over the next step, pushing what is in the way. Dynamic: a teleport.
    void MoveBodyTo(const Vector3& world);
    void TurnBodyTo(const Quaternion& world);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& metresPerSecond);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Act over the next step (continuous forces are added again every step by their owner).
    void ApplyForce(const Vector3& newtons);
    void ApplyForceAt(const Vector3& newtons, const Vector3& worldPoint);
    void ApplyLocalForce(const Vector3& localNewtons);
    void ApplyTorque(const Vector3& newtonMetres);
    void ApplyLocalTorque(const Vector3& localNewtonMetres);

    // Local offset from the object's origin; follows the colliders until set.
    Vector3 massCentre() const;
    void SetMassCentre(const Vector3& local);
    void ResetMassCentre();
    Vector3 worldMassCentre() const;
    Vector3 inertiaTensor() const;  // kg m², principal moments
    // Recomputes the tensor from colliders, mass and centre of mass, scaled per axis.
    void RecomputeInertiaTensor(const Vector3& factors = Vector3(1.0f));

    bool IsAsleep() const;
    void Sleep();
    void WakeUp();

    void PushToWorld() override;
    void PullFromWorld() override;

    // Where the body is drawn at `fraction` of the step between its last two poses (0 the older,
    // 1 the newest); after a teleport, where it was put. False when it is drawn where its
    // transform is: kinematic, asleep, disabled, its transform set by code since the last step, or
    // the drawn pose is the transform's.
    bool DrawnPose(float fraction, Vector3& position, Quaternion& rotation) const;

private:
    friend class Collider;
    friend class SpringJoint;
    friend class HitchJoint;
    void CreateBody();
    void DestroyBody();
    void ApplyFields(bool force);

    detail::Unshared<PhysicsBody*> body;
    // What the world would destroy with the body: their components let go of it first.
    detail::Unshared<std::vector<Collider*>> shapes;
    detail::Unshared<std::vector<SpringJoint*>> springs;
    detail::Unshared<std::vector<HitchJoint*>> hitches;
    detail::Unshared<std::shared_ptr<PhysicsWorld>> world;
    // What was last applied or written, to tell code's changes from ours.
    struct Applied {
        float mass = -1.0f, drag = -1.0f, angularDamping = -1.0f;
        int kinematic = -1, gravity = -1, freezePos = -1, freezeRot = -1;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool wrote = false;
    };
    detail::Unshared<Applied> applied;
    // The last two poses the steps wrote; equal after a teleport, so it is drawn there at once.
    struct StepPoses {
        Vector3 olderPosition{0.0f}, newerPosition{0.0f};
        Quaternion olderRotation{1.0f, 0.0f, 0.0f, 0.0f}, newerRotation{1.0f, 0.0f, 0.0f, 0.0f};
        void Restart(const Vector3& p, const Quaternion& q) {
            olderPosition = newerPosition = p;
            olderRotation = newerRotation = q;
        }
        void Advance(const Vector3& p, const Quaternion& q) {
            olderPosition = newerPosition;
            olderRotation = newerRotation;
            newerPosition = p;
            newerRotation = q;
        }
    };
    detail::Unshared<StepPoses> stepPoses;
    void RestartStepPoses();
    std::optional<Vector3> massCentreOverride;
    std::optional<Vector3> inertiaFactors;
};

}  // namespace eng
