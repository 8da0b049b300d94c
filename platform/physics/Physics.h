#pragma once
// The scene side of physics: one world for every loaded scene, stepped in the runtime's fixed
// step, and the queries the game makes of it. Each fixed step, after FixedUpdate:
//   1. components push their state into the world: field changes are applied, kinematic bodies
//      move to their transforms, static colliders follow theirs, colliders follow their place
//      under their body, and a dynamic body whose transform was set by code is teleported there;
//   2. the world steps (vehicles run inside it);
//   3. dynamic bodies write their pose back into their transforms;
//   4. post-step listeners run (vehicles pose their wheels here, on the written poses);
//   5. trigger and collision callbacks reach the components of the objects involved.
// Between steps, bodies are drawn between their last two poses: see DrawnPoses.h.
// A Runtime reset starts a fresh world; components of the old one keep it alive until they go.
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Unshared.h"
#include "platform/physics/PhysicsWorld.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct RayHit {
    Vector3 point{0.0f};   // world m
    Vector3 normal{0.0f};  // world, unit
    float distance = 0.0f; // m from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body; none for a static collider
    GameObject* gameObject() const;
    Transform* transform() const;
};

namespace detail {
using ::eng::Unshared;

// What the step asks of every bound component.
class PhysicsBinding {
public:
    virtual ~PhysicsBinding() = default;
    virtual void PushToWorld() {}
    virtual void PullFromWorld() {}
};
}  // namespace detail

class Physics {
public:
    // The current world, made on first use with the runtime's fixed step.
    static PhysicsWorld& World();
    static std::shared_ptr<PhysicsWorld> SharedWorld();
    static bool HasWorld();

    static Vector3 gravity();
    static void SetGravity(const Vector3& metresPerSecond2);

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The nearest enabled collider component along the ray; maxDistance may be infinite.
    static bool CastRay(const Vector3& origin, const Vector3& direction, RayHit& hit,
                        float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
                        TriggerQuery triggers = TriggerQuery::Ignore);
    static bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::All());

    // The enabled collider components whose shapes come within radius of centre, each once.
    static std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, LayerMask mask = LayerMask::All(),
                                                TriggerQuery triggers = TriggerQuery::Ignore);

    // Called after each step's poses are written back; returns an id for RemovePostStepListener.
    static int AddPostStepListener(std::function<void()> listener);
    static void RemovePostStepListener(int id);

    // Steps taken by the current world.
    static uint64_t StepCount();

    // Internal: bound components register while they are enabled and active.
    static void Register(detail::PhysicsBinding* binding);
    static void Unregister(detail::PhysicsBinding* binding);
    enum class ContactKind { TriggerEnter, TriggerExit, CollisionEnter };
    // Queued during the step, delivered after it to the components of self's objects.
    static void QueueContact(ContactKind kind, Collider* self, Collider* other);
    // Runs one fixed step now (what the fixed-step hook does).
    static void StepNow(float dt);
    static void EnsureInstalled();
};

}  // namespace eng

namespace eng {
// Makes the physics component types known to documents by name (once; later calls do nothing).
void RegisterPhysicsTypes();
}  // namespace eng
