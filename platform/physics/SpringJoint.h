#pragma once
// A rope-like spring from this object's Rigidbody to another body, or to a point in the world
// when connectedBody is none: slack between minDistance and maxDistance (widened by tolerance),
// pulling past the maximum (the winch's cable). Fields are applied at every physics step.
//
// When the connected body is destroyed the joint goes slack and stays so (it does not turn into
// a spring towards a world point) until connectedBody is given a live body again;
// onConnectedBodyDestroyed is raised once, after the step, so that the owner can let go.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

class Rigidbody;

class SpringJoint : public Component, public detail::PhysicsBinding {
    ENG_COMPONENT(SpringJoint)

    Handle<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};           // local to this object, m
    Vector3 connectedAnchor{0.0f};  // local to the connected body's object, or world m without one
    float spring = 10.0f;           // N per m of stretch
    float damper = 0.2f;            // N per m/s
    float minDistance = 0.0f;       // m
    float maxDistance = 0.0f;       // m
    float tolerance = 0.025f;       // m of free play beyond the limits
    ENG_FIELDS(SpringJoint, connectedBody, anchor, connectedAnchor, spring, damper, minDistance, maxDistance,
               tolerance)

    Event<> onConnectedBodyDestroyed;

    SpringJoint() = default;
    SpringJoint(const SpringJoint&) = default;
    ~SpringJoint() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The joint in the world; none until this object's body exists.
    PhysicsSpringJoint* Joint() const { return joint.value; }
    bool IsSlack() const { return lost.value; }
    float currentDistance() const;
    float currentForce() const;  // N along the rope, positive pulling

    void PushToWorld() override;

private:
    friend class Rigidbody;
    void Release();
    detail::Unshared<PhysicsSpringJoint*> joint;
    detail::Unshared<std::shared_ptr<PhysicsWorld>> world;
    detail::Unshared<Handle<Rigidbody>> owner;  // the body the joint is on
    detail::Unshared<bool> lost;
    detail::Unshared<bool> lostPending;
    detail::Unshared<Rigidbody*> lostBody;  // compared, never dereferenced
    detail::Unshared<int> listener;
};

}  // namespace eng
