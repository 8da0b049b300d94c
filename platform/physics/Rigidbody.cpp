#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HitchJoint.h"
#include "platform/physics/SpringJoint.h"

#include <cmath>

namespace eng {

namespace {
bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) <= 1e-5f; }
bool Near(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) >= 1.0f - 1e-7f; }
int Bits(bool x, bool y, bool z) { return (x ? 1 : 0) | (y ? 2 : 0) | (z ? 4 : 0); }
}  // namespace

Rigidbody::~Rigidbody() { DestroyBody(); }

void Rigidbody::OnEnable() { CreateBody(); }
void Rigidbody::OnDisable() { DestroyBody(); }
void Rigidbody::OnDestroy() { DestroyBody(); }

void Rigidbody::CreateBody() {
    if (body.value) return;
    world.value = Physics::SharedWorld();
    RigidbodyDesc d;
    d.mass = std::isfinite(mass) && mass > 0.0f ? mass : 1.0f;
    d.position = transform()->position();
    d.rotation = transform()->rotation();
    d.isKinematic = isKinematic;
    d.useGravity = useGravity;
    d.linearDrag = drag;
    d.angularDrag = angularDrag;
    d.layer = gameObject->layer;
    d.tag = gameObject->tag;
    body.value = world.value->CreateRigidbody(d);
    body.value->userPointer = this;
    applied.value = Applied{};
    ApplyFields(true);
    applied.value.position = d.position;
    applied.value.rotation = d.rotation;
    applied.value.wrote = true;
    Physics::Register(this);
    // Colliders already enabled below were static until now; they join the body.
    for (Collider* c : gameObject->GetComponentsInChildren<Collider>())
        if (c->IsActiveAndEnabled() && c->NearestRigidbody() == this) c->Build();
    if (centerOfMassOverride) body.value->SetCenterOfMass(*centerOfMassOverride);
    if (inertiaFactors) body.value->RecomputeInertiaTensor(*inertiaFactors);
}

void Rigidbody::DestroyBody() {
    Physics::Unregister(this);
    if (!body.value) return;
    onBodyDestroying.Invoke();
    if (!body.value) return;
    // The world destroys a body's shapes and joints with it: their components let go first.
    // (Kept lists, not look-ups: components flagged for destruction are hidden from those.)
    std::vector<Collider*> mine = shapes.value;
    for (Collider* c : mine) c->Release();
    for (SpringJoint* j : std::vector<SpringJoint*>(springs.value)) j->Release();
    for (HitchJoint* j : std::vector<HitchJoint*>(hitches.value)) j->Release();
    shapes.value.clear();
    springs.value.clear();
    hitches.value.clear();
    PhysicsBody* gone = body.value;
    body.value = nullptr;
    world.value->Destroy(gone);
    world.value.reset();
    // Those that stay enabled become static.
    for (Collider* c : mine)
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) c->Build();
}

void Rigidbody::ApplyFields(bool force) {
    PhysicsBody* b = body.value;
    Applied& a = applied.value;
    if (force || mass != a.mass) {
        a.mass = mass;
        b->SetMass(mass);
    }
    if (force || drag != a.drag || angularDrag != a.angularDrag) {
        a.drag = drag;
        a.angularDrag = angularDrag;
        b->SetDrag(drag, angularDrag);
    }
    if (force || static_cast<int>(isKinematic) != a.kinematic) {
        a.kinematic = isKinematic;
        b->SetKinematic(isKinematic);
    }
    if (force || static_cast<int>(useGravity) != a.gravity) {
        a.gravity = useGravity;
        b->SetUseGravity(useGravity);
    }
    const int pos = Bits(freezePositionX, freezePositionY, freezePositionZ);
    if (force || pos != a.freezePos) {
        a.freezePos = pos;
        b->FreezePosition(freezePositionX, freezePositionY, freezePositionZ);
    }
    const int rot = Bits(freezeRotationX, freezeRotationY, freezeRotationZ);
    if (force || rot != a.freezeRot) {
        a.freezeRot = rot;
        b->FreezeRotation(freezeRotationX, freezeRotationY, freezeRotationZ);
    }
}

