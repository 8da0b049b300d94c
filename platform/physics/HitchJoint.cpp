/*
 * Keeps one hitch joint in the physics world matched to the component's fields. While enabled, the
 * component is registered with Physics, whose step calls PushToWorld to make, keep or rebuild the
 * joint. Release undoes all of that and may run repeatedly, since disabling, destroying and the
 * destructor each call it.
 */
#include "platform/physics/HitchJoint.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace eng {

HitchJoint::~HitchJoint() { Release(); }

void HitchJoint::OnEnable() {
    Physics::Register(this);
    PushToWorld();
}
void HitchJoint::OnDisable() { Release(); }
void HitchJoint::OnDestroy() { Release(); }

void HitchJoint::Release() {
    Physics::Unregister(this);
    // The body lists this joint by pointer, so the entry has to go before the component does.
    if (Rigidbody* rb = owner.value.Weak().lock().get()) {
        auto& list = rb->hitches.value;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    owner.value = nullptr;
    if (joint.value && world.value) world.value->Destroy(joint.value);
    joint.value = nullptr;
    world.value.reset();
    made.value = Made{};
}

void HitchJoint::PushToWorld() {
    Rigidbody* own = FindComponent<Rigidbody>();
    PhysicsBody* body = own ? own->Body() : nullptr;
    Rigidbody* other = connectedBody.Get();
    PhysicsBody* otherBody = other ? other->Body() : nullptr;
    const bool same = joint.value && made.value.other == otherBody && made.value.anchor == anchor &&
                      made.value.connectedAnchor == connectedAnchor && &joint.value->Body() == body &&
                      joint.value->ConnectedBody() == otherBody;
    if (same) return;
    if (joint.value) {
        Release();
        // Release also unregistered this component; without registering again, later steps would
        // not reach it.
        Physics::Register(this);
    }
    // A joint needs two different bodies in the same world.
    if (!body || !otherBody || otherBody == body || &own->Body()->World() != &otherBody->World()) return;
    world.value = own->world.value;
    joint.value = world.value->CreateHitchJoint(*body, anchor, *otherBody, connectedAnchor);
    owner.value = own;
    own->hitches.value.push_back(this);
    made.value = Made{otherBody, anchor, connectedAnchor};
}

}  // namespace eng
