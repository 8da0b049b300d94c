#pragma once
// Many short rays into one small region of the world, cheaply: the shapes in the region are
// gathered once (terrain and mesh triangles, boxes exactly), then every ray is tested against
// those alone, with no broadphase walk per ray. Vehicles scan the ground under each tyre with it.
#include "platform/physics/PhysicsTypes.h"

#include <vector>

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace eng {

class PhysicsWorld;
class PhysicsBody;
class PhysicsCollider;

class GroundProbe {
public:
    // Gathers what lies in the world box lo..hi on the mask's layers (triggers left out),
    // apart from ignoreBody and its colliders.
    void Gather(const PhysicsWorld& world, const Vector3& lo, const Vector3& hi, LayerMask mask,
                const PhysicsBody* ignoreBody);
    bool Empty() const { return triangles.empty() && boxes.empty() && others.empty(); }
    // The nearest hit along the ray among what was gathered.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, PhysicsRaycastHit& hit) const;

private:
    struct Triangle {
        Vector3 a, ab, ac, normal;
        PhysicsCollider* collider;
    };
    struct Box {
        Vector3 centre, half;
        Quaternion rotation;
        PhysicsCollider* collider;
    };
    struct Other {
        const btCollisionObject* object;
        const btCollisionShape* shape;
        PhysicsCollider* collider;
        Vector3 position;
        Quaternion rotation;
    };
    void AddShape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose,
                  PhysicsCollider* collider, const Vector3& lo, const Vector3& hi);

    const PhysicsWorld* world = nullptr;
    std::vector<Triangle> triangles;
    std::vector<Box> boxes;
    std::vector<Other> others;
};

}  // namespace eng
