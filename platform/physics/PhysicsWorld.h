#pragma once
// The rigid-body world on Bullet. It owns every body, collider and joint made through it, and is
// stepped explicitly at a fixed step. One step, in order:
//   1. step callbacks of the BeforeSimulation phase (vehicles apply their wheel forces here);
//   2. joints apply their forces; triggers on bodies follow their body;
//   3. Bullet integrates one step of exactly dt;
//   4. trigger enter and exit, then collision enter, are raised;
//   5. step callbacks of the AfterSimulation phase.
// Pointers handed out stay valid until Destroy() is called on them (or on the body they belong
// to) or the world goes.
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsJoints.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsBody.h"

#include <functional>
#include <map>
#include <set>
#include <unordered_map>

class btDiscreteDynamicsWorld;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace eng {

struct PhysicsWorldSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
    float fixedStepSeconds = 0.02f;          // s
    int solverIterations = 10;
};

enum class StepPhase { BeforeSimulation, AfterSimulation };

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsBody* CreateRigidbody(const RigidbodyDesc& desc = {});
    // On a body, or static when body is null. A heightfield can only be static; a mesh on a body
    // collides as its convex hull. Returns null (and logs) for a shape that cannot be built.
    PhysicsCollider* CreateCollider(const ColliderDesc& desc, PhysicsBody* body = nullptr);
    PhysicsSpringJoint* CreateSpringJoint(PhysicsBody& body, const SpringJointDesc& desc);
    PhysicsHitchJoint* CreateHitchJoint(PhysicsBody& a, const Vector3& localAnchorA, PhysicsBody& b,
                                 const Vector3& localAnchorB);

    // Destroying a body destroys its colliders and the joints on it; joints connected to it go slack.
    void Destroy(PhysicsBody* body);
    void Destroy(PhysicsCollider* collider);
    void Destroy(PhysicsJoint* joint);

    void Step();
    void Step(float dt);

    float FixedStepSeconds() const { return settings.fixedStepSeconds; }
    double SimulatedTime() const { return simulatedTime; }
    uint64_t StepCount() const { return stepCount; }
    Vector3 Gravity() const { return settings.gravity; }
    void SetGravity(const Vector3& g);

    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, PhysicsRayHit& hit,
                 LayerMask mask = LayerMask::All(), const RayCastOptions& options = {}) const;
    // Every enabled collider whose shape comes within radius of centre, each once, in no set order.
    // A shape that only touches the sphere counts: its closest point may lie up to kOverlapSlack
    // beyond the radius, so a distance equal to the radius is not lost to rounding.
    static constexpr float kOverlapSlack = 1e-3f;
    std::vector<PhysicsCollider*> OverlapSphere(const Vector3& centre, float radius, LayerMask mask = LayerMask::All(),
                                                TriggerQuery triggers = TriggerQuery::Ignore) const;

    using StepCallback = std::function<void(float dt)>;
    // Callbacks of one phase run in the order they were added.
    uint64_t AddStepCallback(StepPhase phase, StepCallback callback);
    void RemoveStepCallback(uint64_t handle);

    // Changes whenever the static colliders (those on no body) change: one is made or destroyed,
    // moved, enabled or disabled, or put on another layer. No two worlds ever share a value, so
    // what was gathered from the static ground holds while this stays the same.
    uint64_t StaticRevision() const { return staticRevision; }

    size_t BodyCount() const { return bodies.size(); }
    size_t ColliderCount() const { return colliders.size(); }
    bool Contains(const PhysicsBody* body) const;
    bool Contains(const PhysicsCollider* collider) const;

    btDiscreteDynamicsWorld& BulletWorld() const { return *dynamicsWorld; }
    // The collider a Bullet object stands for (a body's child by its index), or null.
    PhysicsCollider* ColliderOf(const btCollisionObject* object, int childIndex) const;

private:
    friend class PhysicsBody;
    friend class PhysicsCollider;
    friend class PhysicsSpringJoint;
    friend class PhysicsHitchJoint;

    void DispatchContactEvents();
    void StaticChanged();
    void ForgetPairsOf(const PhysicsCollider* collider);

    PhysicsWorldSettings settings;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
    std::unique_ptr<btOverlapFilterCallback> overlapFilter;

    uint64_t nextId = 1;
    std::map<uint64_t, std::unique_ptr<PhysicsBody>> bodies;
    std::map<uint64_t, std::unique_ptr<PhysicsCollider>> colliders;
    std::map<uint64_t, std::unique_ptr<PhysicsJoint>> joints;

    struct StepEntry {
        uint64_t handle;
        StepPhase phase;
        StepCallback callback;
    };
    std::vector<StepEntry> stepCallbacks;

    // Pairs touching after the last step, by collider ids (smaller first).
    std::set<std::pair<uint64_t, uint64_t>> triggerPairs;
    std::set<std::pair<uint64_t, uint64_t>> collisionPairs;

    uint64_t staticRevision = 0;
    double simulatedTime = 0.0;
    uint64_t stepCount = 0;
};

}  // namespace eng
