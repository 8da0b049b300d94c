/*
 * Runs the fixed physics step for the bound components and carries its results back to the scene.
 * StepNow pushes each binding's state, steps the world, pulls poses, runs the listeners, then
 * delivers the contacts gathered by QueueContact. One static State holds all of this; bindings and
 * listeners are nulled on removal and erased later, because a pass may be walking them by index.
 * SharedWorld makes the world on demand, and queries made before then find nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace eng {

namespace {

// Holds handles, not pointers: a callback run earlier in the same delivery may destroy either
// collider, and Get is checked again before use.
struct Contact {
    Physics::ContactKind kind;
    Handle<Collider> self;
    Handle<Collider> other;
};

struct State {
    std::shared_ptr<PhysicsWorld> world;
    std::vector<detail::PhysicsBinding*> bindings;
    std::vector<Contact> contacts;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    // Ids start at 1 and keep counting through a reset, so an id from before it can't remove a
    // newer listener.
    int nextListener = 1;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
};

State& S() {
    static State state;
    return state;
}

// Rays of "infinite" length end here: Bullet needs an end point.
constexpr float kLongestRay = 1.0e5f;

void Deliver(GameObject* object, Physics::ContactKind kind, Collider* other) {
    // A copy: a callback may add or remove components.
    const std::vector<std::shared_ptr<Component>> components = object->Components();
    for (const auto& c : components) {
        if (c->IsDestroyed() || !c->IsEnabled() || !object->ActiveInScene()) continue;
        // An earlier callback may have destroyed or disabled the other collider; the remaining
        // components are then not told. A component that is itself disabled is merely skipped.
        if (other->IsDestroyed() || !other->IsEnabledAndActive()) return;
        switch (kind) {
            case Physics::ContactKind::TriggerEnter: c->OnTriggerBegin(other); break;
            case Physics::ContactKind::TriggerExit: c->OnTriggerEnd(other); break;
            case Physics::ContactKind::CollisionEnter: c->OnCollisionBegin(other); break;
        }
    }
}

}  // namespace

GameObject* RayHit::gameObject() const { return collider ? collider->gameObject : nullptr; }
Transform* RayHit::transform() const { return collider ? collider->transform() : nullptr; }

void Physics::EnsureInstalled() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Checks for a world first, because StepNow would otherwise create one in a program that uses
    // no physics.
    Runtime::AddFixedStepHook([] {
        if (S().world) StepNow(Time::fixedStepSeconds);
    });
    Runtime::AddResetHook([] {
        // Components of the old world keep it alive until they are destroyed, and leave it then.
        State& s = S();
        // Drops only this reference to the world; others who share it keep it alive. Gravity goes
        // back to its default so the next world does not inherit the old setting.
        s.world.reset();
        s.bindings.clear();
        s.contacts.clear();
        s.listeners.clear();
        s.gravity = Vector3(0.0f, -9.81f, 0.0f);
    });
}

std::shared_ptr<PhysicsWorld> Physics::SharedWorld() {
    EnsureInstalled();
    State& s = S();
    if (!s.world) {
        PhysicsWorldSettings settings;
        settings.gravity = s.gravity;
        // A step length of zero or less leaves the default of PhysicsWorldSettings in place.
        if (Time::fixedStepSeconds > 0.0f) settings.fixedStepSeconds = Time::fixedStepSeconds;
        s.world = std::make_shared<PhysicsWorld>(settings);
    }
    return s.world;
}

PhysicsWorld& Physics::World() { return *SharedWorld(); }
bool Physics::HasWorld() { return S().world != nullptr; }

Vector3 Physics::gravity() { return S().gravity; }
void Physics::SetGravity(const Vector3& g) {
    // Remembered even without a world, since SharedWorld hands it to the one it makes.
    S().gravity = g;
    if (S().world) S().world->SetGravity(g);
}

bool Physics::CastRay(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance,
                      LayerMask mask, TriggerQuery triggers) {
    hit = RayHit{};
    // NaN has to be refused here: std::min(NaN, kLongestRay) returns NaN, while infinity is cut to
    // kLongestRay.
    if (!S().world || std::isnan(maxDistance)) return false;
    PhysicsRayHit raw;
    RayCastOptions options;
    options.triggers = triggers;
    if (!S().world->CastRay(origin, direction, std::min(maxDistance, kLongestRay), raw, mask, options)) return false;
    // Only the nearest raw hit is looked at. If it has no collider component the cast fails, even
    // when another collider lies behind it.
    Collider* c = Collider::Of(raw.collider);
    if (!c) return false;
    hit.point = raw.point;
    hit.normal = raw.normal;
    hit.distance = raw.distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    return true;
}

bool Physics::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask) {
    RayHit hit;
    return CastRay(origin, direction, hit, maxDistance, mask);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& centre, float radius, LayerMask mask,
                                              TriggerQuery triggers) {
    std::vector<Collider*> out;
    if (!S().world) return out;
    for (PhysicsCollider* shape : S().world->OverlapSphere(centre, radius, mask, triggers))
        if (Collider* c = Collider::Of(shape)) out.push_back(c);
    return out;
}

int Physics::AddPostStepListener(std::function<void()> listener) {
    EnsureInstalled();
    const int id = S().nextListener++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Physics::RemovePostStepListener(int id) {
    auto& l = S().listeners;
    for (auto& entry : l)
        if (entry.first == id) entry.second = nullptr;  // compacted after the running pass
}

uint64_t Physics::StepCount() { return S().world ? S().world->StepCount() : 0; }

void Physics::Register(detail::PhysicsBinding* binding) {
    EnsureInstalled();
    auto& b = S().bindings;
    if (std::find(b.begin(), b.end(), binding) == b.end()) b.push_back(binding);
}

void Physics::Unregister(detail::PhysicsBinding* binding) {
    auto& b = S().bindings;
    for (auto& entry : b)
        if (entry == binding) entry = nullptr;  // compacted at the next step
}

void Physics::QueueContact(ContactKind kind, Collider* self, Collider* other) {
    if (!self || !other) return;
    S().contacts.push_back({kind, Handle<Collider>(self), Handle<Collider>(other)});
}

void Physics::StepNow(float dt) {
    State& s = S();
    std::shared_ptr<PhysicsWorld> world = SharedWorld();  // kept alive through the callbacks
    auto& b = s.bindings;
    // Clears the entries Unregister nulled, before any index is in use. A binding registered
    // during the push loop lands at the end and is pushed in the same pass.
    b.erase(std::remove(b.begin(), b.end(), nullptr), b.end());
    // Pushing may register or unregister others (a body rebuilding its colliders): by index.
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i]) b[i]->PushToWorld();
    world->Step(dt);
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i]) b[i]->PullFromWorld();

    // The size is read afresh each time, so a listener added by another one already runs in this
    // pass.
    for (size_t i = 0; i < s.listeners.size(); ++i) {
        auto fn = s.listeners[i].second;  // a copy: the listener may remove itself
        if (fn) fn();
    }
    auto& l = s.listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [](const auto& e) { return !e.second; }), l.end());

    std::vector<Contact> contacts;
    // Swapped out first, so contacts queued by a callback wait for the next step and can't disturb
    // this loop.
    contacts.swap(s.contacts);
    for (const Contact& c : contacts) {
        Collider* self = c.self.Get();
        Collider* other = c.other.Get();
        if (!self || !other || !self->IsEnabledAndActive() || !other->IsEnabledAndActive()) continue;
        GameObject* own = self->gameObject;
        Deliver(own, c.kind, other);
        // The callback above may have destroyed the collider, so its handle is asked again before
        // self is used. With a collider on a child object of a body, the child's components hear
        // first, then the body's; when both sit on one object it hears once.
        Rigidbody* rb = c.self.Get() ? self->attachedRigidbody() : nullptr;
        if (rb && rb->gameObject != own && c.self.Get() && c.other.Get() && self->IsEnabledAndActive())
            Deliver(rb->gameObject, c.kind, other);
    }
}

}  // namespace eng

#include "platform/core/ComponentFields.h"
#include "platform/physics/HitchJoint.h"
#include "platform/physics/SpringJoint.h"

namespace eng {
void RegisterPhysicsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentFields::Register<Rigidbody>();
    ComponentFields::Register<Collider>();
    ComponentFields::Register<BoxCollider, Collider>();
    ComponentFields::Register<SphereCollider, Collider>();
    ComponentFields::Register<CapsuleCollider, Collider>();
    ComponentFields::Register<MeshCollider, Collider>();
    ComponentFields::Register<HeightfieldCollider, Collider>();
    ComponentFields::Register<SpringJoint>();
    ComponentFields::Register<HitchJoint>();
}
}  // namespace eng
