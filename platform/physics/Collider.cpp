/*
 * Keeps a component's physics shape in step with its fields and transform. Build makes the shape,
 * on a body or static, and records what it was made from; Release undoes this, and Build starts
 * with it. PushToWorld compares the present state with that record and rebuilds the shape, moves
 * it or leaves it. Subclasses supply Describe for the geometry and Key for the values whose change
 * calls for a rebuild. Events from the world are queued with Physics rather than delivered at
 * once.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) <= 1e-5f; }
// q and -q are the same rotation, hence the absolute value. For unit quaternions the limit is a
// turn of about a twentieth of a degree.
bool Near(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) >= 1.0f - 1e-7f; }
Vector3 AbsScale(const Transform* t) { return glm::abs(t->lossyScale()); }
float MaxOf(float a, float b) { return a > b ? a : b; }
}  // namespace

Collider::~Collider() {
    Physics::Unregister(this);
    Release();
}

void Collider::OnEnable() {
    Physics::Register(this);
    Build();
}
void Collider::OnDisable() {
    Physics::Unregister(this);
    Release();
}
void Collider::OnDestroy() {
    Physics::Unregister(this);
    Release();
}

// Slots 0 to 5 are common; subclasses put their own fields in 6 to 8. Comparison is exact, without
// a tolerance.
Collider::ShapeKey Collider::Key() const {
    ShapeKey k;
    const Vector3 s = transform()->lossyScale();
    k.values[0] = s.x;
    k.values[1] = s.y;
    k.values[2] = s.z;
    k.values[3] = center.x;
    k.values[4] = center.y;
    k.values[5] = center.z;
    return k;
}

ColliderDesc MeshCollider::Describe() const {
    const Vector3 s = transform()->lossyScale();
    std::vector<Vector3> scaled;
    scaled.reserve(vertices.size());
    // The signed scale is used, so a negative axis mirrors the mesh; box, sphere and capsule take
    // the absolute scale.
    for (const Vector3& v : vertices) scaled.push_back(v * s);
    return ColliderDesc::Mesh(std::move(scaled), indices);
}

const std::string& Collider::tag() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none = "Untagged";
    return gameObject ? gameObject->tag : none;
}
int Collider::layer() const { return gameObject ? gameObject->layer : 0; }

Rigidbody* Collider::attachedRigidbody() const {
    // With a shape, the answer is the body it was built on, not a fresh search.
    if (shape.value) return body.value.Get();
    return NearestRigidbody();
}

// The walk starts at this object and stops at the first Rigidbody it meets; if that one is not
// enabled and active the result is null, without looking higher.
Rigidbody* Collider::NearestRigidbody() const {
    if (StaticOnly() || !gameObject) return nullptr;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject->FindComponent<Rigidbody>()) return rb->IsEnabledAndActive() ? rb : nullptr;
    return nullptr;
}

Collider* Collider::Of(const PhysicsCollider* s) { return s ? static_cast<Collider*>(s->userPointer) : nullptr; }

void Collider::Rebuild() {
    if (IsEnabledAndActive()) Build();
}

// Gives the world pose without a body, else the pose relative to it. The body's scale is not
// divided out: a centre 2 m from an unrotated body stays at 2.
bool Collider::PoseFor(Rigidbody* rb, Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    const Vector3 worldCenter = t->LocalToWorldPoint(center);
    const Quaternion worldRotation = t->rotation();
    if (!rb) {
        position = worldCenter;
        rotation = worldRotation;
        return true;
    }
    const Transform* bt = rb->transform();
    const Quaternion inv = glm::inverse(bt->rotation());
    position = inv * (worldCenter - bt->position());
    rotation = inv * worldRotation;
    return true;
}

void Collider::Build() {
    Release();
    if (!gameObject || IsDestroyed() || !Ready()) return;
    Rigidbody* rb = nullptr;
    if (!StaticOnly()) {
        rb = NearestRigidbody();
        if (rb && !rb->Body()) rb = nullptr;  // it builds its colliders when its body comes
    }
    ColliderDesc d = Describe();
    d.isTrigger = isTrigger;
    d.layer = gameObject->layer;
    d.tag = gameObject->tag;
    d.material = commonMaterial;
    PoseFor(rb, d.localPosition, d.localRotation);
    if (StaticOnly()) {
        d.localPosition = transform()->position();
        d.localRotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    }
    world.value = rb ? rb->world.value : Physics::SharedWorld();
    shape.value = world.value->CreateCollider(d, rb ? rb->Body() : nullptr);
    // With shape left null, a later PushToWorld tries again.
    if (!shape.value) {
        world.value.reset();
        return;
    }
    body.value = rb;
    // The body's list holds raw pointers, so Release must remove this one before the component
    // goes.
    if (rb) rb->shapes.value.push_back(this);
    built.value = Built{Key(), isTrigger, d.localPosition, d.localRotation};
    PhysicsCollider* s = shape.value;
    s->userPointer = this;
    s->onTriggerEnter = [this](PhysicsCollider& other) {
        Physics::QueueContact(Physics::ContactKind::TriggerEnter, this, Of(&other));
    };
    s->onTriggerExit = [this](PhysicsCollider& other) {
        Physics::QueueContact(Physics::ContactKind::TriggerExit, this, Of(&other));
    };
    s->onCollisionEnter = [this](const Collision& c) {
        Physics::QueueContact(Physics::ContactKind::CollisionEnter, this, Of(c.other));
    };
}

void Collider::Release() {
    // Locking the weak pointer skips a body that no longer exists.
    if (Rigidbody* rb = body.value.Weak().lock().get()) {
        auto& list = rb->shapes.value;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // Must precede the reset below, which may drop the last reference to the world.
    if (shape.value && world.value) world.value->Destroy(shape.value);
    shape.value = nullptr;
    world.value.reset();
    body.value = nullptr;
}

void Collider::PushToWorld() {
    PhysicsCollider* s = shape.value;
    // Covers data that became ready after the component was enabled.
    if (!s) {
        if (Ready()) Build();
        return;
    }
    if (isTrigger != built.value.trigger || !(Key() == built.value.key)) {
        Build();
        return;
    }
    if (s->Layer() != gameObject->layer) s->SetLayer(gameObject->layer);
    if (s->Tag() != gameObject->tag) s->SetTag(gameObject->tag);
    Rigidbody* rb = body.value.Get();
    // A collider on its body's own object cannot move against it.
    if (rb && rb->gameObject == gameObject) return;
    Vector3 p;
    Quaternion q;
    PoseFor(rb, p, q);
    if (StaticOnly()) {
        p = transform()->position();
        q = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Compared with the last pose pushed, so small moves add up: at 4e-6 a step the third step
    // exceeds 1e-5 and is pushed.
    if (!Near(p, built.value.position) || !Near(q, built.value.rotation)) {
        s->SetLocalPose(p, q);
        built.value.position = p;
        built.value.rotation = q;
    }
}

ColliderDesc BoxCollider::Describe() const {
    const Vector3 s = AbsScale(transform());
    return ColliderDesc::Box(glm::abs(size) * s);
}

ColliderDesc SphereCollider::Describe() const {
    const Vector3 s = AbsScale(transform());
    // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    return ColliderDesc::Sphere(std::fabs(radius) * MaxOf(s.x, MaxOf(s.y, s.z)));
}

ColliderDesc CapsuleCollider::Describe() const {
    const Vector3 s = AbsScale(transform());
    // Radius 0.5 and height 2 at scale (2, 3, 1) give radius 1 and height 6.
    return ColliderDesc::Capsule(std::fabs(radius) * MaxOf(s.x, s.z), std::fabs(height) * s.y);
}

ColliderDesc HeightfieldCollider::Describe() const { return ColliderDesc::Heightfield(terrainData); }

Collider::ShapeKey BoxCollider::Key() const {
    ShapeKey k = Collider::Key();
    k.values[6] = size.x;
    k.values[7] = size.y;
    k.values[8] = size.z;
    return k;
}

Collider::ShapeKey SphereCollider::Key() const {
    ShapeKey k = Collider::Key();
    k.values[6] = radius;
    return k;
}

Collider::ShapeKey CapsuleCollider::Key() const {
    ShapeKey k = Collider::Key();
    k.values[6] = radius;
    k.values[7] = height;
    return k;
}

Collider::ShapeKey MeshCollider::Key() const {
    ShapeKey k = Collider::Key();
    k.data = vertices.data();
    // Folds both counts into one number: 4 vertices and 6 indices give 4000018.
    k.count = vertices.size() * 1000003u + indices.size();
    return k;
}

Collider::ShapeKey HeightfieldCollider::Key() const {
    // The grid is placed from the origin; neither scale nor centre applies.
    ShapeKey k;
    // Compares the pointer alone, so changed terrain is noticed when it comes as a new object.
    k.data = terrainData.get();
    return k;
}

}  // namespace eng
