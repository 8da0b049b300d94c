/*
 * Casts rays against a gathered set of ground shapes without going back to the physics world.
 * Gathering fills the shapes; preparing a direction then flattens the triangles onto the plane
 * across it, so that a ray along it becomes a point in a 2D triangle test. Narrowing can cut the
 * triangles down further, and grids of parallel rays are tested four lanes at a time. Boxes and
 * other shapes are asked separately, limited by the nearest triangle hit. Gathering again undoes
 * the preparation, so the direction must be prepared anew before queries that rely on it.
 */
#include "platform/physics/GroundProbe.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A null collider stands for no hit: it returns false and leaves hit untouched, so callers can
// pass their best candidate without checking it first.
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

}  // namespace

// The flattened triangles and the chosen list keep their old contents; clearing the two flags is
// what stops them from being read.
void GroundProbe::Reset() {
    prepared = false;
    narrowed = false;
    shapes.Clear();
}

void GroundProbe::Gather(const PhysicsWorld& w, const Vector3& lo, const Vector3& hi, LayerMask mask,
                         const PhysicsBody* ignoreBody) {
    Reset();
    shapes.Gather(w, lo, hi, mask, ignoreBody, GroundShapes::Part::All);
}

void GroundProbe::GatherFrom(std::initializer_list<const GroundShapes*> sources, const Vector3& lo, const Vector3& hi) {
    Reset();
    for (const GroundShapes* from : sources) shapes.AddWithin(*from, lo, hi);
}

// On return which is an index into flat, -2 for a box or other shape, or -1 for nothing. An
// unprepared probe returns false without writing either output.
bool GroundProbe::CastRayAlong(const Vector3& origin, float maxDistance, float& distance, int& which) const {
    if (!prepared) return false;
    float best = maxDistance;
    which = -1;
    // Moving along the ray does not change these two coordinates, so the whole ray is one point in
    // the flat plane.
    const float ox = glm::dot(origin, acrossX), oy = glm::dot(origin, acrossY);
    const size_t count = narrowed ? chosen.size() : flat.size();
    for (size_t c = 0; c < count; ++c) {
        const size_t i = narrowed ? static_cast<size_t>(chosen[c]) : c;
        const FlatTriangle& f = flat[i];
        if (ox < f.minX || ox > f.maxX || oy < f.minY || oy > f.maxY) continue;
        const float px = ox - f.ax, py = oy - f.ay;
        // Solves for the point as a sum of the two edges. With edges (2,0) and (0,4) and the point
        // at (1,1) from the corner, the determinant is 8, u = 0.5 and v = 0.25; their sum 0.75 is
        // within 1, so it is inside.
        const float u = (px * f.e2y - py * f.e2x) * f.invDet;
        const float v = (f.e1x * py - f.e1y * px) * f.invDet;
        if (u < 0.0f || v < 0.0f || u + v > 1.0f) continue;
        // Distance to the triangle's plane. For the plane y = 0 with its normal up, a ray straight
        // down from height 3 gives (0 - 3) * -1 = 3.
        const float d = (f.planeOffset - glm::dot(f.plane, origin)) * f.invAlong;
        // Of equal distances the earlier triangle stays, and a hit at exactly maxDistance counts
        // as a miss.
        if (d < 0.0f || d >= best) continue;
        best = d;
        which = static_cast<int>(i);
    }
    if (!shapes.boxes.empty() || !shapes.others.empty()) {
        PhysicsRayHit hit;
        // The nearest triangle limits this cast, so a hit here replaces it without a further
        // comparison.
        if (RayCastShapes(origin, along, best, hit)) {
            best = hit.distance;
            which = -2;
        }
    }
    distance = best;
    return which != -1;
}

