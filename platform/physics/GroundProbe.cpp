#include "platform/physics/GroundProbe.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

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

bool Fill(const PhysicsCollider* collider, const Vector3& origin, const Vector3& dir, float distance,
          const Vector3& normal, PhysicsRayHit& hit) {
    if (!collider) return false;
    hit.collider = const_cast<PhysicsCollider*>(collider);
    hit.body = hit.collider->AttachedBody();
    hit.distance = distance;
    hit.point = origin + dir * distance;
    hit.normal = normal;
    return true;
}

template <class Add>
struct TriangleSink : btTriangleCallback {
    explicit TriangleSink(Add a) : add(a) {}
    void processTriangle(btVector3* v, int, int) override { add(v); }
    Add add;
};

}  // namespace

void GroundProbe::Gather(const PhysicsWorld& w, const Vector3& lo, const Vector3& hi, LayerMask mask,
                         const PhysicsBody* ignoreBody) {
    world = &w;
    prepared = false;
    narrowed = false;
    triangles.clear();
    boxes.clear();
    others.clear();
    thread_local Overlaps overlaps;
    overlaps.found.clear();
    w.BulletWorld().getBroadphase()->aabbTest(bt::ToBt(lo), bt::ToBt(hi), overlaps);
    for (const btCollisionObject* object : overlaps.found) {
        if (ignoreBody && object == ignoreBody->BulletBody()) continue;
        const int kind = object->getUserIndex();
        if (kind != bt::kUserCollider && kind != bt::kUserBody) continue;
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape) continue;
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                PhysicsCollider* c = w.ColliderOf(object, i);
                if (!Accepts(c, mask, ignoreBody)) continue;
                AddShape(object, compound->getChildShape(i), object->getWorldTransform() * compound->getChildTransform(i),
                         c, lo, hi);
            }
        } else {
            PhysicsCollider* c = w.ColliderOf(object, -1);
            if (Accepts(c, mask, ignoreBody)) AddShape(object, shape, object->getWorldTransform(), c, lo, hi);
        }
    }
}

void GroundProbe::AddShape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& pose,
                           PhysicsCollider* collider, const Vector3& lo, const Vector3& hi) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto* box = static_cast<const btBoxShape*>(shape);
        boxes.push_back({bt::FromBt(pose.getOrigin()), bt::FromBt(box->getHalfExtentsWithMargin()),
                         bt::FromBt(pose.getRotation()), collider});
        return;
    }
    if (shape->isConcave()) {
        // The query box in the shape's own frame.
        const btTransform inverse = pose.inverse();
        btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
        for (int i = 0; i < 8; ++i) {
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
            const Vector3 a = bt::FromBt(pose * v[0]), b = bt::FromBt(pose * v[1]), c = bt::FromBt(pose * v[2]);
            const Vector3 ab = b - a, ac = c - a;
            const Vector3 n = glm::cross(ab, ac);
            const float length = glm::length(n);
            if (!(length > 1e-12f)) return;
            triangles.push_back({a, ab, ac, n / length, collider});
        };
        TriangleSink<decltype(add)> sink(add);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&sink, localLo, localHi);
        return;
    }
    others.push_back({object, shape, collider, bt::FromBt(pose.getOrigin()), bt::FromBt(pose.getRotation())});
}

bool GroundProbe::CastRayAlong(const Vector3& origin, float maxDistance, float& distance, int& which) const {
    if (!prepared) return false;
    float best = maxDistance;
    which = -1;
    const float ox = glm::dot(origin, acrossX), oy = glm::dot(origin, acrossY);
    const size_t count = narrowed ? chosen.size() : flat.size();
    for (size_t c = 0; c < count; ++c) {
        const size_t i = narrowed ? static_cast<size_t>(chosen[c]) : c;
        const FlatTriangle& f = flat[i];
        if (ox < f.minX || ox > f.maxX || oy < f.minY || oy > f.maxY) continue;
        const float px = ox - f.ax, py = oy - f.ay;
        const float u = (px * f.e2y - py * f.e2x) * f.invDet;
        const float v = (f.e1x * py - f.e1y * px) * f.invDet;
        if (u < 0.0f || v < 0.0f || u + v > 1.0f) continue;
        const float d = (f.planeOffset - glm::dot(f.plane, origin)) * f.invAlong;
        if (d < 0.0f || d >= best) continue;
        best = d;
        which = static_cast<int>(i);
    }
    if (!boxes.empty() || !others.empty()) {
        PhysicsRayHit hit;
        if (RayCastShapes(origin, along, best, hit)) {
            best = hit.distance;
            which = -2;
        }
    }
    distance = best;
    return which != -1;
}

