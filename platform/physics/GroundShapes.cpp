/*
 * Sorts the collision shapes near a world box into three lists: world-space triangles, oriented
 * boxes, and the rest kept by pointer. Gather takes candidates from the broadphase, filters them
 * per collider and hands each accepted shape to AddShape, which picks the list, while AddWithin
 * copies entries from an earlier gathering by their bounds. Both append, so Clear has to come
 * first when a fresh set is wanted. Poses are copied as they stand at gathering time, and
 * colliders, objects and shapes are held by raw pointer.
 */
#include "platform/physics/GroundShapes.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

namespace eng {

namespace {

// Without the null test on ignoreBody, a null one would equal the null AttachedBody of static
// colliders and drop them all.
bool Accepts(const PhysicsCollider* c, LayerMask mask, const PhysicsBody* ignoreBody) {
    return c && c->Enabled() && !c->IsTrigger() && mask.Contains(c->Layer()) &&
           (!ignoreBody || c->AttachedBody() != ignoreBody);
}

struct Overlaps : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

template <class Add>
struct TriangleSink : btTriangleCallback {
    explicit TriangleSink(Add a) : add(a) {}
    void processTriangle(btVector3* v, int, int) override { add(v); }
    Add add;
};

// Touching counts as reaching: a shape ending at x = 2 is kept for a box starting at x = 2.
bool Reaches(const Vector3& lo, const Vector3& hi, const Vector3& boxLo, const Vector3& boxHi) {
    return !(hi.x < boxLo.x || lo.x > boxHi.x || hi.y < boxLo.y || lo.y > boxHi.y || hi.z < boxLo.z || lo.z > boxHi.z);
}

}  // namespace

void GroundShapes::Clear() {
    triangles.clear();
    boxes.clear();
    others.clear();
}

void GroundShapes::Gather(const PhysicsWorld& w, const Vector3& lo, const Vector3& hi, LayerMask mask,
                          const PhysicsBody* ignoreBody, Part part) {
    // Kept between calls to reuse its storage, one per thread, so it must be emptied before each
    // query.
    thread_local Overlaps overlaps;
    overlaps.found.clear();
    w.BulletWorld().getBroadphase()->aabbTest(bt::ToBt(lo), bt::ToBt(hi), overlaps);
    for (const btCollisionObject* object : overlaps.found) {
        if (ignoreBody && object == ignoreBody->BulletBody()) continue;
        const int kind = object->getUserIndex();
        if (kind != bt::kUserCollider && kind != bt::kUserBody) continue;
        if (part != Part::All) {
            // The kind is tested first because only a collider object's user pointer may be read
            // as a PhysicsCollider. Static and Moving split All without overlap.
            const bool still =
                kind == bt::kUserCollider && !static_cast<const PhysicsCollider*>(object->getUserPointer())->AttachedBody();
            if (still != (part == Part::Static)) continue;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape) continue;
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                PhysicsCollider* c = w.ColliderOf(object, i);
                if (!Accepts(c, mask, ignoreBody)) continue;
                // The child's pose is relative to its object: with an unrotated object at x = 10,
                // a child at x = 2 lands at x = 12.
                AddShape(object, compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i),
                         c, lo, hi);
            }
        } else {
            PhysicsCollider* c = w.ColliderOf(object, -1);
            if (Accepts(c, mask, ignoreBody)) AddShape(object, shape, object->getWorldTransform(), c, lo, hi);
        }
    }
}

void GroundShapes::AddShape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose,
                            PhysicsCollider* collider, const Vector3& lo, const Vector3& hi) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto* box = static_cast<const btBoxShape*>(shape);
        const Vector3 half = bt::FromBt(box->getHalfExtentsWithMargin());
        const Quaternion rotation = bt::FromBt(pose.getRotation());
        const glm::mat3 turn = glm::mat3_cast(rotation);
        // Half the world bounds of the turned box: half sizes (2, 1, 1) turned 90 degrees about y
        // reach (1, 1, 2).
        const Vector3 reach = glm::abs(turn[0]) * half.x + glm::abs(turn[1]) * half.y + glm::abs(turn[2]) * half.z;
        const Vector3 centre = bt::FromBt(pose.getOrigin());
        boxes.push_back({centre, half, rotation, centre - reach, centre + reach, collider});
        return;
    }
    if (shape->isConcave()) {
        // The query box in the shape's own frame.
        const btTransform inverse = pose.inverse();
        // Starts inside out, so the first corner sets both ends.
        btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the corner: i = 5 gives hi.x, lo.y, hi.z. All eight are needed,
            // since under rotation any of them can be the extreme.
            const btVector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const btVector3 local = inverse * corner;
            localLo.setMin(local);
            localHi.setMax(local);
        }
        auto add = [&](btVector3* v) {
            // The shape hands over whole cells around the box: keep only what reaches into it.
            btVector3 tlo = v[0], thi = v[0];
            tlo.setMin(v[1]);
            tlo.setMin(v[2]);
            thi.setMax(v[1]);
            thi.setMax(v[2]);
            if (thi.x() < localLo.x() || tlo.x() > localHi.x() || thi.y() < localLo.y() || tlo.y() > localHi.y() ||
                thi.z() < localLo.z() || tlo.z() > localHi.z())
                return;
            // Moved to world space only after the local test, so rejected triangles cost no
            // transforms.
            const Vector3 a = bt::FromBt(pose * v[0]), b = bt::FromBt(pose * v[1]), c = bt::FromBt(pose * v[2]);
            const Vector3 ab = b - a, ac = c - a;
            const Vector3 n = glm::cross(ab, ac);
            const float length = glm::length(n);
            // Drops slivers with no usable normal before the division below; written negated so
            // that a NaN length is dropped too.
            if (!(length > 1e-12f)) return;
            triangles.push_back({a, ab, ac, n / length, glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), collider});
        };
        TriangleSink<decltype(add)> sink(add);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&sink, localLo, localHi);
        return;
    }
    btVector3 shapeLo, shapeHi;
    shape->getAabb(pose, shapeLo, shapeHi);
    others.push_back({object, shape, collider, bt::FromBt(pose.getOrigin()), bt::FromBt(pose.getRotation()),
                      bt::FromBt(shapeLo), bt::FromBt(shapeHi)});
}

// Entries are copied whole, not clipped to the box. The source must be another object, as
// appending to the list being walked would invalidate the loop.
void GroundShapes::AddWithin(const GroundShapes& from, const Vector3& lo, const Vector3& hi) {
    for (const Triangle& t : from.triangles)
        if (Reaches(t.lo, t.hi, lo, hi)) triangles.push_back(t);
    for (const Box& b : from.boxes)
        if (Reaches(b.lo, b.hi, lo, hi)) boxes.push_back(b);
    for (const Other& o : from.others)
        if (Reaches(o.lo, o.hi, lo, hi)) others.push_back(o);
}

}  // namespace eng
