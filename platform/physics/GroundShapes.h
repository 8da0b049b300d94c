#pragma once
// The shapes of one region of the world that ground rays are tested against: terrain and mesh
// triangles and boxes exactly, anything else kept for the world's own ray test of that one shape.
// Each shape keeps its world bounds, so that a part of a region can be taken out of it.
#include "platform/physics/PhysicsTypes.h"

#include <vector>

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace eng {

class PhysicsWorld;
class PhysicsBody;
class PhysicsCollider;

struct GroundShapes {
    struct Triangle {
        Vector3 a, ab, ac, normal;
        Vector3 lo, hi;
        PhysicsCollider* collider;
    };
    struct Box {
        Vector3 centre, half;
        Quaternion rotation;
        Vector3 lo, hi;
        PhysicsCollider* collider;
    };
    struct Other {
        const btCollisionObject* object;
        const btCollisionShape* shape;
        PhysicsCollider* collider;
        Vector3 position;
        Quaternion rotation;
        Vector3 lo, hi;
    };
    std::vector<Triangle> triangles;
    std::vector<Box> boxes;
    std::vector<Other> others;

    // Static ground is every collider on no body; moving ground is the colliders of bodies,
    // kinematic ones included.
    enum class Part { All, Static, Moving };

    void Clear();
    bool Empty() const { return triangles.empty() && boxes.empty() && others.empty(); }
    // Adds that part of what lies in the world box lo..hi on the mask's layers (triggers left
    // out), apart from ignoreBody and its colliders.
    void Gather(const PhysicsWorld& world, const Vector3& lo, const Vector3& hi, LayerMask mask,
                const PhysicsBody* ignoreBody, Part part);
    // Adds the shapes of from whose bounds reach into lo..hi, in their order there.
    void AddWithin(const GroundShapes& from, const Vector3& lo, const Vector3& hi);

private:
    void AddShape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose,
                  PhysicsCollider* collider, const Vector3& lo, const Vector3& hi);
};

}  // namespace eng