void GroundProbe::ReadyGrid(const std::vector<GridRay>& rays, Grid& grid) const {
    grid.rays = rays;
    const size_t groups = (rays.size() + 3) / 4;
    for (std::vector<Lanes>* lanes : {&grid.x, &grid.y, &grid.offX, &grid.offY, &grid.offZ, &grid.extra})
        lanes->resize(groups);
    grid.minX = grid.minY = INFINITY;
    grid.maxX = grid.maxY = -INFINITY;
    for (size_t g = 0; g < groups; ++g) {
        for (size_t l = 0; l < 4; ++l) {
            const size_t k = g * 4 + l;
            const bool real = k < rays.size();
            const Vector3 offset = real ? rays[k].offset : Vector3(0.0f);
            grid.x[g][l] = real ? glm::dot(offset, acrossX) : NAN;
            grid.y[g][l] = real ? glm::dot(offset, acrossY) : NAN;
            grid.offX[g][l] = offset.x, grid.offY[g][l] = offset.y, grid.offZ[g][l] = offset.z;
            grid.extra[g][l] = real ? rays[k].extra : 0.0f;
            if (!real) continue;
            grid.minX = std::min(grid.minX, grid.x[g][l]), grid.maxX = std::max(grid.maxX, grid.x[g][l]);
            grid.minY = std::min(grid.minY, grid.y[g][l]), grid.maxY = std::max(grid.maxY, grid.y[g][l]);
        }
    }
}

bool GroundProbe::NearestAlong(const Vector3& origin, const std::vector<GridRay>& rays, float maxDistance, int& ray,
                               float& distance, int& which) const {
    thread_local Grid grid;
    ReadyGrid(rays, grid);
    return NearestAlong(origin, grid, maxDistance, ray, distance, which);
}

bool GroundProbe::NearestAlong(const Vector3& origin, const Grid& readied, float maxDistance, int& ray,
                               float& distance, int& which) const {
    GridHit hit;
    NearestAlong(&origin, 1, readied, maxDistance, &hit);
    ray = hit.ray;
    distance = hit.distance;
    which = hit.which;
    return ray >= 0;
}

