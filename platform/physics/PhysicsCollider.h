#pragma once
// A collision shape placed in the world, either on a rigid body (it moves with it) or static.
#include "platform/physics/PhysicsTypes.h"

#include <functional>

class btCollisionObject;
class btCollisionShape;
class btTriangleIndexVertexArray;

namespace eng {

class PhysicsWorld;

class PhysicsCollider {
public:
    PhysicsCollider(const PhysicsCollider&) = delete;
    PhysicsCollider& operator=(const PhysicsCollider&) = delete;
    ~PhysicsCollider();

    uint64_t Id() const { return id; }
    ColliderShape Shape() const { return shape; }
    PhysicsBody* AttachedBody() const { return body; }
    PhysicsWorld& World() const { return world; }
    bool IsTrigger() const { return isTrigger; }

    int Layer() const { return layer; }
    void SetLayer(int value);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool HasTag(std::string_view value) const { return tag == value; }
    const std::shared_ptr<const PhysicsMaterial>& Material() const { return material; }
    void SetMaterial(std::shared_ptr<const PhysicsMaterial> value);

    // A disabled (hidden) collider leaves the world: it is not hit by rays, touches nothing and
    // raises no events. Pairs it was in end without an exit event.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);

    // Pose relative to the body (or to the world for a static collider).
    Vector3 LocalPosition() const { return localPosition; }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalPose(const Vector3& position, const Quaternion& rotation);
    Vector3 Position() const;
    Quaternion Rotation() const;

    const HeightfieldData* Heightfield() const { return heightfield.get(); }

    // For the game to map a collider back to its own objects.
    uint64_t userId = 0;
    void* userPointer = nullptr;

    // Raised on this collider with the other collider of the pair.
    std::function<void(PhysicsCollider& other)> onTriggerEnter;
    std::function<void(PhysicsCollider& other)> onTriggerExit;
    std::function<void(const Collision&)> onCollisionEnter;

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    PhysicsCollider(PhysicsWorld& world, uint64_t id, const ColliderDesc& desc, PhysicsBody* body);

    PhysicsWorld& world;
    uint64_t id;
    ColliderShape shape;
    PhysicsBody* body;
    bool isTrigger;
    int layer;
    std::string tag;
    std::shared_ptr<const PhysicsMaterial> material;
    bool enabled = true;
    Vector3 localPosition;
    Quaternion localRotation;
    std::shared_ptr<const HeightfieldData> heightfield;
    Vector3 heightfieldCentre{0.0f};  // Bullet centres a heightfield on its bounds; this undoes it

    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<Vector3> meshVertices;
    std::vector<int> meshIndices;
    // Own object for static colliders and for triggers; a body's solid colliders live in its compound.
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;  // slot in the body's compound, for solid colliders on a body
    bool inWorld = false;

    btCollisionShape* BuildShape(const ColliderDesc& desc);
    void SyncObjectToBody();
};

}  // namespace eng
