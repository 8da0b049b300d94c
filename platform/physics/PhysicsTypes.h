#pragma once
// Plain value types shared by the physics world, its bodies, colliders and queries.
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PhysicsCollider;
class PhysicsBody;

constexpr int kPhysicsLayerCount = 32;

// A set of layers 0 to 31, one bit each.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return {0u}; }
    static constexpr LayerMask Only(int layer) {
        return {layer >= 0 && layer < kPhysicsLayerCount ? (1u << layer) : 0u};
    }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kPhysicsLayerCount && (bits & (1u << layer)) != 0;
    }
    constexpr LayerMask With(int layer) const { return {bits | Only(layer).bits}; }
    constexpr LayerMask Without(int layer) const { return {bits & ~Only(layer).bits}; }
    ENG_FIELDS(LayerMask, bits)
};

// Surface properties of a collider. The name is what ground detection matches on, so two
// colliders that should read as the same surface share one material (or at least its name).
struct PhysicsMaterial {
    std::string name = "Default";
    float friction = 0.6f;     // Coulomb coefficient, unitless
    float restitution = 0.0f;  // bounciness, 0..1
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Heightfield };

// A regular grid of heights. Sample (ix, iz) sits at local (ix * spacingX, height, iz * spacingZ)
// from the collider's origin, so the grid grows towards +x and +z.
struct HeightfieldData {
    int samplesX = 0;
    int samplesZ = 0;
    float spacingX = 1.0f;  // m between samples along x
    float spacingZ = 1.0f;  // m between samples along z
    std::vector<float> heights;  // m, row by row: heights[iz * samplesX + ix]

    float Sample(int ix, int iz) const;
    // Height at a local point, interpolated over the triangle that Bullet uses for that cell.
    float HeightAt(float localX, float localZ) const;
    bool Valid() const;
};

struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vector3 size{1.0f, 1.0f, 1.0f};  // box full extents, m
    float radius = 0.5f;             // sphere and capsule radius, m
    float height = 2.0f;             // capsule length along local y, caps included, m
    std::vector<Vector3> vertices;   // mesh, local m
    std::vector<uint32_t> indices;   // mesh, three per triangle
    std::shared_ptr<const HeightfieldData> heightfield;

    // Relative to the body's origin, or to the world for a static collider.
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};

    bool isTrigger = false;
    int layer = 0;  // 0..31
    std::string tag = "Untagged";
    std::shared_ptr<const PhysicsMaterial> material;

    static ColliderDesc Box(const Vector3& size);
    static ColliderDesc Sphere(float radius);
    static ColliderDesc Capsule(float radius, float height);
    static ColliderDesc Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    static ColliderDesc Heightfield(std::shared_ptr<const HeightfieldData> data);
};

struct PhysicsRayHit {
    Vector3 point{0.0f};   // world m
    Vector3 normal{0.0f};  // world, unit
    float distance = 0.0f; // m from the ray's origin
    PhysicsCollider* collider = nullptr;
    PhysicsBody* body = nullptr;  // null for a static collider
};

enum class TriggerQuery { Ignore, Collide };

struct RayCastOptions {
    TriggerQuery triggers = TriggerQuery::Ignore;
    const PhysicsBody* ignoreBody = nullptr;  // a vehicle's own body, for its wheel rays
};

// What a collision-enter callback receives.
struct Collision {
    PhysicsCollider* collider = nullptr;     // the own collider that was touched
    PhysicsCollider* other = nullptr;        // the collider that touched it
    PhysicsBody* otherBody = nullptr;   // null when the other collider is static
    Vector3 point{0.0f};              // world m, first contact point
    Vector3 normal{0.0f};             // world, pointing from the other towards the own collider
    float relativeSpeed = 0.0f;       // m/s along the normal at the moment of contact
};

}  // namespace eng
