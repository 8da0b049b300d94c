/*
 * Owns the Bullet world with its bodies, colliders and joints, advances it, turns contacts into
 * enter and exit events and answers ray and sphere queries. A step runs the BeforeSimulation
 * callbacks, prepares joints and triggers, lets Bullet simulate, sends contact events and ends
 * with the AfterSimulation callbacks. Bullet holds plain pointers to objects owned here, so they
 * leave its world before they are freed. The trigger and collision pairs kept from the last step
 * decide which contacts are new, and ForgetPairsOf removes a collider from them. User index and
 * pointer lead from a Bullet object back to its owner.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

#include <algorithm>
#include <atomic>

namespace eng {

namespace {

// The index must be tested before the cast: the user pointer is a PhysicsCollider only under
// kUserCollider, and a PhysicsBody under kUserBody.
bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == bt::kUserCollider && static_cast<const PhysicsCollider*>(o->getUserPointer())->IsTrigger();
}

// Triggers only notice bodies (not static ground, not other triggers, not their own body), which
// keeps a trigger lying on the terrain from testing against the terrain every step.
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree, as in Bullet's default filter, which this callback replaces.
        const bool masks = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        if (!masks) return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const bool ta = IsTriggerObject(a), tb = IsTriggerObject(b);
        if (!ta && !tb) return true;
        if (ta && tb) return false;
        const btCollisionObject* trigger = ta ? a : b;
        const btCollisionObject* other = ta ? b : a;
        // A body's solid colliders sit behind a kUserBody object; what remains under kUserCollider
        // here is static geometry.
        if (other->getUserIndex() != bt::kUserBody) return false;
        const auto* owner = static_cast<const PhysicsCollider*>(trigger->getUserPointer())->AttachedBody();
        // A static trigger has no owner and accepts any body. A trigger carried by a body would
        // otherwise overlap that body's own compound all the time.
        return !owner || owner->BulletBody() != other;
    }
};

// Keeps the nearest accepted hit of a ray. Filtering takes two stages: needsCollision rejects
// whole objects early, and addSingleResult checks the exact collider once the child of a compound
// is known.
struct FilteredClosestRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& world;
    LayerMask mask;
    RayCastOptions options;
    PhysicsCollider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    FilteredClosestRay(const PhysicsWorld& w, LayerMask m, const RayCastOptions& o) : world(w), mask(m), options(o) {}

    bool Accepts(const PhysicsCollider* c) const {
        return c && c->Enabled() && mask.Contains(c->Layer()) &&
               (!c->IsTrigger() || options.triggers == TriggerQuery::Collide);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (options.ignoreBody && o == options.ignoreBody->BulletBody()) return false;
        if (o->getUserIndex() == bt::kUserCollider) {
            const auto* c = static_cast<const PhysicsCollider*>(o->getUserPointer());
            // Triggers on the ignored body are separate collision objects, so comparing Bullet
            // bodies above does not catch them.
            if (options.ignoreBody && c->AttachedBody() == options.ignoreBody) return false;
            return Accepts(c);
        }
        // A body's children may be on different layers, so the body as a whole cannot be judged
        // yet; addSingleResult decides for each hit.
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // An equally distant later hit is dropped, so of two at the same fraction the first one
        // reported stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        int child = -1;
        // Bullet reports a compound child with shape part -1 and the child's index in the triangle
        // field. For a real triangle mesh that field is a triangle number, so the child stays -1.
        if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
        PhysicsCollider* c = world.ColliderOf(r.m_collisionObject, child);
        // Returning the old fraction leaves the ray at its present length, so a collider behind
        // the rejected one can still be found.
        if (!Accepts(c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Gathers the colliders the query sphere reaches. Bullet reports closest points a little beyond
// contact too (within the shapes' margins), so each point's distance is checked here.
struct SphereOverlaps : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld& world;
    const btCollisionObject* query;
    LayerMask mask;
    TriggerQuery triggers;
    std::vector<PhysicsCollider*> found;

    SphereOverlaps(const PhysicsWorld& w, const btCollisionObject* q, LayerMask m, TriggerQuery t)
        : world(w), query(q), mask(m), triggers(t) {}

    bool Accepts(const PhysicsCollider* c) const {
        return c && c->Enabled() && mask.Contains(c->Layer()) && (!c->IsTrigger() || triggers == TriggerQuery::Collide);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == query) return false;
        if (o->getUserIndex() == bt::kUserCollider) {
            const auto* c = static_cast<const PhysicsCollider*>(o->getUserPointer());
            return Accepts(c) && std::find(found.begin(), found.end(), c) == found.end();
        }
        // Lets every body through for the same reason as the ray filter: the layer belongs to the
        // child, which is known only in addSingleResult.
        return o->getUserIndex() == bt::kUserBody;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (cp.getDistance() > PhysicsWorld::kOverlapSlack) return 0;
        // Bullet may pass the probe as either side of the pair, so the other object and its child
        // index are chosen together.
        const bool queryIsA = a->getCollisionObject() == query;
        const btCollisionObjectWrapper* other = queryIsA ? b : a;
        const int index = queryIsA ? indexB : indexA;
        PhysicsCollider* c = world.ColliderOf(other->getCollisionObject(), index);
        // One collider can give several contact points, for example several triangles of a mesh,
        // but is listed once.
        if (Accepts(c) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// Puts the smaller id first so that a pair has one key whichever way round Bullet reports it: (7,
// 3) and (3, 7) both become (3, 7).
std::pair<uint64_t, uint64_t> PairKey(uint64_t a, uint64_t b) { return a < b ? std::pair(a, b) : std::pair(b, a); }

// Static revisions come from one count for every world, so that no two worlds share one.
uint64_t NextStaticRevision() {
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough because only the uniqueness of the number matters; it does not
    // publish other data between threads.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& s) : settings(s), staticRevision(NextStaticRevision()) {
    // Written as a negated comparison so that NaN fails it too, along with zero and negative
    // steps.
    if (!(settings.fixedStepSeconds > 0.0f) || !std::isfinite(settings.fixedStepSeconds)) settings.fixedStepSeconds = 0.02f;
    if (!bt::Finite(settings.gravity)) settings.gravity = Vector3(0.0f, -9.81f, 0.0f);
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamicsWorld = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                              configuration.get());
    dynamicsWorld->setGravity(bt::ToBt(settings.gravity));
    dynamicsWorld->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    overlapFilter = std::make_unique<OverlapFilter>();
    // The pair cache keeps only a plain pointer, so overlapFilter has to stay alive as long as the
    // cache is in use.
    dynamicsWorld->getPairCache()->setOverlapFilterCallback(overlapFilter.get());
}

// Joints go first because they refer to bodies. Objects are then taken out of the Bullet world
// while they still exist, and only after that are their owners freed. Colliders that are disabled
// or live in a compound have nothing of their own to remove.
PhysicsWorld::~PhysicsWorld() {
    joints.clear();
    for (auto& [id, c] : colliders) {
        if (c->object && c->inWorld) dynamicsWorld->removeCollisionObject(c->object.get());
    }
    for (auto& [id, b] : bodies) dynamicsWorld->removeRigidBody(b->body.get());
    colliders.clear();
    bodies.clear();
}

// Takes a fresh number instead of adding one to the old. Revisions can be compared for equality,
// but the gap between two of them says nothing, as other worlds draw from the same count.
void PhysicsWorld::StaticChanged() { staticRevision = NextStaticRevision(); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!bt::Finite(g)) return;
    settings.gravity = g;
    dynamicsWorld->setGravity(bt::ToBt(g));
    // Bullet stores gravity on each rigid body as well as on the world, so the bodies are
    // refreshed too. A non-finite vector changes nothing.
    for (auto& [id, b] : bodies) b->ApplyMassToBullet();
}

// Creates a body that the world owns; the returned pointer stays valid until Destroy or the end of
// the world.
PhysicsBody* PhysicsWorld::CreateRigidbody(const RigidbodyDesc& desc) {
    const uint64_t id = nextId++;
    // Uses new directly because the constructor is private to friends, which std::make_unique is
    // not.
    auto body = std::unique_ptr<PhysicsBody>(new PhysicsBody(*this, id, desc));
    PhysicsBody* raw = body.get();
    bodies.emplace(id, std::move(body));
    // Bullet's addRigidBody writes the world's gravity into the body, so the gravity switch and
    // the mass settings are applied after it.
    dynamicsWorld->addRigidBody(raw->body.get());
    if (!desc.gravityOn) raw->SetGravityOn(false);
    raw->ApplyMassToBullet();
    raw->body->setDamping(raw->linearDrag, raw->angularDamping);
    return raw;
}

// Returns null, after logging, for a body of another world, a heightfield on a body or a shape
// that cannot be built. Static colliders and triggers get their own collision object here; a solid
// collider on a body is handed to AttachCollider.
PhysicsCollider* PhysicsWorld::CreateCollider(const ColliderDesc& desc, PhysicsBody* body) {
    if (body && !Contains(body)) {
        Log::Error("CreateCollider: the body does not belong to this world");
        return nullptr;
    }
    if (body && desc.shape == ColliderShape::Heightfield) {
        Log::Error("CreateCollider: a heightfield can only be static");
        return nullptr;
    }
    const uint64_t id = nextId++;
    auto collider = std::unique_ptr<PhysicsCollider>(new PhysicsCollider(*this, id, desc, body));
    if (!collider->btShape) {
        Log::Error("CreateCollider: the shape could not be built from its description");
        // The collider is not in the map yet, so leaving here frees it and only its id is used up.
        return nullptr;
    }
    PhysicsCollider* c = collider.get();
    colliders.emplace(id, std::move(collider));
    if (!body || c->isTrigger) {
        c->object = std::make_unique<btCollisionObject>();
        c->object->setCollisionShape(c->btShape.get());
        c->object->setUserPointer(c);
        c->object->setUserIndex(bt::kUserCollider);
        int flags = c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        // A trigger on a body is marked kinematic since its pose is set from outside, by
        // SyncObjectToBody, and not by the solver.
        flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        c->object->setCollisionFlags(flags);
        // Keeps the trigger's object from going to sleep, as it must go on noticing bodies.
        if (body) c->object->setActivationState(DISABLE_DEACTIVATION);
        // The pose is set before the object is added, because Bullet computes the first broadphase
        // bounds from it when adding.
        c->SyncObjectToBody();
        // Static objects mask out the static group, so two of them never form a pair. A body's
        // trigger passes this mask test against static ground, and OverlapFilter then rejects that
        // pair.
        dynamicsWorld->addCollisionObject(c->object.get(), body ? btBroadphaseProxy::KinematicFilter
                                                                : btBroadphaseProxy::StaticFilter,
                                          body ? btBroadphaseProxy::AllFilter
                                               : (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
        c->inWorld = true;
        // Listed by hand because a trigger does not go through AttachCollider; Destroy of the body
        // relies on this list to find it.
        if (body) body->colliders.push_back(c);
    } else {
        body->AttachCollider(*c);
    }
    // Has to follow the branch above: the values are written to the collider's own object or to
    // the body, whichever applies. For a solid collider this overwrites the surface values of the
    // whole body.
    c->SetMaterial(desc.material);
    if (!body) StaticChanged();
    return c;
}

PhysicsSpringJoint* PhysicsWorld::CreateSpringJoint(PhysicsBody& body, const SpringJointDesc& desc) {
    if (!Contains(&body)) return nullptr;
    const uint64_t id = nextId++;
    auto joint = std::unique_ptr<PhysicsSpringJoint>(new PhysicsSpringJoint(*this, id, body, desc));
    PhysicsSpringJoint* raw = joint.get();
    joints.emplace(id, std::move(joint));
    return raw;
}

PhysicsHitchJoint* PhysicsWorld::CreateHitchJoint(PhysicsBody& a, const Vector3& localAnchorA, PhysicsBody& b,
                                           const Vector3& localAnchorB) {
    // The two bodies must be different and both belong to this world; otherwise nothing is created
    // and null is returned.
    if (!Contains(&a) || !Contains(&b) || &a == &b) return nullptr;
    const uint64_t id = nextId++;
    auto joint = std::unique_ptr<PhysicsHitchJoint>(new PhysicsHitchJoint(*this, id, a, localAnchorA, b, localAnchorB));
    PhysicsHitchJoint* raw = joint.get();
    joints.emplace(id, std::move(joint));
    return raw;
}

bool PhysicsWorld::Contains(const PhysicsBody* body) const {
    if (!body) return false;
    const auto it = bodies.find(body->Id());
    // An equal id is not enough, so the stored pointer must match as well. The id is read from the
    // argument, which means it must point to a live body.
    return it != bodies.end() && it->second.get() == body;
}

bool PhysicsWorld::Contains(const PhysicsCollider* collider) const {
    if (!collider) return false;
    const auto it = colliders.find(collider->Id());
    return it != colliders.end() && it->second.get() == collider;
}

void PhysicsWorld::ForgetPairsOf(const PhysicsCollider* collider) {
    const uint64_t id = collider->Id();
    // The sets are ordered by the smaller id, but the collider may be either half of a key, so
    // every entry is looked at. Using the iterator returned by erase keeps the loop valid.
    auto drop = [id](std::set<std::pair<uint64_t, uint64_t>>& pairs) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first == id || it->second == id) it = pairs.erase(it);
            else ++it;
        }
    };
    drop(triggerPairs);
    drop(collisionPairs);
}

void PhysicsWorld::Destroy(PhysicsCollider* collider) {
    if (!Contains(collider)) return;
    // Pairs are dropped first, so a destroyed collider raises no exit event and its id does not
    // linger in the sets.
    ForgetPairsOf(collider);
    if (collider->object && collider->inWorld) dynamicsWorld->removeCollisionObject(collider->object.get());
    collider->inWorld = false;
    if (PhysicsBody* body = collider->body) {
        if (collider->childIndex >= 0) {
            collider->enabled = true;
            body->DetachCollider(*collider);
        }
        auto& list = body->colliders;
        // Covers triggers, which have no slot in the compound; for a collider no longer in the
        // list it does nothing.
        list.erase(std::remove(list.begin(), list.end(), collider), list.end());
    }
    if (!collider->body) StaticChanged();
    colliders.erase(collider->Id());
}

void PhysicsWorld::Destroy(PhysicsJoint* joint) {
    if (!joint || !joints.count(joint->Id())) return;
    joints.erase(joint->Id());
}

// Joints that start at this body are destroyed with it. Joints that only connect to it survive:
// they are told to let go while the body still exists, and their onConnectedBodyDestroyed runs
// after it has left the world.
void PhysicsWorld::Destroy(PhysicsBody* body) {
    if (!Contains(body)) return;
    std::vector<PhysicsJoint*> lost;
    for (auto it = joints.begin(); it != joints.end();) {
        if (it->second->body == body) {
            it = joints.erase(it);
            continue;
        }
        if (it->second->connectedBody == body) lost.push_back(it->second.get());
        ++it;
    }
    for (PhysicsJoint* j : lost) j->ConnectedBodyLost();
    // A copy, because Destroy takes each collider out of body->colliders while this loop runs.
    const std::vector<PhysicsCollider*> own = body->colliders;
    for (PhysicsCollider* c : own) Destroy(c);
    dynamicsWorld->removeRigidBody(body->body.get());
    bodies.erase(body->Id());
    for (PhysicsJoint* j : lost) {
        if (!joints.count(j->Id())) continue;
        if (j->onConnectedBodyDestroyed) j->onConnectedBodyDestroyed(*j);
    }
}

uint64_t PhysicsWorld::AddStepCallback(StepPhase phase, StepCallback callback) {
    const uint64_t handle = nextId++;
    stepCallbacks.push_back({handle, phase, std::move(callback)});
    return handle;
}

// Only empties the entry. Erasing it here could shift the vector while Step is walking it by
// index; the sweep at the end of a phase removes it.
void PhysicsWorld::RemoveStepCallback(uint64_t handle) {
    for (auto& e : stepCallbacks)
        if (e.handle == handle) e.callback = nullptr;
}

void PhysicsWorld::Step() { Step(settings.fixedStepSeconds); }

void PhysicsWorld::Step(float dt) {
    // Zero, negative, NaN or infinite time does nothing at all: no callbacks, no events, no step
    // counted.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    auto runPhase = [this, dt](StepPhase phase) {
        // Callbacks may add or remove callbacks; the ones added now run from the next step.
        const size_t count = stepCallbacks.size();
        for (size_t i = 0; i < count; ++i) {
            if (stepCallbacks[i].phase != phase || !stepCallbacks[i].callback) continue;
            // The copy keeps the function alive while it runs, even if it removes itself or adds a
            // callback that makes the vector reallocate.
            StepCallback cb = stepCallbacks[i].callback;
            cb(dt);
        }
        stepCallbacks.erase(std::remove_if(stepCallbacks.begin(), stepCallbacks.end(),
                                           [](const StepEntry& e) { return !e.callback; }),
                            stepCallbacks.end());
    };
    runPhase(StepPhase::BeforeSimulation);
    for (auto& [id, j] : joints) j->BeforeStep(dt);
    // Bullet does not move a body's triggers, so they are placed at the body's current pose before
    // contacts are looked for.
    for (auto& [id, c] : colliders)
        if (c->body && c->object && c->inWorld) c->SyncObjectToBody();
    // Saved after the callbacks and joints have run, so that speeds they set directly count
    // towards the impact speed reported by DispatchContactEvents.
    for (auto& [id, b] : bodies) {
        b->velocityBeforeStep = b->Velocity();
        b->angularVelocityBeforeStep = b->AngularVelocity();
    }
    // Zero substeps makes Bullet advance once by exactly dt, without splitting it into fixed steps
    // or carrying a remainder over.
    dynamicsWorld->stepSimulation(dt, 0);
    simulatedTime += dt;
    ++stepCount;
    DispatchContactEvents();
    runPhase(StepPhase::AfterSimulation);
}

// Works in two passes. The first reads Bullet's manifolds, compares the touching pairs with those
// of the last step and queues events by id. The second makes the calls, when no manifold is being
// read any more, so callbacks are free to change the world.
void PhysicsWorld::DispatchContactEvents() {
    struct Event {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
        uint64_t a, b;
        Vector3 point{0.0f}, normalOnA{0.0f};
        float speed = 0.0f;
    };
    std::vector<Event> events;
    std::set<std::pair<uint64_t, uint64_t>> nowTrigger, nowCollision;

    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
        const int n = man->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        // The smallest distance is the deepest point, as negative means penetration: of 0.01 and
        // -0.02 the second is taken. That one point decides which two colliders the manifold
        // stands for, and gives the event's position and normal.
        int deepest = 0;
        for (int i = 1; i < n; ++i)
            if (man->getContactPoint(i).getDistance() < man->getContactPoint(deepest).getDistance()) deepest = i;
        const btManifoldPoint& pt = man->getContactPoint(deepest);
        PhysicsCollider* c0 = ColliderOf(o0, pt.m_index0);
        PhysicsCollider* c1 = ColliderOf(o1, pt.m_index1);
        if (!c0 || !c1 || !c0->Enabled() || !c1->Enabled()) continue;
        const auto key = PairKey(c0->Id(), c1->Id());
        const bool trigger = c0->IsTrigger() || c1->IsTrigger();
        auto& now = trigger ? nowTrigger : nowCollision;
        const auto& before = trigger ? triggerPairs : collisionPairs;
        // A pair starts touching at a penetrating point and stays touching while Bullet keeps
        // the manifold, so resting contacts do not flicker in and out.
        const bool touching = before.count(key) || pt.getDistance() <= 0.0f;
        // Several manifolds can lead to the same two colliders; the first touching one wins and
        // later ones add no second event.
        if (!touching || now.count(key)) continue;
        now.insert(key);
        // The pair is recorded as still touching, but it was announced in an earlier step.
        if (before.count(key)) continue;
        if (trigger) {
            // The trigger hears of it first, then what entered it.
            if (c0->IsTrigger()) events.push_back({Event::TriggerEnter, c0->Id(), c1->Id()});
            else events.push_back({Event::TriggerEnter, c1->Id(), c0->Id()});
        } else {
            Event e{Event::CollisionEnter, c0->Id(), c1->Id()};
            e.point = bt::FromBt(pt.getPositionWorldOnB());
            e.normalOnA = bt::FromBt(pt.m_normalWorldOnB);
            // The solver has already stopped the bodies; the impact speed is the one they came in with.
            auto before = [](const btCollisionObject* o, const btVector3& p) {
                // Anything that is not a body counts as standing still.
                if (o->getUserIndex() != bt::kUserBody) return Vector3(0.0f);
                const auto* rb = static_cast<const PhysicsBody*>(o->getUserPointer());
                // Velocity of the contact point: linear velocity plus spin times the arm. Bullet's
                // transform has its origin at the centre of mass, so the arm is measured from
                // there.
                return rb->velocityBeforeStep +
                       glm::cross(rb->angularVelocityBeforeStep, bt::FromBt(p - o->getWorldTransform().getOrigin()));
            };
            const Vector3 rel = before(o0, pt.getPositionWorldOnA()) - before(o1, pt.getPositionWorldOnB());
            // Only the part along the normal counts. A relative velocity of (0, -5, 3) against the
            // normal (0, 1, 0) gives 5, and a pure slide gives 0.
            e.speed = std::fabs(glm::dot(rel, bt::FromBt(pt.m_normalWorldOnB)));
            events.push_back(e);
        }
    }
    // Trigger pairs that were there last step and are missing now have ended. Collision pairs get
    // no such pass, since they have no exit event.
    for (const auto& key : triggerPairs) {
        if (nowTrigger.count(key)) continue;
        const auto it = colliders.find(key.first);
        // The key is sorted by id, not by role, so the trigger has to be looked up again to be
        // named first, as in the enter events. Two triggers never pair up, which makes testing one
        // side enough.
        const bool firstIsTrigger = it != colliders.end() && it->second->IsTrigger();
        events.push_back({Event::TriggerExit, firstIsTrigger ? key.first : key.second,
                          firstIsTrigger ? key.second : key.first});
    }
    // Replaced before any callback runs, so that a callback that destroys or disables a collider
    // edits the new sets and the next step sends no exit for it.
    triggerPairs = std::move(nowTrigger);
    collisionPairs = std::move(nowCollision);

    auto find = [this](uint64_t id) -> PhysicsCollider* {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    };
    // Callbacks may destroy anything; every lookup is made again right before each call.
    for (const Event& e : events) {
        // Both sides hear of each event: first `a` and then its body, next `b` and its body. For
        // trigger events `a` is the trigger.
        for (int side = 0; side < 2; ++side) {
            PhysicsCollider* self = find(side == 0 ? e.a : e.b);
            PhysicsCollider* other = find(side == 0 ? e.b : e.a);
            // With either collider gone there is no pair left to report, so the other side is
            // skipped as well.
            if (!self || !other) break;
            if (e.kind == Event::CollisionEnter) {
                Collision col;
                col.collider = self;
                col.other = other;
                col.otherBody = other->AttachedBody();
                col.point = e.point;
                // Bullet's normal points from the second object towards the first, which is
                // already right for side 0. Side 1 gets it reversed, so both see it pointing at
                // themselves.
                col.normal = side == 0 ? e.normalOnA : -e.normalOnA;
                col.relativeSpeed = e.speed;
                if (self->onCollisionEnter) self->onCollisionEnter(col);
                self = find(side == 0 ? e.a : e.b);
                if (self && find(col.other->Id()) && self->AttachedBody() && self->AttachedBody()->onCollisionEnter)
                    self->AttachedBody()->onCollisionEnter(col);
                continue;
            }
            auto& own = e.kind == Event::TriggerEnter ? self->onTriggerEnter : self->onTriggerExit;
            if (own) own(*other);
            // The collider's own callback may have destroyed either of the two, so both are looked
            // up again before the body is told.
            self = find(side == 0 ? e.a : e.b);
            other = find(side == 0 ? e.b : e.a);
            if (!self || !other || !self->AttachedBody()) continue;
            auto& bodyCb = e.kind == Event::TriggerEnter ? self->AttachedBody()->onTriggerEnter
                                                         : self->AttachedBody()->onTriggerExit;
            if (bodyCb) bodyCb(*other);
        }
    }
}

// Finds the nearest collider along a ray. The direction may have any length other than zero. On a
// miss or unusable input it returns false and leaves `hit` as it was.
bool PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, PhysicsRayHit& hit,
                           LayerMask mask, const RayCastOptions& options) const {
    const Vector3 dir = Vec3::Normalize(direction);
    if (dir == Vector3(0.0f) || !bt::Finite(origin) || !(maxDistance > 0.0f) || !std::isfinite(maxDistance))
        return false;
    const btVector3 from = bt::ToBt(origin), to = bt::ToBt(origin + dir * maxDistance);
    FilteredClosestRay cb(*this, mask, options);
    dynamicsWorld->rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.collider = cb.collider;
    hit.body = cb.collider->AttachedBody();
    // The fraction runs from 0 to 1 over the whole ray: 0.25 of a 40 m ray is 10 m.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = Vec3::Normalize(bt::FromBt(cb.normal));
    return true;
}

// Returns each collider the sphere reaches once, in the order Bullet reports them. A negative or
// non-finite radius, or a non-finite centre, gives an empty list.
std::vector<PhysicsCollider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                                        TriggerQuery triggers) const {
    if (!bt::Finite(centre) || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    // A radius of zero is allowed and acts as a point query; it is raised to 0.1 mm so the shape
    // keeps some size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world. It lives on the stack for this one test, so it leaves
    // no pairs behind and raises no events.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(centre)));
    SphereOverlaps cb(*this, &probe, mask, triggers);
    dynamicsWorld->contactTest(&probe, cb);
    // `found` is a member of a local and not a local itself, so without the move it would be
    // copied.
    return std::move(cb.found);
}

}  // namespace eng