// Lays the rays out in lanes of four, projected on the prepared frame. It must run after
// PrepareAlong, and a readied grid no longer fits once the direction changes.
void GroundProbe::ReadyGrid(const std::vector<GridRay>& rays, Grid& grid) const {
    grid.rays = rays;
    // Rounds up: 5 rays take 2 groups, which leaves 3 spare lanes to fill below.
    const size_t groups = (rays.size() + 3) / 4;
    for (std::vector<Lanes>* lanes : {&grid.x, &grid.y, &grid.offX, &grid.offY, &grid.offZ, &grid.extra})
        lanes->resize(groups);
    grid.real.resize(groups);
    int* real = reinterpret_cast<int*>(grid.real.data());
    // Filled a float at a time (a vector type may be read through its element type).
    float* x = reinterpret_cast<float*>(grid.x.data());
    float* y = reinterpret_cast<float*>(grid.y.data());
    float* offX = reinterpret_cast<float*>(grid.offX.data());
    float* offY = reinterpret_cast<float*>(grid.offY.data());
    float* offZ = reinterpret_cast<float*>(grid.offZ.data());
    float* extra = reinterpret_cast<float*>(grid.extra.data());
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    const Vector3 toX = acrossX, toY = acrossY;  // apart from what the stores below may reach
    for (size_t k = 0; k < rays.size(); ++k) {
        const Vector3 offset = rays[k].offset;
        x[k] = glm::dot(offset, toX);
        y[k] = glm::dot(offset, toY);
        offX[k] = offset.x, offY[k] = offset.y, offZ[k] = offset.z;
        extra[k] = rays[k].extra;
        // All bits set, so that it can be combined with the lane comparisons as a mask; spare
        // lanes get 0.
        real[k] = -1;
        minX = std::min(minX, x[k]), maxX = std::max(maxX, x[k]);
        minY = std::min(minY, y[k]), maxY = std::max(maxY, y[k]);
    }
    for (size_t k = rays.size(); k < groups * 4; ++k) {
        // NaN fails every comparison, so a spare lane never passes the test inside a triangle. The
        // zero mask covers the path that skips that test. Neither takes part in the grid's bounds,
        // which are complete by now.
        x[k] = y[k] = NAN;
        offX[k] = offY[k] = offZ[k] = extra[k] = 0.0f;
        real[k] = 0;
    }
    grid.minX = minX, grid.maxX = maxX, grid.minY = minY, grid.maxY = maxY;
}