void Rigidbody::PushToWorld() {
    PhysicsBody* b = body.value;
    if (!b) return;
    ApplyFields(false);
    b->layer = gameObject->layer;
    if (b->tag != gameObject->tag) b->tag = gameObject->tag;
    const Vector3 p = transform()->position();
    const Quaternion q = transform()->rotation();
    Applied& a = applied.value;
    if (isKinematic) {
        if (!Near(p, b->Position())) b->MovePosition(p);
        if (!Near(q, b->Rotation())) b->MoveRotation(q);
    } else if (!a.wrote || !Near(p, a.position) || !Near(q, a.rotation)) {
        // Code moved the object since the body last wrote it.
        b->SetPose(p, q);
        b->WakeUp();
    }
    a.position = p;
    a.rotation = q;
    a.wrote = true;
}

void Rigidbody::PullFromWorld() {
    PhysicsBody* b = body.value;
    if (!b || isKinematic || b->IsSleeping()) return;
    const Vector3 p = b->Position();
    const Quaternion q = b->Rotation();
    transform()->SetPositionAndRotation(p, q);
    applied.value.position = transform()->position();
    applied.value.rotation = transform()->rotation();
    applied.value.wrote = true;
}

Vector3 Rigidbody::position() const { return body.value ? body.value->Position() : transform()->position(); }
Quaternion Rigidbody::rotation() const { return body.value ? body.value->Rotation() : transform()->rotation(); }

void Rigidbody::SetPosition(const Vector3& p) {
    transform()->SetPosition(p);
    if (body.value) {
        body.value->SetPosition(p);
        applied.value.position = transform()->position();
    }
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform()->SetRotation(q);
    if (body.value) {
        body.value->SetRotation(q);
        applied.value.rotation = transform()->rotation();
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!body.value) return transform()->SetPosition(p);
    body.value->MovePosition(p);
    if (isKinematic) transform()->SetPosition(p);
    else applied.value.position = transform()->position();
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!body.value) return transform()->SetRotation(q);
    body.value->MoveRotation(q);
    if (isKinematic) transform()->SetRotation(q);
    else applied.value.rotation = transform()->rotation();
}

Vector3 Rigidbody::velocity() const { return body.value ? body.value->Velocity() : Vector3(0.0f); }
void Rigidbody::SetVelocity(const Vector3& v) {
    if (body.value) body.value->SetVelocity(v);
}
Vector3 Rigidbody::angularVelocity() const { return body.value ? body.value->AngularVelocity() : Vector3(0.0f); }
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (body.value) body.value->SetAngularVelocity(w);
}
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    return body.value ? body.value->PointVelocity(p) : Vector3(0.0f);
}

void Rigidbody::AddForce(const Vector3& f) {
    if (body.value) body.value->AddForce(f);
}
void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p) {
    if (body.value) body.value->AddForceAtPosition(f, p);
}
void Rigidbody::AddRelativeForce(const Vector3& f) {
    if (body.value) body.value->AddRelativeForce(f);
}
void Rigidbody::AddTorque(const Vector3& t) {
    if (body.value) body.value->AddTorque(t);
}
void Rigidbody::AddRelativeTorque(const Vector3& t) {
    if (body.value) body.value->AddRelativeTorque(t);
}

Vector3 Rigidbody::centerOfMass() const {
    if (body.value) return body.value->CenterOfMass();
    return centerOfMassOverride.value_or(Vector3(0.0f));
}
void Rigidbody::SetCenterOfMass(const Vector3& local) {
    centerOfMassOverride = local;
    if (body.value) body.value->SetCenterOfMass(local);
}
void Rigidbody::ResetCenterOfMass() {
    centerOfMassOverride.reset();
    if (body.value) body.value->ResetCenterOfMass();
}
Vector3 Rigidbody::worldCenterOfMass() const {
    return body.value ? body.value->WorldCenterOfMass() : transform()->TransformPoint(centerOfMass());
}
Vector3 Rigidbody::inertiaTensor() const { return body.value ? body.value->InertiaTensor() : Vector3(1.0f); }
void Rigidbody::RecomputeInertiaTensor(const Vector3& factors) {
    inertiaFactors = factors;
    if (body.value) body.value->RecomputeInertiaTensor(factors);
}

bool Rigidbody::IsSleeping() const { return body.value && body.value->IsSleeping(); }
void Rigidbody::Sleep() {
    if (body.value) body.value->Sleep();
}
void Rigidbody::WakeUp() {
    if (body.value) body.value->WakeUp();
}

}  // namespace eng
