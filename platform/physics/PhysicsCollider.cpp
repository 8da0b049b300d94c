/*
 * Builds a Bullet shape from a description and keeps its pose, layer, surface values and enabled
 * state in step with the physics world. A collider exists in one of two forms: static colliders
 * and triggers own a collision object, while a solid collider on a body is a child of that body's
 * compound and has none. The setters branch on `body` and `object` to tell these apart. A change
 * to the layer, pose or enabled state of a static collider also calls StaticChanged, which gives
 * the world a new static revision.
 */
#include "platform/physics/PhysicsCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

namespace eng {

namespace {
// Replaces NaN, infinity, zero, negatives and anything up to 0.1 mm with the fallback, so a bad
// dimension gives a usable shape and not a failure.
float SafeLength(float v, float fallback) { return std::isfinite(v) && v > 1e-4f ? v : fallback; }
}  // namespace

PhysicsCollider::PhysicsCollider(PhysicsWorld& world, uint64_t id, const ColliderDesc& desc, PhysicsBody* body)
    : world(world),
      id(id),
      shape(desc.shape),
      body(body),
      isTrigger(desc.isTrigger),
      layer(Scalar::Clamp(desc.layer, 0, kPhysicsLayerCount - 1)),
      tag(desc.tag),
      material(desc.material),
      localPosition(bt::Finite(desc.localPosition) ? desc.localPosition : Vector3(0.0f)),
      localRotation(bt::Finite(desc.localRotation) ? glm::normalize(desc.localRotation) : Quat::Identity()) {
    if (desc.layer != layer) Log::Warning("PhysicsCollider layer out of range 0..31, clamped");
    // Built last because BuildShape reads `body` and fills the mesh and heightfield members. A
    // null result is not reported here; CreateCollider checks for it and drops the collider.
    btShape.reset(BuildShape(desc));
}

PhysicsCollider::~PhysicsCollider() = default;

btCollisionShape* PhysicsCollider::BuildShape(const ColliderDesc& desc) {
    switch (desc.shape) {
        case ColliderShape::Box: {
            const Vector3 half(SafeLength(desc.size.x, 1.0f) * 0.5f, SafeLength(desc.size.y, 1.0f) * 0.5f,
                               SafeLength(desc.size.z, 1.0f) * 0.5f);
            return new btBoxShape(bt::ToBt(half));
        }
        case ColliderShape::Sphere:
            return new btSphereShape(SafeLength(desc.radius, 0.5f));
        case ColliderShape::Capsule: {
            const float r = SafeLength(desc.radius, 0.5f);
            // Bullet's capsule height leaves out the caps while the description includes them.
            // Radius 0.5 and height 2 give a cylinder of 1; a height below 2r is held at 0, which
            // leaves a plain sphere.
            const float cylinder = std::max(0.0f, SafeLength(desc.height, 2.0f * r) - 2.0f * r);
            return new btCapsuleShape(r, cylinder);
        }
        case ColliderShape::Mesh: {
            // Kept as a member because a static mesh shape reads the vertices and indices in
            // place: neither vector may change once the shape exists.
            meshVertices = desc.vertices;
            if (body) {
                // Moving bodies collide as the hull of the mesh: concave against concave is not
                // something the solver can keep stable.
                auto* hull = new btConvexHullShape();
                // Passing false puts off the bounds update for each point; the single
                // recalcLocalAabb after the loop does it once.
                for (const Vector3& v : meshVertices) hull->addPoint(bt::ToBt(v), false);
                hull->recalcLocalAabb();
                return hull;
            }
            for (uint32_t i : desc.indices) {
                if (i >= meshVertices.size()) return nullptr;
                meshIndices.push_back(static_cast<int>(i));
            }
            if (meshIndices.size() < 3 || meshIndices.size() % 3 != 0) return nullptr;
            // The checks above leave at least three valid indices here, so there is at least one
            // vertex and taking the address of the first is defined.
            meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(meshIndices.size() / 3), meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(meshVertices.size()), &meshVertices[0].x, static_cast<int>(sizeof(Vector3)));
            return new btBvhTriangleMeshShape(meshArrays.get(), true);
        }
        case ColliderShape::Heightfield: {
            if (body || !desc.heightfield || !desc.heightfield->Valid()) return nullptr;
            // Shares ownership of the samples, since Bullet keeps a pointer to the heights and
            // does not copy them.
            heightfield = desc.heightfield;
            const auto [lo, hi] = std::minmax_element(heightfield->heights.begin(), heightfield->heights.end());
            const float minH = *lo, maxH = *hi;
            auto* hf = new btHeightfieldTerrainShape(heightfield->samplesX, heightfield->samplesZ,
                                                     heightfield->heights.data(), 1.0f, minH, maxH, 1, PHY_FLOAT,
                                                     false);
            hf->setLocalScaling(btVector3(heightfield->spacingX, 1.0f, heightfield->spacingZ));
            // Half the grid's extent, and the middle of its height range. With 5 samples 2 m
            // apart, x is 4 * 2 * 0.5 = 4; heights from 0 to 10 give y = 5.
            heightfieldCentre = Vector3(static_cast<float>(heightfield->samplesX - 1) * heightfield->spacingX * 0.5f,
                                        (minH + maxH) * 0.5f,
                                        static_cast<float>(heightfield->samplesZ - 1) * heightfield->spacingZ * 0.5f);
            return hf;
        }
    }
    return nullptr;
}