bool GroundProbe::NearestAlong(const Vector3& origin, const std::vector<GridRay>& rays, float maxDistance, int& ray,
                               float& distance, int& which) const {
    // Kept per thread, so repeated calls reuse its storage and threads do not share it.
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

// How many of a grid's rays can pass the test inside a flat triangle (corners ax, ay from the
// origin), from the test at the corners of the box the rays lie in. Each of u and v, as computed,
// only rises or only falls with each of x and y (every rounded step does), so the rays' values lie
// within the corners' own: the corners tell when every ray passes, or none does.
GroundProbe::Coverage GroundProbe::Cover(const FlatTriangle& f, const Grid& grid, float ax, float ay) {
    // The four lanes are the corners of the rays' bounding box, not rays.
    const Lanes cornerX = {grid.minX, grid.maxX, grid.minX, grid.maxX};
    const Lanes cornerY = {grid.minY, grid.minY, grid.maxY, grid.maxY};
    const Lanes px = cornerX - ax, py = cornerY - ay;
    const Lanes u = (px * f.e2y - py * f.e2x) * f.invDet;
    const Lanes v = (f.e1x * py - f.e1y * px) * f.invDet;
    const float minU = std::min(std::min(u[0], u[1]), std::min(u[2], u[3]));
    const float maxU = std::max(std::max(u[0], u[1]), std::max(u[2], u[3]));
    const float minV = std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
    const float maxV = std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
    // The sum is bounded by adding separate extremes. With u in 0.6 to 0.8 and v in 0.5 to 0.7 the
    // least sum is 1.1, so no ray is inside; with u in 0.1 to 0.3 and v in 0.2 to 0.4 the greatest
    // is 0.7, so every ray is.
    if (maxU < 0.0f || maxV < 0.0f || minU + minV > 1.0f) return Coverage::None;
    if (minU >= 0.0f && minV >= 0.0f && maxU + maxV <= 1.0f) return Coverage::All;
    // Undecided cases land here too. That costs the full test but never changes a result.
    return Coverage::Some;
}

void GroundProbe::NearestAlong(const Vector3* origins, size_t count, const Grid& readied, float maxDistance,
                               GridHit* hits) const {
    // Filled in before the early return, so an unprepared probe or an oversized request reads as a
    // miss.
    for (size_t o = 0; o < count; ++o) hits[o] = GridHit{-1, maxDistance, -1};
    const size_t groups = readied.x.size();
    // Sizes the arrays on the stack below: 32 groups hold 128 rays, and a larger grid is answered
    // with misses.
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
        // The second term grows with the coordinates, as float rounding does: 10000 m out along
        // one axis it adds another centimetre.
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
        // Splits the distance into a part for the origin and a part for the ray's offset: a ray's
        // distance is base minus the dot product of slope and its offset.
        const Vector3 slope = f.plane * f.invAlong;
        const LaneInts index = {i, i, i, i};
        for (size_t o = 0; o < count; ++o) {
            const From& at = from[o];
            if (f.maxX < at.minX || f.minX > at.maxX || f.maxY < at.minY || f.minY > at.maxY) continue;
            const float base = (f.planeOffset - glm::dot(f.plane, origins[o])) * f.invAlong;
            // Moves the corner instead of the rays, so one readied grid serves every origin.
            const float ax = f.ax - at.ox, ay = f.ay - at.oy;
            // Cover itself works out one group of lanes, so with a single group it would save
            // nothing.
            const Coverage coverage = groups > 1 ? Cover(f, readied, ax, ay) : Coverage::Some;
            if (coverage == Coverage::None) continue;
            if (coverage == Coverage::All) {
                // Every ray passes the test inside the triangle: only the distance is left.
                for (size_t g = 0; g < groups; ++g) {
                    const Lanes d = base - ((slope.x * readied.offX[g] + slope.y * readied.offY[g]) + slope.z * readied.offZ[g]);
                    // Rays compete on distance plus their own extra, while the test against zero
                    // uses the bare distance. A hit at 0.5 with extra 0.1 loses to one at 0.55
                    // with none.
                    const Lanes reach = d + readied.extra[g];
                    // Lane comparisons give all ones or all zeros, so they combine with a bitwise
                    // and; the selects below then update only the lanes that hit.
                    const LaneInts hit = readied.real[g] & (d >= zero) & (reach < near[o][g]);
                    near[o][g] = hit ? reach : near[o][g];
                    nearTriangle[o][g] = hit ? index : nearTriangle[o][g];
                }
                continue;
            }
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
        // The nearest over the rays; of equals, the first triangle, then the first ray. A ray that
        // hit nothing still holds maxDistance, which every hit is nearer than.
        Lanes least = {maxDistance, maxDistance, maxDistance, maxDistance};
        for (size_t g = 0; g < groups; ++g) least = near[o][g] < least ? near[o][g] : least;
        const float nearest = std::min(std::min(least[0], least[1]), std::min(least[2], least[3]));
        if (nearest < maxDistance) {
            const Lanes atNearest = {nearest, nearest, nearest, nearest};
            // Larger than any triangle index, so lanes that are not at the nearest distance drop
            // out of the minimum.
            constexpr int kNone = 0x7fffffff;
            const LaneInts none = {kNone, kNone, kNone, kNone};
            LaneInts first = none;
            for (size_t g = 0; g < groups; ++g) {
                const LaneInts candidate = near[o][g] == atNearest ? nearTriangle[o][g] : none;
                first = candidate < first ? candidate : first;
            }
            const int triangle = std::min(std::min(first[0], first[1]), std::min(first[2], first[3]));
            // Asks for both the distance and the triangle, because another ray may be equally near
            // on a later triangle. The exact float comparison works since nearest was copied from
            // one of these lanes.
            for (size_t k = 0; k < grid.size(); ++k) {
                if (near[o][k / 4][k % 4] != nearest || nearTriangle[o][k / 4][k % 4] != triangle) continue;
                best.distance = nearest;
                best.ray = static_cast<int>(k);
                best.which = triangle;
                break;
            }
        }
        if (shapes.boxes.empty() && shapes.others.empty()) continue;
        for (size_t k = 0; k < grid.size(); ++k) {
            PhysicsRayHit hit;
            // A ray may go only as far as would still beat the best. With the best at 1.0 and
            // extra 0.2 it is cast 0.8; a hit at 0.7 then counts as 0.9.
            const float reach = best.distance - grid[k].extra;
            if (reach <= 0.0f) continue;
            if (!RayCastShapes(origins[o] + grid[k].offset, along, reach, hit)) continue;
            best.distance = hit.distance + grid[k].extra;
            best.ray = static_cast<int>(k);
            best.which = -2;
        }
    }
}

// Takes which from a query that hit: -1 would index outside flat. For a grid hit, the point lands
// on the surface only if origin includes the ray's offset and distance leaves out its extra.
void GroundProbe::Describe(const Vector3& origin, float distance, int which, PhysicsRayHit& hit) const {
    if (which == -2) {
        // Found again: a box or other shape is asked once more, with a little room.
        RayCastShapes(origin, along, distance + 1e-4f, hit);
        return;
    }
    const FlatTriangle& f = flat[static_cast<size_t>(which)];
    Fill(f.collider, origin, along, distance, f.normal, hit);
}

// Keeps the triangles whose flat bounds meet the box's shadow along the prepared direction; later
// rays must stay within that shadow. Boxes and other shapes are not narrowed. Each call starts
// from the full list, so a later box may be larger.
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
        // Indices go in ascending order, so ties between triangles fall the same way as without
        // narrowing.
        chosen.push_back(static_cast<int>(i));
    }
    narrowed = true;
}

