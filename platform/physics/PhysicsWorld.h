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
#include "platform/physics/Collider.h"
#include "platform/physics/Joints.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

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
    float fixedDeltaTime = 0.02f;          // s
    int solverIterations = 10;
};

enum class StepPhase { BeforeSimulation, AfterSimulation };

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Rigidbody* CreateRigidbody(const RigidbodyDesc& desc = {});
    // On a body, or static when body is null. A heightfield can only be static; a mesh on a body
    // collides as its convex hull. Returns null (and logs) for a shape that cannot be built.
    Collider* CreateCollider(const ColliderDesc& desc, Rigidbody* body = nullptr);
    SpringJoint* CreateSpringJoint(Rigidbody& body, const SpringJointDesc& desc);
    HitchJoint* CreateHitchJoint(Rigidbody& a, const Vector3& localAnchorA, Rigidbody& b,
                                 const Vector3& localAnchorB);

    // Destroying a body destroys its colliders and the joints on it; joints connected to it go slack.
    void Destroy(Rigidbody* body);
    void Destroy(Collider* collider);
    void Destroy(Joint* joint);

    void Step();
    void Step(float dt);

    float FixedDeltaTime() const { return settings.fixedDeltaTime; }
    double SimulatedTime() const { return simulatedTime; }
    uint64_t StepCount() const { return stepCount; }
    Vector3 Gravity() const { return settings.gravity; }
    void SetGravity(const Vector3& g);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                 LayerMask mask = LayerMask::All(), const RaycastOptions& options = {}) const;

    using StepCallback = std::function<void(float dt)>;
    // Callbacks of one phase run in the order they were added.
    uint64_t AddStepCallback(StepPhase phase, StepCallback callback);
    void RemoveStepCallback(uint64_t handle);

    size_t BodyCount() const { return bodies.size(); }
    size_t ColliderCount() const { return colliders.size(); }
    bool Contains(const Rigidbody* body) const;
    bool Contains(const Collider* collider) const;

    btDiscreteDynamicsWorld& BulletWorld() const { return *dynamicsWorld; }
    // The collider a Bullet object stands for (a body's child by its index), or null.
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class SpringJoint;
    friend class HitchJoint;

    void DispatchContactEvents();
    void ForgetPairsOf(const Collider* collider);

    PhysicsWorldSettings settings;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
    std::unique_ptr<btOverlapFilterCallback> overlapFilter;

    uint64_t nextId = 1;
    std::map<uint64_t, std::unique_ptr<Rigidbody>> bodies;
    std::map<uint64_t, std::unique_ptr<Collider>> colliders;
    std::map<uint64_t, std::unique_ptr<Joint>> joints;

    struct StepEntry {
        uint64_t handle;
        StepPhase phase;
        StepCallback callback;
    };
    std::vector<StepEntry> stepCallbacks;

    // Pairs touching after the last step, by collider ids (smaller first).
    std::set<std::pair<uint64_t, uint64_t>> triggerPairs;
    std::set<std::pair<uint64_t, uint64_t>> collisionPairs;

    double simulatedTime = 0.0;
    uint64_t stepCount = 0;
};

}  // namespace eng
