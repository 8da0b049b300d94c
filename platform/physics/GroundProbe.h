#pragma once
// Many short rays into one small region of the world, cheaply: the shapes in the region are
// gathered once (terrain and mesh triangles, boxes exactly), then every ray is tested against
// those alone, with no broadphase walk per ray. Vehicles scan the ground under each tyre with it.
#include "platform/physics/GroundShapes.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace eng {

class GroundProbe {
public:
    // Gathers what lies in the world box lo..hi on the mask's layers (triggers left out),
    // apart from ignoreBody and its colliders.
    void Gather(const PhysicsWorld& world, const Vector3& lo, const Vector3& hi, LayerMask mask,
                const PhysicsBody* ignoreBody);
    // Gathers from shapes gathered before instead of from the world: what of each source reaches
    // into the world box lo..hi, the sources in their order.
    void GatherFrom(std::initializer_list<const GroundShapes*> sources, const Vector3& lo, const Vector3& hi);
    bool Empty() const { return shapes.Empty(); }
    // Readies the gathered triangles for many rays along one direction: each such ray then costs
    // a flat test per triangle. Rays along other directions are still answered, more slowly.
    void PrepareAlong(const Vector3& direction);
    // Until the next PrepareAlong, rays along the prepared direction look only at the prepared
    // triangles that reach across the direction into the world box lo..hi (the rays it holds).
    void Narrow(const Vector3& lo, const Vector3& hi);
    // The nearest hit along the ray among what was gathered.
    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, PhysicsRayHit& hit) const;
    // The same along the prepared direction; only the distance and what was hit are needed, so
    // the point and normal are filled in by Describe for the one hit that is kept.
    bool CastRayAlong(const Vector3& origin, float maxDistance, float& distance, int& which) const;
    void Describe(const Vector3& origin, float distance, int which, PhysicsRayHit& hit) const;

    // A grid of rays along the prepared direction, each from origin + offset (offsets across the
    // direction), each hit's distance counted with the ray's own extra. The hit whose distance
    // plus extra is least: its ray, that sum and what it hit (for Describe); false when none hits
    // within maxDistance (the sum). A wheel's probes use the extra for its round profile.
    struct GridRay {
        Vector3 offset;
        float extra;
    };
    bool NearestAlong(const Vector3& origin, const std::vector<GridRay>& grid, float maxDistance, int& ray,
                      float& distance, int& which) const;

    // Four floats (or ints) worked on at once.
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int LaneInts __attribute__((vector_size(16)));
    // A grid readied for the prepared direction, to be cast from several origins: its rays four
    // at a time (a spare lane's place across is NaN, which no test passes).
    struct Grid {
        std::vector<GridRay> rays;
        std::vector<Lanes> x, y, offX, offY, offZ, extra;  // x, y: place across, from the origin
        std::vector<LaneInts> real;                        // all bits set in a real ray's lane
        float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;  // the bounds of x and y
    };
    void ReadyGrid(const std::vector<GridRay>& rays, Grid& grid) const;
    bool NearestAlong(const Vector3& origin, const Grid& grid, float maxDistance, int& ray, float& distance,
                      int& which) const;
    // The same from several origins (at most kMostOrigins) in one pass over what was gathered:
    // each origin's answer is the one NearestAlong gives it alone (ray -1 when none hits).
    struct GridHit {
        int ray = -1;
        float distance = 0.0f;
        int which = -1;
    };
    static constexpr size_t kMostOrigins = 2;
    void NearestAlong(const Vector3* origins, size_t count, const Grid& grid, float maxDistance, GridHit* hits) const;

private:
    // A triangle seen along the prepared direction: its corners in the plane across it, and its
    // plane for the distance.
    struct FlatTriangle {
        float ax, ay, e1x, e1y, e2x, e2y, invDet;
        float minX, minY, maxX, maxY;
        float planeOffset, invAlong;  // n . a, 1 / (n . direction)
        Vector3 plane, normal;        // n, and n turned to face the rays
        PhysicsCollider* collider;
    };
    enum class Coverage { None, Some, All };
    static Coverage Cover(const FlatTriangle& f, const Grid& grid, float ax, float ay);
    // Boxes and other shapes only, nearer than maxDistance.
    bool RayCastShapes(const Vector3& origin, const Vector3& dir, float maxDistance, PhysicsRayHit& hit) const;
    void Reset();

    GroundShapes shapes;
    std::vector<FlatTriangle> flat;
    std::vector<int> chosen;  // the flat triangles rays look at once narrowed
    bool narrowed = false;
    Vector3 along{0.0f}, acrossX{0.0f}, acrossY{0.0f};
    Vector3 frameDirection{NAN};  // what along and the across directions were worked out for
    bool prepared = false;
};

}  // namespace eng