void GroundProbe::PrepareAlong(const Vector3& direction) {
    const float len = glm::length(direction);
    // A zero direction leaves the probe unprepared, and queries along it then find nothing.
    prepared = len > 0.0f;
    narrowed = false;
    flat.clear();
    if (!prepared) return;
    // Many gatherings are prepared along one direction in turn (a vehicle's wheels): the frame
    // across it is worked out once.
    if (direction != frameDirection) {
        frameDirection = direction;
        along = direction / len;
        // The helper axis is swapped when the ray runs close to x, where the cross product would
        // nearly vanish. Straight down gives acrossX = (0,0,1) and acrossY = (-1,0,0), so the flat
        // plane is the ground plan.
        acrossX = Vec3::Normalize(glm::cross(along, std::fabs(along.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1)));
        acrossY = glm::cross(along, acrossX);
    }
    const Vector3 toX = acrossX, toY = acrossY, dir = along;  // apart from what the stores below may reach
    for (const GroundShapes::Triangle& t : shapes.triangles) {
        const float nd = glm::dot(t.normal, dir);
        if (std::fabs(nd) < 1e-6f) continue;  // edge-on: no ray along the direction meets it
        FlatTriangle& f = flat.emplace_back();
        f.ax = glm::dot(t.a, toX);
        f.ay = glm::dot(t.a, toY);
        f.e1x = glm::dot(t.ab, toX);
        f.e1y = glm::dot(t.ab, toY);
        f.e2x = glm::dot(t.ac, toX);
        f.e2y = glm::dot(t.ac, toY);
        const float det = f.e1x * f.e2y - f.e1y * f.e2x;
        // Too thin a triangle once flattened: the entry just added is taken back before its
        // determinant is divided by.
        if (std::fabs(det) < 1e-12f) {
            flat.pop_back();
            continue;
        }
        f.invDet = 1.0f / det;
        // The zero stands for corner a itself. With a at 5 and edges reaching 2 and -1, the bounds
        // are 4 to 7.
        f.minX = f.ax + std::min({0.0f, f.e1x, f.e2x});
        f.maxX = f.ax + std::max({0.0f, f.e1x, f.e2x});
        f.minY = f.ay + std::min({0.0f, f.e1y, f.e2y});
        f.maxY = f.ay + std::max({0.0f, f.e1y, f.e2y});
        f.planeOffset = glm::dot(t.normal, t.a);
        f.invAlong = 1.0f / nd;
        f.plane = t.normal;
        // The reported normal is turned against the ray. The plane keeps the original one, because
        // planeOffset and invAlong were worked out from it.
        f.normal = nd > 0.0f ? -t.normal : t.normal;
        f.collider = t.collider;
    }
}

