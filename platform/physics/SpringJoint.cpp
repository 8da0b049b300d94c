/*
 * Keeps a spring joint in the physics world in line with the component's fields. PushToWorld does
 * nearly all the work: it waits for this object's body, creates the joint, follows changes of the
 * connected body and copies the settings. Losing the connected body only sets flags in a callback,
 * which the next push acts on. Release undoes everything and may be called repeatedly.
 */
#include "platform/physics/SpringJoint.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace eng {

SpringJoint::~SpringJoint() { Release(); }

void SpringJoint::OnEnable() {
    Physics::Register(this);
    PushToWorld();
}
void SpringJoint::OnDisable() { Release(); }
void SpringJoint::OnDestroy() { Release(); }

void SpringJoint::Release() {
    Physics::Unregister(this);
    // The owner is held weakly because the Rigidbody may already be gone.
    if (Rigidbody* rb = owner.value.Weak().lock().get()) {
        auto& list = rb->springs.value;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    owner.value = nullptr;
    if (joint.value && world.value) world.value->Destroy(joint.value);
    joint.value = nullptr;
    world.value.reset();
}

float SpringJoint::currentDistance() const { return joint.value ? joint.value->CurrentDistance() : 0.0f; }
float SpringJoint::currentForce() const { return joint.value ? joint.value->LastForce() : 0.0f; }

void SpringJoint::PushToWorld() {
    // The event is raised here, not in the joint's callback, so handlers do not run while the
    // world is still destroying the body.
    if (lostPending.value) {
        lostPending.value = false;
        onConnectedBodyDestroyed.Invoke();
    }
    Rigidbody* own = FindComponent<Rigidbody>();
    PhysicsBody* body = own ? own->Body() : nullptr;
    if (!body) {
        // Release also unregisters, so registering again keeps the pushes coming until a body
        // appears.
        if (joint.value) Release(), Physics::Register(this);
        return;
    }
    if (joint.value && &joint.value->Body() != body) Release(), Physics::Register(this);
    Rigidbody* other = connectedBody.Get();
    PhysicsBody* otherBody = other ? other->Body() : nullptr;
    // lostBody is only compared by address, so reassigning the same Rigidbody leaves the joint
    // slack.
    if (lost.value && other && other != lostBody.value) lost.value = false;  // a new connection
    if (!joint.value) {
        world.value = own->world.value;
        SpringJointDesc d;
        joint.value = world.value->CreateSpringJoint(*body, d);
        owner.value = own;
        own->springs.value.push_back(this);
        joint.value->onConnectedBodyDestroyed = [this](PhysicsJoint&) {
            lost.value = true;
            lostPending.value = true;
            lostBody.value = connectedBody.Weak().lock().get();
        };
    }
    PhysicsSpringJoint& j = *joint.value;
    if (lost.value || (connectedBody.Weak().lock() && !otherBody)) {
        // Gone or not simulated: slack rather than a pull towards a point in the world.
        j.Connect(nullptr, j.WorldAnchor());
        j.settings.spring = j.settings.damper = 0.0f;
        return;
    }
    const Vector3 connected = connectedAnchor;
    // Reconnects only when the other end or its anchor changed. The plain settings are rewritten
    // at each push, which also restores spring and damper after a slack spell.
    if (j.ConnectedBody() != otherBody || j.settings.connectedAnchor != connected) j.Connect(otherBody, connected);
    j.settings.anchor = anchor;
    j.settings.spring = spring;
    j.settings.damper = damper;
    j.settings.minDistance = minDistance;
    j.settings.maxDistance = maxDistance;
    j.settings.tolerance = tolerance;
}

}  // namespace eng
