#pragma once
// Collider components. Each one is a shape in the world while it is enabled and active: on the
// nearest enabled Rigidbody at or above its object, or static. Its tag and layer are its game
// object's; it follows its transform (position, rotation, and the scale it had when built).
//
// Triggers and contacts reach every enabled component of the collider's object, and of its
// body's object when that is another: OnTriggerBegin(other), OnTriggerEnd(other),
// OnCollisionBegin(other), after the step. A disabled or destroyed collider raises nothing more.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/physics/Physics.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Rigidbody;

class Collider : public Component, public detail::PhysicsBinding {
    ENG_COMPONENT(Collider)

    bool isTrigger = false;
    Vector3 center{0.0f};  // local m, scaled with the object
    // Optional surface; wheels' ground detection matches its name or the object's tag.
    std::shared_ptr<const PhysicsMaterial> commonMaterial;

    Collider() = default;
    Collider(const Collider&) = default;
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const std::string& tag() const;
    int layer() const;
    bool HasTag(std::string_view value) const { return tag() == value; }
    Rigidbody* attachedRigidbody() const;
    // The shape in the world; none while disabled.
    PhysicsCollider* Shape() const { return shape.value; }

    // Rebuilds the shape now. Size fields, the centre, the scale and the data are also checked at
    // every physics step and the shape rebuilt when they changed (mesh data: when its count or
    // storage changed; call this after editing it in place).
    void Rebuild();

    void PushToWorld() override;

    // The collider component a world shape stands for, or none.
    static Collider* Of(const PhysicsCollider* shape);

protected:
    // The shape's description from the fields, in the object's local units.
    virtual ColliderDesc Describe() const { return ColliderDesc::Box(Vector3(1.0f)); }
    // Heightfields stay static even under a body.
    virtual bool StaticOnly() const { return false; }
    // False while the fields cannot describe a shape yet (no terrain data): it is built once they can.
    virtual bool Ready() const { return true; }
    // What the shape was built from; a change rebuilds it.
    struct ShapeKey {
        float values[9] = {};
        const void* data = nullptr;
        size_t count = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey Key() const;

private:
    friend class Rigidbody;
    void Build();
    void Release();
    // The enabled body at or above this object that the shape belongs on.
    Rigidbody* NearestRigidbody() const;
    bool PoseFor(Rigidbody* rb, Vector3& position, Quaternion& rotation) const;

    detail::Unshared<PhysicsCollider*> shape;
    detail::Unshared<std::shared_ptr<PhysicsWorld>> world;
    detail::Unshared<Handle<Rigidbody>> body;
    struct Built {
        ShapeKey key;
        bool trigger = false;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    detail::Unshared<Built> built;
};

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)
    Vector3 size{1.0f};  // full extents, local m
    ENG_FIELDS(BoxCollider, isTrigger, center, size)

protected:
    ColliderDesc Describe() const override;
    ShapeKey Key() const override;
};

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider)
    float radius = 0.5f;  // m
    ENG_FIELDS(SphereCollider, isTrigger, center, radius)

protected:
    ColliderDesc Describe() const override;
    ShapeKey Key() const override;
};

// Upright along the object's y axis.
class CapsuleCollider : public Collider {
    ENG_COMPONENT(CapsuleCollider)
    float radius = 0.5f;  // m
    float height = 2.0f;  // m, caps included
    ENG_FIELDS(CapsuleCollider, isTrigger, center, radius, height)

protected:
    ColliderDesc Describe() const override;
    ShapeKey Key() const override;
};

// Triangles; on a body it collides as their convex hull.
class MeshCollider : public Collider {
    ENG_COMPONENT(MeshCollider)
    std::vector<Vector3> vertices;  // local m
    std::vector<uint32_t> indices;  // three per triangle
    ENG_FIELDS(MeshCollider, isTrigger, center, vertices, indices)

protected:
    ColliderDesc Describe() const override;
    bool Ready() const override { return !vertices.empty(); }
    ShapeKey Key() const override;
};

// A heightfield whose sample grid starts at the object's origin and grows towards +x and +z.
// Always static; its scale is not applied (the spacing says it).
class HeightfieldCollider : public Collider {
    ENG_COMPONENT(HeightfieldCollider)
    std::shared_ptr<const HeightfieldData> terrainData;

protected:
    ColliderDesc Describe() const override;
    bool StaticOnly() const override { return true; }
    bool Ready() const override { return terrainData != nullptr; }
    ShapeKey Key() const override;
};

}  // namespace eng
