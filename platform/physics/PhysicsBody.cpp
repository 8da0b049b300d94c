/*
 * Wraps a Bullet rigid body whose colliders are children of one compound shape. Bullet places a
 * body by its centre of mass while callers use the object's origin, so Position and SetPose
 * convert between the two through massCentre, and each child is stored shifted by it. Changing
 * massCentre therefore means reading the pose first, moving the children, then setting the pose
 * again. Changes to colliders, mass or frozen axes end in ApplyMassToBullet, which hands the
 * stored values to Bullet. Mass centre and inertia follow the colliders until set explicitly.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace eng {

namespace {

// Gives the weight by which colliders share out the body's mass. A capsule is a sphere plus a
// cylinder: radius 0.5 and half height 0.5 give 0.524 + 0.785 = 1.309. Other shapes count as their
// bounding box, held above zero so that a flat one still has some weight.
float ShapeVolume(const PhysicsCollider& c, const btCollisionShape& shape) {
    switch (c.Shape()) {
        case ColliderShape::Box: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case ColliderShape::Sphere: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            return 4.18879f * r * r * r;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            const float r = cap.getRadius();
            return 4.18879f * r * r * r + Scalar::PI * r * r * 2.0f * cap.getHalfHeight();
        }
        default: {
            btVector3 lo, hi;
            shape.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 e = hi - lo;
            return std::max(1e-6f, e.x() * e.y() * e.z());
        }
    }
}

}  // namespace

// Bad input is replaced, not refused: a mass that is not positive and finite becomes 1, a
// non-finite position the origin, a non-finite rotation identity.
PhysicsBody::PhysicsBody(PhysicsWorld& world, uint64_t id, const RigidbodyDesc& desc)
    : world(world),
      id(id),
      mass(std::isfinite(desc.mass) && desc.mass > 0.0f ? desc.mass : 1.0f),
      kinematic(desc.kinematicBody),
      gravityOn(desc.gravityOn),
      linearDrag(Scalar::Clamp01(desc.linearDrag)),
      angularDamping(Scalar::Clamp01(desc.angularDamping)) {
    layer = desc.layer;
    tag = desc.tag;
    compound = std::make_unique<btCompoundShape>(true, 4);
    // The inertia of a solid cube with 1 m sides, m/12 * (1 + 1), used until colliders are
    // attached.
    inertia = Vector3(mass / 6.0f);
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : mass, nullptr, compound.get(),
                                                  bt::ToBt(inertia));
    info.m_linearDamping = linearDrag;
    info.m_angularDamping = angularDamping;
    info.m_friction = 0.6f;
    body = std::make_unique<btRigidBody>(info);
    // ColliderOf reads this pointer and index to get from a Bullet object back to the body.
    body->setUserPointer(this);
    body->setUserIndex(bt::kUserBody);
    const Vector3 p = bt::Finite(desc.position) ? desc.position : Vector3(0.0f);
    const Quaternion q = bt::Finite(desc.rotation) ? glm::normalize(desc.rotation) : Quat::Identity();
    const btTransform t = bt::Pose(p, q);
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet must not put a kinematic body to sleep, or it would stop following the poses it
        // is given.
        body->setActivationState(DISABLE_DEACTIVATION);
    }
}

PhysicsBody::~PhysicsBody() = default;

// Safe to repeat: a collider is listed once and takes a compound slot only while it has none. One
// with an object of its own is listed but never becomes a child. The identity pose is a
// placeholder until UpdateChildTransforms.
void PhysicsBody::AttachCollider(PhysicsCollider& c) {
    if (std::find(colliders.begin(), colliders.end(), &c) == colliders.end()) colliders.push_back(&c);
    if (!c.object && c.btShape && c.enabled && c.childIndex < 0) {
        compound->addChildShape(btTransform::getIdentity(), c.btShape.get());
        c.childIndex = compound->getNumChildShapes() - 1;
    }
    UpdateChildTransforms();
    RebuildMassProperties();
}

void PhysicsBody::DetachCollider(PhysicsCollider& c) {
    if (c.childIndex >= 0) {
        compound->removeChildShape(c.btShape.get());
        c.childIndex = -1;
        // Removal moves the last child into the freed slot; find every slot again.
        for (PhysicsCollider* other : colliders) {
            if (other->childIndex < 0) continue;
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                if (compound->getChildShape(i) == other->btShape.get()) other->childIndex = i;
            }
        }
    }
    // A disabled collider gives up its slot but stays in the list, so it still counts as attached
    // and can be given a slot again later. Only an enabled one is taken off the list.
    if (!c.enabled) {
        UpdateChildTransforms();
        RebuildMassProperties();
        return;
    }
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
    UpdateChildTransforms();
    RebuildMassProperties();
}

// Finds the collider behind a Bullet object: directly if the object belongs to one, otherwise by
// compound slot. An index that matches no slot, such as -1, gives the first listed collider that
// has a slot, or null if none has.
PhysicsCollider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == bt::kUserCollider) return static_cast<PhysicsCollider*>(object->getUserPointer());
    if (object->getUserIndex() != bt::kUserBody) return nullptr;
    const auto* rb = static_cast<const PhysicsBody*>(object->getUserPointer());
    PhysicsCollider* first = nullptr;
    for (PhysicsCollider* c : rb->colliders) {
        if (c->childIndex < 0) continue;
        if (c->childIndex == childIndex) return c;
        if (!first) first = c;
    }
    return first;
}

void PhysicsBody::UpdateChildTransforms() {
    for (PhysicsCollider* c : colliders) {
        if (c->childIndex < 0) continue;
        // The false puts off recalculating the compound's bounds, which is then done once after
        // the loop.
        compound->updateChildTransform(c->childIndex, bt::Pose(c->localPosition - massCentre, c->localRotation), false);
    }
    compound->recalculateLocalAabb();
    // Without a broadphase handle the body is not in the world and has no bounds there to refresh.
    if (body->getBroadphaseHandle()) world.dynamicsWorld->updateSingleAabb(body.get());
}

// The average of the colliders' positions, weighted by volume: volume 3 at y = 0 and volume 1 at y
// = 2 give y = 2 / 4 = 0.5.
Vector3 PhysicsBody::ComputeAutoMassCentre() const {
    Vector3 sum(0.0f);
    float total = 0.0f;
    for (const PhysicsCollider* c : colliders) {
        if (c->childIndex < 0) continue;
        const float v = ShapeVolume(*c, *c->btShape);
        sum += c->localPosition * v;
        total += v;
    }
    return total > 0.0f ? sum / total : Vector3(0.0f);
}

Vector3 PhysicsBody::ComputeInertia() const {
    float totalVolume = 0.0f;
    for (const PhysicsCollider* c : colliders)
        if (c->childIndex >= 0) totalVolume += ShapeVolume(*c, *c->btShape);
    if (totalVolume <= 0.0f) return Vector3(mass / 6.0f);
    Vector3 result(0.0f);
    for (const PhysicsCollider* c : colliders) {
        if (c->childIndex < 0) continue;
        // Mass is shared by volume, as if the whole body had one density.
        const float m = mass * ShapeVolume(*c, *c->btShape) / totalVolume;
        btVector3 local;
        c->btShape->calculateLocalInertia(m, local);
        // Into the body's axes (keeping the diagonal), then moved to the centre of mass.
        const glm::mat3 r = glm::mat3_cast(c->localRotation);
        const glm::mat3 rotated = r * glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0),
                                                glm::vec3(0, 0, local.z())) * glm::transpose(r);
        // Parallel axis theorem: 10 kg sitting 2 m up the y axis adds 10 * 4 = 40 to x and z, and
        // nothing to y.
        const Vector3 d = c->localPosition - massCentre;
        result += Vector3(rotated[0][0], rotated[1][1], rotated[2][2]) +
                  m * Vector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
    }
    // Bullet turns a zero inertia into a zero inverse, which would lock that axis. For 1000 kg the
    // floor is 0.1.
    const float floor = mass * 1e-4f;
    return glm::max(result, Vector3(floor));
}

void PhysicsBody::RebuildMassProperties() {
    if (!explicitMassCentre) {
        const Vector3 com = ComputeAutoMassCentre();
        if (com != massCentre) {
            // Read before massCentre changes, since Position depends on it. Setting the same pose
            // afterwards moves Bullet's centre of mass and leaves the object where it was.
            const Vector3 p = Position();
            const Quaternion q = Rotation();
            massCentre = com;
            for (PhysicsCollider* c : colliders) {
                if (c->childIndex >= 0)
                    compound->updateChildTransform(c->childIndex,
                                                   bt::Pose(c->localPosition - massCentre, c->localRotation), false);
            }
            compound->recalculateLocalAabb();
            SetPose(p, q);
        }
    }
    if (!explicitInertia) inertia = ComputeInertia();
    ApplyMassToBullet();
}

// Bullet is given zero mass for a kinematic body, while the mass and inertia fields keep their
// values for when it turns dynamic. Gravity comes after the mass because Bullet stores it as a
// force worked out from the current mass.
void PhysicsBody::ApplyMassToBullet() {
    if (kinematic) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        body->setMassProps(mass, bt::ToBt(inertia));
    }
    body->setLinearFactor(btVector3(frozenPosition[0] ? 0.0f : 1.0f, frozenPosition[1] ? 0.0f : 1.0f,
                                    frozenPosition[2] ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3(frozenRotation[0] ? 0.0f : 1.0f, frozenRotation[1] ? 0.0f : 1.0f,
                                     frozenRotation[2] ? 0.0f : 1.0f));
    body->updateInertiaTensor();
    if (gravityOn) body->setGravity(bt::ToBt(world.Gravity()));
    else body->setGravity(btVector3(0, 0, 0));
}

void PhysicsBody::SetMass(float kg) {
    if (!std::isfinite(kg) || kg <= 0.0f) {
        Log::Warning("PhysicsBody mass must be positive and finite; kept " + std::to_string(mass));
        return;
    }
    // An explicit inertia keeps its shape and scales with the mass: going from 1000 to 1500 kg
    // multiplies it by 1.5. This needs the old mass, so it precedes the assignment.
    if (explicitInertia) inertia *= kg / mass;
    mass = kg;
    if (!explicitInertia) inertia = ComputeInertia();
    ApplyMassToBullet();
}

void PhysicsBody::SetMassCentre(const Vector3& local) {
    if (!bt::Finite(local)) {
        Log::Warning("PhysicsBody centre of mass is not finite; ignored");
        return;
    }
    explicitMassCentre = true;
    const Vector3 p = Position();
    const Quaternion q = Rotation();
    // Bullet's linear velocity is that of the centre of mass, so a spinning body needs the
    // velocity its new centre already had. It must be worked out while the old centre is still in
    // force.
    const Vector3 v = PointVelocity(LocalToWorldPoint(local));
    const Vector3 w = AngularVelocity();
    massCentre = local;
    UpdateChildTransforms();
    SetPose(p, q);
    body->setLinearVelocity(bt::ToBt(v));
    body->setAngularVelocity(bt::ToBt(w));
    if (!explicitInertia) inertia = ComputeInertia();
    ApplyMassToBullet();
}

void PhysicsBody::ResetMassCentre() {
    explicitMassCentre = false;
    RebuildMassProperties();
}

Vector3 PhysicsBody::WorldMassCentre() const { return bt::FromBt(body->getWorldTransform().getOrigin()); }

void PhysicsBody::SetInertiaTensor(const Vector3& kgm2) {
    if (!bt::Finite(kgm2) || kgm2.x <= 0.0f || kgm2.y <= 0.0f || kgm2.z <= 0.0f) {
        Log::Warning("PhysicsBody inertia tensor must be positive; ignored");
        return;
    }
    // From here on collider changes no longer recompute the inertia; SetMass only scales it.
    explicitInertia = true;
    inertia = kgm2;
    ApplyMassToBullet();
}

void PhysicsBody::RecomputeInertiaTensor(const Vector3& factors) {
    // Non-finite factors count as 1, and each is held to at least 0.001 so the result stays
    // positive. The product is then kept as an explicit inertia.
    const Vector3 f = bt::Finite(factors) ? glm::max(factors, Vector3(1e-3f)) : Vector3(1.0f);
    explicitInertia = true;
    inertia = ComputeInertia() * f;
    ApplyMassToBullet();
}

// Bullet sorts a body as static, kinematic or dynamic when it is added, so a change of kind needs
// removing and adding again.
void PhysicsBody::ReAddToWorld() {
    if (!body->isInWorld()) return;
    world.dynamicsWorld->removeRigidBody(body.get());
    world.dynamicsWorld->addRigidBody(body.get());
}

void PhysicsBody::SetKinematic(bool value) {
    if (value == kinematic) return;
    kinematic = value;
    int flags = body->getCollisionFlags();
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between these two transforms; making
    // them equal keeps the switch from looking like motion.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    ApplyMassToBullet();
    ReAddToWorld();
    // Forced, because the plain setter ignores changes once a body is in DISABLE_DEACTIVATION.
    body->forceActivationState(kinematic || !sleepingAllowed ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->activate(true);
    // Adding a body makes Bullet give it the world's gravity again, so gravityOn has to be applied
    // once more.
    ApplyMassToBullet();
}

void PhysicsBody::SetGravityOn(bool value) {
    gravityOn = value;
    int flags = body->getFlags();
    // The flag keeps Bullet from writing world gravity into the body when it is added or the
    // world's gravity changes.
    if (gravityOn) flags &= ~BT_DISABLE_WORLD_GRAVITY;
    else flags |= BT_DISABLE_WORLD_GRAVITY;
    body->setFlags(flags);
    ApplyMassToBullet();
}

// Goes back from the centre of mass to the object's origin: with massCentre (0, -0.5, 0), no
// rotation and Bullet's origin at y = 1, the result is y = 1.5.
Vector3 PhysicsBody::Position() const {
    const btTransform& t = body->getWorldTransform();
    return bt::FromBt(t.getOrigin()) - bt::FromBt(t.getBasis() * bt::ToBt(massCentre));
}

Quaternion PhysicsBody::Rotation() const { return bt::FromBt(body->getWorldTransform().getRotation()); }

void PhysicsBody::SetPosition(const Vector3& position) { SetPose(position, Rotation()); }
void PhysicsBody::SetRotation(const Quaternion& rotation) { SetPose(Position(), rotation); }

void PhysicsBody::SetPose(const Vector3& position, const Quaternion& rotation) {
    if (!bt::Finite(position) || !bt::Finite(rotation)) {
        Log::Warning("PhysicsBody pose is not finite; ignored");
        return;
    }
    const Quaternion q = glm::normalize(rotation);
    const btTransform t = bt::Pose(position + q * massCentre, q);
    body->setWorldTransform(t);
    // Both transforms are set, so the jump is a teleport and gives a kinematic body no velocity.
    body->setInterpolationWorldTransform(t);
    if (body->getBroadphaseHandle()) {
        world.dynamicsWorld->updateSingleAabb(body.get());
        // Drops the contacts cached at the old place, which would otherwise still push on the body
        // in the next step.
        world.dynamicsWorld->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            body->getBroadphaseHandle(), world.dynamicsWorld->getDispatcher());
    }
    for (PhysicsCollider* c : colliders) c->SyncObjectToBody();
    // A sleeping body would otherwise hang where it was put, even in mid-air.
    if (!kinematic) body->activate(true);
}

void PhysicsBody::MoveBodyTo(const Vector3& position) {
    if (!bt::Finite(position)) return;
    const Quaternion q = Rotation();
    if (!kinematic) {
        const btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
        SetPose(position, q);
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        return;
    }
    // Bullet derives a kinematic body's velocity from where it was to where it is at the step.
    body->setWorldTransform(bt::Pose(position + q * massCentre, q));
}

// Turns about the object's origin, not the centre of mass. For a kinematic body only the world
// transform is written, so the step sees the turn as motion. It builds on the current pose, so it
// combines with a MoveBodyTo made before the same step.
void PhysicsBody::TurnBodyTo(const Quaternion& rotation) {
    if (!bt::Finite(rotation)) return;
    const Quaternion q = glm::normalize(rotation);
    const Vector3 p = Position();
    if (!kinematic) {
        const btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
        SetPose(p, q);
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        return;
    }
    body->setWorldTransform(bt::Pose(p + q * massCentre, q));
}

Vector3 PhysicsBody::Velocity() const { return bt::FromBt(body->getLinearVelocity()); }
void PhysicsBody::SetVelocity(const Vector3& mps) {
    if (!bt::Finite(mps) || kinematic) return;
    body->setLinearVelocity(bt::ToBt(mps));
    // Setting zero does not wake a sleeping body. The same holds for angular velocity.
    if (mps != Vector3(0.0f)) body->activate(true);
}
Vector3 PhysicsBody::AngularVelocity() const { return bt::FromBt(body->getAngularVelocity()); }
void PhysicsBody::SetAngularVelocity(const Vector3& radps) {
    if (!bt::Finite(radps) || kinematic) return;
    body->setAngularVelocity(bt::ToBt(radps));
    if (radps != Vector3(0.0f)) body->activate(true);
}
// Spin adds w x r: turning at 2 rad/s about y, a point 1 m along x from the centre gains (0, 0,
// -2) m/s.
Vector3 PhysicsBody::PointVelocity(const Vector3& worldPoint) const {
    return Velocity() + glm::cross(AngularVelocity(), worldPoint - WorldMassCentre());
}

// Forces add up until the step uses them, whereas the impulses below change velocity at once.
// Neither wakes a sleeping body.
void PhysicsBody::ApplyForce(const Vector3& f) {
    if (kinematic || !bt::Finite(f)) return;
    body->applyCentralForce(bt::ToBt(f));
}
void PhysicsBody::ApplyForceAt(const Vector3& f, const Vector3& p) {
    if (kinematic || !bt::Finite(f) || !bt::Finite(p)) return;
    // Bullet takes the point as a world-axis offset from the centre of mass, not as a position.
    body->applyForce(bt::ToBt(f), bt::ToBt(p - WorldMassCentre()));
}
void PhysicsBody::ApplyLocalForce(const Vector3& f) { ApplyForce(Rotation() * f); }
void PhysicsBody::ApplyTorque(const Vector3& t) {
    if (kinematic || !bt::Finite(t)) return;
    body->applyTorque(bt::ToBt(t));
}
void PhysicsBody::ApplyLocalTorque(const Vector3& t) { ApplyTorque(Rotation() * t); }
void PhysicsBody::AddImpulse(const Vector3& j) {
    if (kinematic || !bt::Finite(j)) return;
    body->applyCentralImpulse(bt::ToBt(j));
}
void PhysicsBody::AddImpulseAtPosition(const Vector3& j, const Vector3& p) {
    if (kinematic || !bt::Finite(j) || !bt::Finite(p)) return;
    body->applyImpulse(bt::ToBt(j), bt::ToBt(p - WorldMassCentre()));
}
void PhysicsBody::AddAngularImpulse(const Vector3& j) {
    if (kinematic || !bt::Finite(j)) return;
    body->applyTorqueImpulse(bt::ToBt(j));
}

void PhysicsBody::SetDrag(float linear, float angular) {
    // A non-finite argument keeps that value as it was: SetDrag(NaN, 2) leaves the linear drag
    // alone and sets the angular one to 1.
    linearDrag = std::isfinite(linear) ? Scalar::Clamp01(linear) : linearDrag;
    angularDamping = std::isfinite(angular) ? Scalar::Clamp01(angular) : angularDamping;
    body->setDamping(linearDrag, angularDamping);
}

bool PhysicsBody::IsAsleep() const { return body->getActivationState() == ISLAND_SLEEPING; }
void PhysicsBody::Sleep() {
    if (kinematic || !sleepingAllowed) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
}
void PhysicsBody::WakeUp() {
    if (body->getActivationState() == DISABLE_DEACTIVATION) return;
    body->activate(true);
}
void PhysicsBody::SetSleepingAllowed(bool allowed) {
    sleepingAllowed = allowed;
    // For a kinematic body the choice is only stored; SetKinematic applies it when the body turns
    // dynamic.
    if (kinematic) return;
    body->forceActivationState(allowed ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    body->activate(true);
}

// Replaces all three axes at once, so axes frozen earlier must be passed again to stay frozen.
void PhysicsBody::FreezePosition(bool x, bool y, bool z) {
    frozenPosition[0] = x;
    frozenPosition[1] = y;
    frozenPosition[2] = z;
    ApplyMassToBullet();
}
void PhysicsBody::FreezeRotation(bool x, bool y, bool z) {
    frozenRotation[0] = x;
    frozenRotation[1] = y;
    frozenRotation[2] = z;
    ApplyMassToBullet();
}

// Local points are measured from the object's origin, not the centre of mass, and no scale is
// applied.
Vector3 PhysicsBody::LocalToWorldPoint(const Vector3& local) const { return Position() + Rotation() * local; }
Vector3 PhysicsBody::WorldToLocalPoint(const Vector3& w) const {
    return glm::inverse(Rotation()) * (w - Position());
}
Vector3 PhysicsBody::LocalToWorldDirection(const Vector3& local) const { return Rotation() * local; }
Vector3 PhysicsBody::WorldToLocalDirection(const Vector3& w) const { return glm::inverse(Rotation()) * w; }

Vector3 PhysicsBody::InverseInertiaWorldTimes(const Vector3& v) const {
    if (kinematic) return Vector3(0.0f);
    return bt::FromBt(body->getInvInertiaTensorWorld() * bt::ToBt(v));
}

// The speed gained along direction at the point per unit of impulse applied there; direction must
// be of unit length. With 1000 kg, an offset of 1 m along x, direction y and inertia 500 about z,
// it is 0.001 + 0.002 = 0.003, so the point acts like 333 kg. Kinematic bodies give 0, so check
// before dividing by it.
float PhysicsBody::InverseEffectiveMass(const Vector3& worldPoint, const Vector3& direction) const {
    if (kinematic) return 0.0f;
    const Vector3 r = worldPoint - WorldMassCentre();
    const Vector3 rn = glm::cross(r, direction);
    return body->getInvMass() + glm::dot(rn, InverseInertiaWorldTimes(rn));
}

}  // namespace eng
