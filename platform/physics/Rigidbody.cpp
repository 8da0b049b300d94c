/*
 * Keeps a game object's transform and a body in the shared physics world in step with each other
 * while the component is enabled. Enabling creates the body and pulls the colliders below onto it;
 * disabling hands them back as static ones. PushToWorld sends changed fields and transform edits
 * to the body, and PullFromWorld writes the simulated pose back, so a step belongs between the
 * two. Both rely on the applied record, which holds what was last exchanged and so tells an edit
 * made by code from the body's own motion. A second pair of poses lets drawing blend between
 * steps.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DrawnPoses.h"
#include "platform/physics/HitchJoint.h"
#include "platform/physics/SpringJoint.h"

#include <cmath>

namespace eng {

namespace {
// Absolute tolerance of 1e-5 on the distance, so rounding in the transform does not count as a
// move.
bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) <= 1e-5f; }
// The absolute value makes q and -q equal, since both are the same rotation. The dot product is
// the cosine of half the angle between them, so the limit lets through a turn of about 0.001 rad.
bool Near(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) >= 1.0f - 1e-7f; }
// Packs three flags into one int so that a single compare finds a change: x and z set give 1 | 4 =
// 5.
int Bits(bool x, bool y, bool z) { return (x ? 1 : 0) | (y ? 2 : 0) | (z ? 4 : 0); }
}  // namespace

Rigidbody::~Rigidbody() { DestroyBody(); }

void Rigidbody::OnEnable() { CreateBody(); }
void Rigidbody::OnDisable() { DestroyBody(); }
void Rigidbody::OnDestroy() { DestroyBody(); }

void Rigidbody::CreateBody() {
    // A repeated call keeps the existing body.
    if (body.value) return;
    world.value = Physics::SharedWorld();
    RigidbodyDesc d;
    d.mass = std::isfinite(mass) && mass > 0.0f ? mass : 1.0f;
    d.position = transform()->position();
    d.rotation = transform()->rotation();
    d.kinematicBody = kinematicBody;
    d.gravityOn = gravityOn;
    d.linearDrag = drag;
    d.angularDamping = angularDamping;
    d.layer = gameObject->layer;
    d.tag = gameObject->tag;
    body.value = world.value->CreateRigidbody(d);
    body.value->userPointer = this;
    applied.value = Applied{};
    // Forced, because the record was just reset and says nothing about what the new body holds.
    ApplyFields(true);
    applied.value.position = d.position;
    applied.value.rotation = d.rotation;
    // With the starting pose on record, the first PushToWorld does not take it for an edit and set
    // the pose again.
    applied.value.wrote = true;
    stepPoses.value.Restart(d.position, d.rotation);
    Physics::Register(this);
    DrawnPoses::Register(this);
    // Colliders already enabled below were static until now; they join the body.
    for (Collider* c : gameObject->FindComponentsBelow<Collider>())
        if (c->IsEnabledAndActive() && c->NearestRigidbody() == this) c->Build();
    // These come after the colliders are built, so the stored overrides are the last values
    // written to the body.
    if (massCentreOverride) body.value->SetMassCentre(*massCentreOverride);
    if (inertiaFactors) body.value->RecomputeInertiaTensor(*inertiaFactors);
}

// Reached from disable, destroy and the destructor, so it must bear being called again: once the
// body is null, only the two unregister calls run.
void Rigidbody::DestroyBody() {
    Physics::Unregister(this);
    DrawnPoses::Unregister(this);
    if (!body.value) return;
    onBodyDestroying.Invoke();
    // A listener may itself have torn the body down, so the pointer is checked again.
    if (!body.value) return;
    // The world destroys a body's shapes and joints with it: their components let go first.
    // (Kept lists, not look-ups: components flagged for destruction are hidden from those.)
    std::vector<Collider*> mine = shapes.value;
    for (Collider* c : mine) c->Release();
    // Walks a copy, so a Release that edits the list cannot break the loop.
    for (SpringJoint* j : std::vector<SpringJoint*>(springs.value)) j->Release();
    for (HitchJoint* j : std::vector<HitchJoint*>(hitches.value)) j->Release();
    shapes.value.clear();
    springs.value.clear();
    hitches.value.clear();
    PhysicsBody* gone = body.value;
    // Cleared before the world frees the body, so nothing called from here on can reach it through
    // this component.
    body.value = nullptr;
    world.value->Destroy(gone);
    world.value.reset();
    // Those that stay enabled become static.
    for (Collider* c : mine)
        if (!c->IsDestroyed() && c->IsEnabledAndActive()) c->Build();
}

// Needs a live body. Sends only the fields that differ from the last values sent, or all of them
// when forced, so unchanged settings cost no call into the body.
void Rigidbody::ApplyFields(bool force) {
    PhysicsBody* b = body.value;
    Applied& a = applied.value;
    if (force || mass != a.mass) {
        a.mass = mass;
        b->SetMass(mass);
    }
    if (force || drag != a.drag || angularDamping != a.angularDamping) {
        a.drag = drag;
        a.angularDamping = angularDamping;
        b->SetDrag(drag, angularDamping);
    }
    if (force || static_cast<int>(kinematicBody) != a.kinematic) {
        a.kinematic = kinematicBody;
        b->SetKinematic(kinematicBody);
    }
    if (force || static_cast<int>(gravityOn) != a.gravity) {
        a.gravity = gravityOn;
        b->SetGravityOn(gravityOn);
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
    // A kinematic body follows the transform, so it is compared with the body's actual pose. A
    // dynamic one is compared with the last recorded transform pose instead: MoveBodyTo may have
    // put the body ahead of the transform, and comparing the two would drag it back.
    if (kinematicBody) {
        if (!Near(p, b->Position())) b->MoveBodyTo(p);
        if (!Near(q, b->Rotation())) b->TurnBodyTo(q);
    } else if (!a.wrote || !Near(p, a.position) || !Near(q, a.rotation)) {
        // Code moved the object since the body last wrote it.
        b->SetPose(p, q);
        // Bullet does not integrate a sleeping body, so one moved into mid-air would otherwise
        // hang there.
        b->WakeUp();
        stepPoses.value.Restart(p, q);
    }
    a.position = p;
    a.rotation = q;
    a.wrote = true;
}

void Rigidbody::PullFromWorld() {
    PhysicsBody* b = body.value;
    if (!b) return;
    // Here the transform already holds the pose to show. Restarting the step poses from it leaves
    // no old motion to blend.
    if (kinematicBody || b->IsAsleep()) {
        stepPoses.value.Restart(transform()->position(), transform()->rotation());
        return;
    }
    const Vector3 p = b->Position();
    const Quaternion q = b->Rotation();
    transform()->SetPositionAndRotation(p, q);
    // Read back from the transform rather than taken from p and q, because the next PushToWorld
    // compares against the transform, which may round what it was given.
    applied.value.position = transform()->position();
    applied.value.rotation = transform()->rotation();
    applied.value.wrote = true;
    stepPoses.value.Advance(applied.value.position, applied.value.rotation);
}

// From the body: a dynamic body's MoveBodyTo moves the body now and the transform at the next step.
void Rigidbody::RestartStepPoses() {
    if (body.value) stepPoses.value.Restart(body.value->Position(), body.value->Rotation());
}

// Gives the pose between the last two steps, or false when the object should be drawn at its
// transform. The early exits leave the outputs untouched. With older x = 2, newer x = 4 and a
// fraction of 0.25, x is 2.5.
bool Rigidbody::DrawnPose(float fraction, Vector3& position, Quaternion& rotation) const {
    const PhysicsBody* b = body.value;
    if (!b || kinematicBody || b->IsAsleep()) return false;
    const Applied& a = applied.value;
    const Transform* t = transform();
    // Code has put the object somewhere since the last step wrote it: it is drawn there.
    if (!a.wrote || !Near(t->position(), a.position) || !Near(t->rotation(), a.rotation)) return false;
    const StepPoses& s = stepPoses.value;
    // Clamped so that drawing never runs past the newer pose.
    const float f = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
    position = s.olderPosition + (s.newerPosition - s.olderPosition) * f;
    rotation = glm::slerp(s.olderRotation, s.newerRotation, f);
    return position != t->position() || rotation != t->rotation();
}

Vector3 Rigidbody::position() const { return body.value ? body.value->Position() : transform()->position(); }
Quaternion Rigidbody::rotation() const { return body.value ? body.value->Rotation() : transform()->rotation(); }

void Rigidbody::SetPosition(const Vector3& p) {
    transform()->SetPosition(p);
    if (body.value) {
        body.value->SetPosition(p);
        // Recorded as already exchanged, so the next PushToWorld does not see an edit and set the
        // pose a second time.
        applied.value.position = transform()->position();
        RestartStepPoses();
    }
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform()->SetRotation(q);
    if (body.value) {
        body.value->SetRotation(q);
        applied.value.rotation = transform()->rotation();
        RestartStepPoses();
    }
}

void Rigidbody::MoveBodyTo(const Vector3& p) {
    if (!body.value) return transform()->SetPosition(p);
    body.value->MoveBodyTo(p);
    // A kinematic body's transform must move along, or the next PushToWorld would send the body
    // back. For a dynamic body the transform stays put and its present position is recorded as
    // seen, which also drops any position edit not yet pushed.
    if (kinematicBody) transform()->SetPosition(p);
    else applied.value.position = transform()->position();
    RestartStepPoses();
}

void Rigidbody::TurnBodyTo(const Quaternion& q) {
    if (!body.value) return transform()->SetRotation(q);
    body.value->TurnBodyTo(q);
    if (kinematicBody) transform()->SetRotation(q);
    else applied.value.rotation = transform()->rotation();
    RestartStepPoses();
}

Vector3 Rigidbody::velocity() const { return body.value ? body.value->Velocity() : Vector3(0.0f); }
// Without a body the value is dropped, not kept for the next one; a body made on enabling is given
// no earlier velocity. Forces and torques are dropped in the same way.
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

void Rigidbody::ApplyForce(const Vector3& f) {
    if (body.value) body.value->ApplyForce(f);
}
void Rigidbody::ApplyForceAt(const Vector3& f, const Vector3& p) {
    if (body.value) body.value->ApplyForceAt(f, p);
}
void Rigidbody::ApplyLocalForce(const Vector3& f) {
    if (body.value) body.value->ApplyLocalForce(f);
}
void Rigidbody::ApplyTorque(const Vector3& t) {
    if (body.value) body.value->ApplyTorque(t);
}
void Rigidbody::ApplyLocalTorque(const Vector3& t) {
    if (body.value) body.value->ApplyLocalTorque(t);
}

Vector3 Rigidbody::massCentre() const {
    if (body.value) return body.value->MassCentre();
    return massCentreOverride.value_or(Vector3(0.0f));
}
void Rigidbody::SetMassCentre(const Vector3& local) {
    // Stored even without a body, so CreateBody can apply it to each new one.
    massCentreOverride = local;
    if (body.value) body.value->SetMassCentre(local);
}
void Rigidbody::ResetMassCentre() {
    // Forgotten here as well, or the next body would get the override again.
    massCentreOverride.reset();
    if (body.value) body.value->ResetMassCentre();
}
Vector3 Rigidbody::worldMassCentre() const {
    // Without a body or an override the local centre is zero, which gives the object's origin.
    return body.value ? body.value->WorldMassCentre() : transform()->LocalToWorldPoint(massCentre());
}
Vector3 Rigidbody::inertiaTensor() const { return body.value ? body.value->InertiaTensor() : Vector3(1.0f); }
void Rigidbody::RecomputeInertiaTensor(const Vector3& factors) {
    // The factors are kept rather than the resulting tensor, so a new body works its own out from
    // them.
    inertiaFactors = factors;
    if (body.value) body.value->RecomputeInertiaTensor(factors);
}

bool Rigidbody::IsAsleep() const { return body.value && body.value->IsAsleep(); }
void Rigidbody::Sleep() {
    if (body.value) body.value->Sleep();
}
void Rigidbody::WakeUp() {
    if (body.value) body.value->WakeUp();
}

}  // namespace eng