// Queries read the layer from the collider when they run, so Bullet needs no update.
void PhysicsCollider::SetLayer(int value) {
    const int before = layer;
    layer = Scalar::Clamp(value, 0, kPhysicsLayerCount - 1);
    if (!body && layer != before) world.StaticChanged();
}

// A null material is allowed and means friction 0.6 and no bounce, the same values as a default
// PhysicsMaterial.
void PhysicsCollider::SetMaterial(std::shared_ptr<const PhysicsMaterial> value) {
    material = std::move(value);
    const float friction = material ? material->friction : 0.6f;
    const float restitution = material ? material->restitution : 0.0f;
    if (object) {
        object->setFriction(friction);
        object->setRestitution(restitution);
    } else if (body) {
        // Bullet keeps surface values per body; the last solid collider's material decides.
        body->BulletBody()->setFriction(friction);
        body->BulletBody()->setRestitution(restitution);
    }
}

void PhysicsCollider::SetEnabled(bool value) {
    if (value == enabled) return;
    enabled = value;
    // Without this the next DispatchContactEvents would report an exit for a trigger pair. A
    // collider enabled again while still overlapping raises a fresh enter.
    world.ForgetPairsOf(this);
    if (!body) world.StaticChanged();
    if (body && !object) {
        if (enabled) body->AttachCollider(*this);
        else body->DetachCollider(*this);
        return;
    }
    if (!object) return;
    if (enabled && !inWorld) {
        // Step skips triggers that are out of the world, so the body may have moved on since; the
        // pose is brought up to date before the object goes back in.
        SyncObjectToBody();
        world.dynamicsWorld->addCollisionObject(object.get());
        inWorld = true;
    } else if (!enabled && inWorld) {
        world.dynamicsWorld->removeCollisionObject(object.get());
        inWorld = false;
    }
}

void PhysicsCollider::SetLocalPose(const Vector3& position, const Quaternion& rotation) {
    if (!bt::Finite(position) || !bt::Finite(rotation)) {
        Log::Warning("PhysicsCollider pose is not finite; ignored");
        return;
    }
    localPosition = position;
    localRotation = glm::normalize(rotation);
    // A compound child has no transform of its own to set: the body places its children again,
    // then works out mass properties that can depend on where they are.
    if (body && !object) {
        body->UpdateChildTransforms();
        body->RebuildMassProperties();
    } else {
        SyncObjectToBody();
    }
    if (!body) world.StaticChanged();
}

Vector3 PhysicsCollider::Position() const {
    return body ? body->LocalToWorldPoint(localPosition) : localPosition;
}

Quaternion PhysicsCollider::Rotation() const {
    return body ? body->Rotation() * localRotation : localRotation;
}

void PhysicsCollider::SyncObjectToBody() {
    if (!object) return;
    btTransform t;
    if (body) {
        t = bt::Pose(body->Position(), body->Rotation()) * bt::Pose(localPosition, localRotation);
    } else {
        // The offset is multiplied on the right, so it turns with the collider. It is zero for
        // shapes other than heightfields, which cannot be on a body and so need no handling in the
        // branch above.
        t = bt::Pose(localPosition, localRotation) * btTransform(btQuaternion::getIdentity(), bt::ToBt(heightfieldCentre));
    }
    object->setWorldTransform(t);
    object->setInterpolationWorldTransform(t);
    // Refreshes the broadphase bounds at once, so a query made before the next step finds the
    // object in its new place.
    if (inWorld) world.dynamicsWorld->updateSingleAabb(object.get());
}

}  // namespace eng