bool GroundProbe::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                          PhysicsRayHit& hit) const {
    const float len = glm::length(direction);
    // Written as negations so that NaN is turned away as well.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    const Vector3 dir = direction / len;
    // Within about a quarter of a degree of the prepared direction the flat test answers, and the
    // hit is measured along the prepared direction. Any narrowing applies to it too.
    if (prepared && glm::dot(dir, along) > 0.99999f) {
        float distance = 0.0f;
        int which = -1;
        if (!CastRayAlong(origin, maxDistance, distance, which)) return false;
        Describe(origin, distance, which, hit);
        return true;
    }
    // Any other direction tests the gathered triangles in full 3D, which needs no preparation and
    // ignores narrowing.
    float best = maxDistance;
    const PhysicsCollider* bestCollider = nullptr;
    Vector3 bestNormal{0.0f, 1.0f, 0.0f};
    for (const GroundShapes::Triangle& t : shapes.triangles) {
        // Moller-Trumbore, either face.
        const Vector3 p = glm::cross(dir, t.ac);
        const float det = glm::dot(t.ab, p);
        // Only a determinant near zero is rejected, not a negative one, which is what lets both
        // faces be hit.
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
    // Succeeds only for a shape nearer than the best triangle. Otherwise hit is still untouched,
    // and the triangle fills it, or nothing does.
    if (RayCastShapes(origin, dir, best, hit)) return true;
    return Fill(bestCollider, origin, dir, best, bestNormal, hit);
}

bool GroundProbe::RayCastShapes(const Vector3& origin, const Vector3& dir, float maxDistance,
                                PhysicsRayHit& hit) const {
    float best = maxDistance;
    const PhysicsCollider* bestCollider = nullptr;
    Vector3 bestNormal{0.0f, 1.0f, 0.0f};
    for (const GroundShapes::Box& b : shapes.boxes) {
        // Slabs in the box's frame.
        const Quaternion inverse = glm::inverse(b.rotation);
        // A rotation keeps lengths, so distances found in the box's frame hold in the world as
        // they are.
        const Vector3 o = inverse * (origin - b.centre), d = inverse * dir;
        float enter = 0.0f, leave = best;
        int axis = -1;
        float sign = 0.0f;
        bool miss = false;
        for (int k = 0; k < 3 && !miss; ++k) {
            // Parallel to this pair of faces: the ray either lies between them all the way or
            // misses, and dividing by d[k] is avoided.
            if (std::fabs(d[k]) < 1e-9f) {
                if (std::fabs(o[k]) > b.half[k]) miss = true;
                continue;
            }
            // With half size 1, a start at 3 and direction -1, t0 = 4 and t1 = 2. They are
            // swapped, so the ray enters at 2 through the positive face and leaves at 4.
            float t0 = (-b.half[k] - o[k]) / d[k], t1 = (b.half[k] - o[k]) / d[k];
            float faceSign = -1.0f;
            if (t0 > t1) std::swap(t0, t1), faceSign = 1.0f;
            // The axis entered last is the face that was hit. Since enter starts at 0, faces
            // behind the origin never set it.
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
    for (const GroundShapes::Other& o : shapes.others) {
        // The ray ends at the best distance so far, so a further shape cannot win.
        const btVector3 from = bt::ToBt(origin), to = bt::ToBt(origin + dir * best);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        // Tests the one shape at its gathered pose, not at the object's current transform.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(o.object), o.shape,
                                        bt::Pose(o.position, o.rotation), cb);
        if (!cb.hasHit()) continue;
        // The fraction is of the shortened ray: 0.25 of a best of 2 gives 0.5.
        best = cb.m_closestHitFraction * best;
        bestCollider = o.collider;
        bestNormal = Vec3::Normalize(bt::FromBt(cb.m_hitNormalWorld));
    }
    return Fill(bestCollider, origin, dir, best, bestNormal, hit);
}

}  // namespace eng
