#pragma once
// A ball joint between this object's Rigidbody and connectedBody (a tow hitch): the two anchors
// are held together, rotation is free, and the two bodies stop colliding while it lasts. It
// exists while both bodies do; a new connectedBody re-hitches at the next physics step.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

class Rigidbody;

class HitchJoint : public Component, public detail::PhysicsBinding {
    ENG_COMPONENT(HitchJoint)

    Handle<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};           // local to this object, m
    Vector3 connectedAnchor{0.0f};  // local to the connected body's object, m
    ENG_FIELDS(HitchJoint, connectedBody, anchor, connectedAnchor)

    HitchJoint() = default;
    HitchJoint(const HitchJoint&) = default;
    ~HitchJoint() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    PhysicsHitchJoint* Joint() const { return joint.value; }
    bool IsConnected() const { return joint.value != nullptr && joint.value->ConnectedBody() != nullptr; }

    void PushToWorld() override;

private:
    friend class Rigidbody;
    void Release();
    detail::Unshared<PhysicsHitchJoint*> joint;
    detail::Unshared<std::shared_ptr<PhysicsWorld>> world;
    detail::Unshared<Handle<Rigidbody>> owner;  // the body the joint is on
    struct Made {
        PhysicsBody* other = nullptr;  // compared, never dereferenced
        Vector3 anchor{0.0f}, connectedAnchor{0.0f};
    };
    detail::Unshared<Made> made;
};

}  // namespace eng