void GroundProbe::NearestAlong(const Vector3* origins, size_t count, const Grid& readied, float maxDistance,
                               GridHit* hits) const {
    for (size_t o = 0; o < count; ++o) hits[o] = GridHit{-1, maxDistance, -1};
    const size_t groups = readied.x.size();
    constexpr size_t kMostGroups = 32;
    if (!prepared || groups > kMostGroups || count > kMostOrigins) return;
    const std::vector<GridRay>& grid = readied.rays;
    // Per origin: its place across, and the bounds the grid's rays cover there. A triangle outside
    // them meets none of its rays; the bounds are a centimetre wider than the rays, more than the
    // rounding of the test inside.
    struct From {
        float ox, oy, minX, maxX, minY, maxY;
    } from[kMostOrigins];
    for (size_t o = 0; o < count; ++o) {
        From& f = from[o];
        f.ox = glm::dot(origins[o], acrossX), f.oy = glm::dot(origins[o], acrossY);
        const float slack = 1e-2f + 1e-6f * (std::fabs(f.ox) + std::fabs(f.oy));
        f.minX = f.ox + readied.minX - slack, f.maxX = f.ox + readied.maxX + slack;
        f.minY = f.oy + readied.minY - slack, f.maxY = f.oy + readied.maxY + slack;
    }
    // Each ray keeps the nearest of its own hits; each triangle is then a few operations on every
    // lane at once.
    Lanes near[kMostOrigins][kMostGroups];
    LaneInts nearTriangle[kMostOrigins][kMostGroups];
    for (size_t o = 0; o < count; ++o) {
        for (size_t g = 0; g < groups; ++g) {
            near[o][g] = Lanes{maxDistance, maxDistance, maxDistance, maxDistance};
            nearTriangle[o][g] = LaneInts{-1, -1, -1, -1};
        }
    }
    const Lanes zero = {0.0f, 0.0f, 0.0f, 0.0f}, one = {1.0f, 1.0f, 1.0f, 1.0f};
    const size_t triangles = narrowed ? chosen.size() : flat.size();
    for (size_t c = 0; c < triangles; ++c) {
        const int i = narrowed ? chosen[c] : static_cast<int>(c);
        const FlatTriangle& f = flat[static_cast<size_t>(i)];
        const Vector3 slope = f.plane * f.invAlong;
        const LaneInts index = {i, i, i, i};
        for (size_t o = 0; o < count; ++o) {
            const From& at = from[o];
            if (f.maxX < at.minX || f.minX > at.maxX || f.maxY < at.minY || f.minY > at.maxY) continue;
            const float base = (f.planeOffset - glm::dot(f.plane, origins[o])) * f.invAlong;
            const float ax = f.ax - at.ox, ay = f.ay - at.oy;
            for (size_t g = 0; g < groups; ++g) {
                const Lanes px = readied.x[g] - ax, py = readied.y[g] - ay;
                const Lanes u = (px * f.e2y - py * f.e2x) * f.invDet;
                const Lanes v = (f.e1x * py - f.e1y * px) * f.invDet;
                const Lanes d = base - ((slope.x * readied.offX[g] + slope.y * readied.offY[g]) + slope.z * readied.offZ[g]);
                const Lanes reach = d + readied.extra[g];
                const LaneInts hit = (u >= zero) & (v >= zero) & (u + v <= one) & (d >= zero) & (reach < near[o][g]);
                near[o][g] = hit ? reach : near[o][g];
                nearTriangle[o][g] = hit ? index : nearTriangle[o][g];
            }
        }
    }
    for (size_t o = 0; o < count; ++o) {
        GridHit& best = hits[o];
        // The nearest over the rays; of equals, the first triangle, then the first ray.
        for (size_t k = 0; k < grid.size(); ++k) {
            const int t = nearTriangle[o][k / 4][k % 4];
            if (t < 0) continue;
            const float reach = near[o][k / 4][k % 4];
            if (reach < best.distance || (reach == best.distance && best.ray >= 0 && t < best.which)) {
                best.distance = reach;
                best.ray = static_cast<int>(k);
                best.which = t;
            }
        }
        if (boxes.empty() && others.empty()) continue;
        for (size_t k = 0; k < grid.size(); ++k) {
            PhysicsRayHit hit;
            const float reach = best.distance - grid[k].extra;
            if (reach <= 0.0f) continue;
            if (!RayCastShapes(origins[o] + grid[k].offset, along, reach, hit)) continue;
            best.distance = hit.distance + grid[k].extra;
            best.ray = static_cast<int>(k);
            best.which = -2;
        }
    }
}

void GroundProbe::Describe(const Vector3& origin, float distance, int which, PhysicsRayHit& hit) const {
    if (which == -2) {
        // Found again: a box or other shape is asked once more, with a little room.
        RayCastShapes(origin, along, distance + 1e-4f, hit);
        return;
    }
    const FlatTriangle& f = flat[static_cast<size_t>(which)];
    Fill(f.collider, origin, along, distance, f.normal, hit);
}

void GroundProbe::Narrow(const Vector3& lo, const Vector3& hi) {
    if (!prepared) return;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const float x = glm::dot(corner, acrossX), y = glm::dot(corner, acrossY);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    chosen.clear();
    for (size_t i = 0; i < flat.size(); ++i) {
        const FlatTriangle& f = flat[i];
        if (f.maxX < minX || f.minX > maxX || f.maxY < minY || f.minY > maxY) continue;
        chosen.push_back(static_cast<int>(i));
    }
    narrowed = true;
}

void GroundProbe::PrepareAlong(const Vector3& direction) {
    const float len = glm::length(direction);
    prepared = len > 0.0f;
    narrowed = false;
    flat.clear();
    if (!prepared) return;
    along = direction / len;
    acrossX = Vec3::Normalize(glm::cross(along, std::fabs(along.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1)));
    acrossY = glm::cross(along, acrossX);
    for (const Triangle& t : triangles) {
        const float nd = glm::dot(t.normal, along);
        if (std::fabs(nd) < 1e-6f) continue;  // edge-on: no ray along the direction meets it
        FlatTriangle f;
        f.ax = glm::dot(t.a, acrossX);
        f.ay = glm::dot(t.a, acrossY);
        f.e1x = glm::dot(t.ab, acrossX);
        f.e1y = glm::dot(t.ab, acrossY);
        f.e2x = glm::dot(t.ac, acrossX);
        f.e2y = glm::dot(t.ac, acrossY);
        const float det = f.e1x * f.e2y - f.e1y * f.e2x;
        if (std::fabs(det) < 1e-12f) continue;
        f.invDet = 1.0f / det;
        f.minX = f.ax + std::min({0.0f, f.e1x, f.e2x});
        f.maxX = f.ax + std::max({0.0f, f.e1x, f.e2x});
        f.minY = f.ay + std::min({0.0f, f.e1y, f.e2y});
        f.maxY = f.ay + std::max({0.0f, f.e1y, f.e2y});
        f.planeOffset = glm::dot(t.normal, t.a);
        f.invAlong = 1.0f / nd;
        f.plane = t.normal;
        f.normal = nd > 0.0f ? -t.normal : t.normal;
        f.collider = t.collider;
        flat.push_back(f);
    }
}

bool GroundProbe::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                          PhysicsRayHit& hit) const {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    const Vector3 dir = direction / len;
    if (prepared && glm::dot(dir, along) > 0.99999f) {
        float distance = 0.0f;
        int which = -1;
        if (!CastRayAlong(origin, maxDistance, distance, which)) return false;
        Describe(origin, distance, which, hit);
        return true;
    }
    float best = maxDistance;
    const PhysicsCollider* bestCollider = nullptr;
    Vector3 bestNormal{0.0f, 1.0f, 0.0f};
    for (const Triangle& t : triangles) {
        // Moller-Trumbore, either face.
        const Vector3 p = glm::cross(dir, t.ac);
        const float det = glm::dot(t.ab, p);
        if (std::fabs(det) < 1e-12f) continue;
        const float inv = 1.0f / det;
        const Vector3 s = origin - t.a;
        const float u = glm::dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const Vector3 q = glm::cross(s, t.ab);
        const float v = glm::dot(dir, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float d = glm::dot(t.ac, q) * inv;
        if (d < 0.0f || d >= best) continue;
        best = d;
        bestCollider = t.collider;
        bestNormal = glm::dot(t.normal, dir) > 0.0f ? -t.normal : t.normal;
    }
    if (RayCastShapes(origin, dir, best, hit)) return true;
    return Fill(bestCollider, origin, dir, best, bestNormal, hit);
}

bool GroundProbe::RayCastShapes(const Vector3& origin, const Vector3& dir, float maxDistance,
                                PhysicsRayHit& hit) const {
    float best = maxDistance;
    const PhysicsCollider* bestCollider = nullptr;
    Vector3 bestNormal{0.0f, 1.0f, 0.0f};
    for (const Box& b : boxes) {
        // Slabs in the box's frame.
        const Quaternion inverse = glm::inverse(b.rotation);
        const Vector3 o = inverse * (origin - b.centre), d = inverse * dir;
        float enter = 0.0f, leave = best;
        int axis = -1;
        float sign = 0.0f;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            if (std::fabs(d[k]) < 1e-9f) {
                if (std::fabs(o[k]) > b.half[k]) miss = true;
                continue;
            }
            float t0 = (-b.half[k] - o[k]) / d[k], t1 = (b.half[k] - o[k]) / d[k];
            float faceSign = -1.0f;
            if (t0 > t1) std::swap(t0, t1), faceSign = 1.0f;
            if (t0 > enter) enter = t0, axis = k, sign = faceSign;
            leave = std::min(leave, t1);
            if (enter > leave) miss = true;
        }
        // A ray that starts inside the box reports nothing, as the world's rays do.
        if (miss || axis < 0 || enter >= best) continue;
        best = enter;
        bestCollider = b.collider;
        Vector3 n(0.0f);
        n[axis] = sign;
        bestNormal = b.rotation * n;
    }
    for (const Other& o : others) {
        const btVector3 from = bt::ToBt(origin), to = bt::ToBt(origin + dir * best);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(o.object), o.shape,
                                        bt::Pose(o.position, o.rotation), cb);
        if (!cb.hasHit()) continue;
        best = cb.m_closestHitFraction * best;
        bestCollider = o.collider;
        bestNormal = Vec3::Normalize(bt::FromBt(cb.m_hitNormalWorld));
    }
    return Fill(bestCollider, origin, dir, best, bestNormal, hit);
}

}  // namespace eng
