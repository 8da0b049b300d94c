#include "tools/contentgen/TrailCourses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace contentgen {

namespace {
constexpr float kRoadSpacing = 110.0f;
constexpr float kOffRoadStep = 70.0f;
constexpr float kMargin = 120.0f;
constexpr float kEye = 2.0f;
constexpr float kTarget = 3.0f;  // the height of a checkpoint's sign above the ground
constexpr float kPi = 3.14159265f;
// How far a checkpoint's line keeps from the water's edge: the driver runs a few metres wide of it
// on a turn, and the map puts a vehicle 0.3 m under the surface back on its spawn point.
constexpr float kWaterClearance = 0.0f;
// How far from the road's centre a road course's line between two checkpoints may run: inside its
// 3.5 m half-width, so that steering straight at the next one follows the road, fords and all.
constexpr float kRoadLineReach = 2.5f;

// What ground an off-road course's lines may cross: the steepest climb along a line (degrees),
// the sharpest hump or dip over 2 m either side on the hillside and across the mud (metres), and
// how far either side of the line the driver runs wide of it (metres).
struct Footing {
    float maxGrade, maxBump, mudMaxBump, reach;
};
// Ground the starter vehicle is driven over by the driving test: the grade of the roads, a margin
// for the mud, where a lump leaves a wheel without grip.
constexpr Footing kClimbable{kTrailMaxGrade, 0.5f, 0.35f, 3.0f};
// The slope limit alone, for a map whose mud lies where no climbable line leads uphill.
constexpr Footing kSteep{90.0f, 1e9f, 1e9f, 0.0f};

eng::Vector3 Ground(const MapTerrain& t, float x, float z) { return {x, t.HeightAt(x, z), z}; }

float Yaw(const eng::Vector3& from, const eng::Vector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0f / kPi;
}

bool InWater(const MapTerrain& t, float x, float z) {
    const float h = t.HeightAt(x, z);
    for (const WaterBody& w : t.water)
        if (x >= w.minX && x <= w.maxX && z >= w.minZ && z <= w.maxZ && h < w.level + 0.3f) return true;
    return false;
}

bool InsideMap(const MapTerrain& t, float x, float z) {
    return x > kMargin && z > kMargin && x < t.size - kMargin && z < t.size - kMargin;
}

// Ground the starter vehicle drives over off the roads along one line: dry and clear of the water,
// inside the map, never leaning more than the slope allows, never climbing or falling more steeply
// than the grade allows, and never lumpier than maxBump (a hump or dip over 2 m either side),
// checked every 2 m. Its open differentials leave a wheel spinning wherever one is unloaded.
bool DrivableLine(const MapTerrain& t, eng::Vector2 a, eng::Vector2 b, float maxGrade, float maxBump) {
    const float length = glm::length(b - a);
    const int steps = std::max(2, static_cast<int>(length / 2.0f));
    const float maxRise = std::tan(std::min(maxGrade, 89.0f) * kPi / 180.0f) * length / static_cast<float>(steps);
    auto at = [&](int i) { return a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)); };
    auto h = [&](int i) { return t.HeightAt(at(i).x, at(i).y); };
    for (int i = 0; i <= steps; ++i) {
        const eng::Vector2 p = at(i);
        if (!InsideMap(t, p.x, p.y) || InWater(t, p.x, p.y) || t.WaterDistanceAt(p.x, p.y) < kWaterClearance ||
            t.SlopeAt(p.x, p.y) > kTrailMaxSlope)
            return false;
        if (i > 0 && std::fabs(h(i) - h(i - 1)) > maxRise) return false;
        if (i > 0 && i < steps && std::fabs(h(i + 1) - 2.0f * h(i) + h(i - 1)) > maxBump) return false;
    }
    return true;
}

// The line and both sides of it as far as the driver runs wide of it.
bool Drivable(const MapTerrain& t, eng::Vector2 a, eng::Vector2 b, const Footing& f, bool mud = false) {
    const float bump = mud ? f.mudMaxBump : f.maxBump;
    const eng::Vector2 d = b - a;
    if (glm::length(d) < 1e-3f || f.reach <= 0.0f) return DrivableLine(t, a, b, f.maxGrade, bump);
    const eng::Vector2 side = eng::Vector2(d.y, -d.x) / glm::length(d) * f.reach;
    return DrivableLine(t, a, b, f.maxGrade, bump) && DrivableLine(t, a + side, b + side, f.maxGrade, bump) &&
           DrivableLine(t, a - side, b - side, f.maxGrade, bump);
}

// Whether the straight line between two points stays on the road, checked every 2 m.
bool OnRoad(const MapTerrain& t, eng::Vector2 a, eng::Vector2 b) {
    const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 2.0f));
    for (int i = 0; i <= steps; ++i) {
        const eng::Vector2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        if (t.RoadDistanceAt(p.x, p.y) > kRoadLineReach) return false;
    }
    return true;
}

// Points every `spacing` metres along a polyline from its first point.
std::vector<eng::Vector2> Resample(const std::vector<eng::Vector2>& line, float spacing) {
    std::vector<eng::Vector2> out;
    if (line.empty()) return out;
    float carried = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) {
        const eng::Vector2 a = line[i - 1], b = line[i];
        const float len = glm::length(b - a);
        float at = spacing - carried;
        while (at <= len) {
            out.push_back(a + (b - a) * (at / len));
            at += spacing;
        }
        carried = len - (at - spacing);
    }
    return out;
}

// Keeps each checkpoint in sight of the one before by adding one halfway along the way where not.
std::vector<eng::Vector2> WithSight(const MapTerrain& t, eng::Vector2 start, std::vector<eng::Vector2> points) {
    std::vector<eng::Vector2> out;
    eng::Vector2 before = start;
    for (const eng::Vector2& p : points) {
        for (int tries = 0; tries < 4 && !InSight(t, Ground(t, before.x, before.y), Ground(t, p.x, p.y)); ++tries) {
            const eng::Vector2 mid = (before + p) * 0.5f;
            if (!InSight(t, Ground(t, before.x, before.y), Ground(t, mid.x, mid.y))) break;
            out.push_back(mid);
            before = mid;
        }
        out.push_back(p);
        before = p;
    }
    return out;
}

TrailCourse RoadCourse(const MapTerrain& t) {
    const eng::Vector3 s = t.starts.empty() ? Ground(t, t.size / 2, t.size / 2) : t.starts.front().position;
    // The road passing nearest the start, driven from there the longer way along it.
    size_t bestRoad = 0, bestIndex = 0;
    float best = 1e30f;
    for (size_t r = 0; r < t.roads.size(); ++r)
        for (size_t i = 0; i < t.roads[r].size(); ++i) {
            const float d = glm::length(t.roads[r][i] - eng::Vector2(s.x, s.z));
            if (d < best) best = d, bestRoad = r, bestIndex = i;
        }
    std::vector<eng::Vector2> forward, backward;
    if (!t.roads.empty()) {
        const auto& road = t.roads[bestRoad];
        forward.assign(road.begin() + static_cast<long>(bestIndex), road.end());
        backward.assign(road.begin(), road.begin() + static_cast<long>(bestIndex) + 1);
        std::reverse(backward.begin(), backward.end());
    }
    auto length = [](const std::vector<eng::Vector2>& l) {
        float sum = 0.0f;
        for (size_t i = 1; i < l.size(); ++i) sum += glm::length(l[i] - l[i - 1]);
        return sum;
    };
    const std::vector<eng::Vector2>& way = length(forward) >= length(backward) ? forward : backward;
    // Along the road every 5 m, a checkpoint at the farthest point within the spacing that the one
    // before sees over a straight line on the road: crests and bends bring them closer together.
    const std::vector<eng::Vector2> dense = Resample(way, 5.0f);
    const eng::Vector2 start2 = way.empty() ? eng::Vector2(s.x, s.z) : way.front();
    std::vector<eng::Vector2> points;
    eng::Vector2 before = start2;
    size_t next = 0;
    while (next < dense.size() && points.size() < 12) {
        size_t pick = next;
        for (size_t k = next; k < dense.size() && glm::length(dense[k] - before) <= kRoadSpacing; ++k)
            if (InSight(t, Ground(t, before.x, before.y), Ground(t, dense[k].x, dense[k].y)) && OnRoad(t, before, dense[k]))
                pick = k;
        points.push_back(dense[pick]);
        before = dense[pick];
        next = pick + 4;
    }
    TrailCourse c;
    c.file = "trail_road.json";
    c.start = Ground(t, start2.x, start2.y) + eng::Vector3(0, 1, 0);
    for (const eng::Vector2& p : points) c.checkpoints.push_back(Ground(t, p.x, p.y));
    if (!c.checkpoints.empty()) c.startYaw = Yaw(c.start, c.checkpoints.front());
    return c;
}

// climbCap: the most a step's climb counts for against keeping on the way it was going.
TrailCourse OffRoadCourseThrough(const MapTerrain& t, const eng::Vector3& s, const MudPatch* mud, float climbCap,
                                  const Footing& footing) {
    TrailCourse c;
    c.file = "trail_offroad.json";
    const eng::Vector2 centre(mud->x, mud->z);
    // The approach: from the side of the patch facing the start, far enough to gather speed.
    eng::Vector2 towardStart = eng::Vector2(s.x, s.z) - centre;
    towardStart = glm::length(towardStart) > 1.0f ? glm::normalize(towardStart) : eng::Vector2(0, -1);
    // Mud takes the grip a lump leaves a wheel: across the patch, out the far side, the ground must
    // be smoother still than on the hillside.
    auto across = [&](eng::Vector2 from) { return centre + glm::normalize(centre - from) * (mud->radius + 20.0f); };
    eng::Vector2 startAt = centre + towardStart * (mud->radius + 60.0f);
    for (int turn = 0; turn < 16 && !Drivable(t, startAt, across(startAt), footing, true); ++turn) {
        const float a = static_cast<float>(turn + 1) * kPi / 8.0f;
        const eng::Vector2 dir(towardStart.x * std::cos(a) - towardStart.y * std::sin(a),
                               towardStart.x * std::sin(a) + towardStart.y * std::cos(a));
        startAt = centre + dir * (mud->radius + 60.0f);
    }
    if (!Drivable(t, startAt, across(startAt), footing, true)) return c;
    eng::Vector2 heading = glm::normalize(centre - startAt);
    std::vector<eng::Vector2> points{centre - heading * (mud->radius * 0.6f), across(startAt)};
    // Then uphill: of the drivable steps ahead, the one that climbs most.
    eng::Vector2 at = points.back();
    // Eleven checkpoints, or more where the hill is gentle and takes longer to climb.
    auto climbed = [&] { return t.HeightAt(points.back().x, points.back().y) - t.HeightAt(points.front().x, points.front().y); };
    while (points.size() < 11 || (points.size() < 16 && climbed() < kTrailMinClimb + 2.0f)) {
        float bestScore = -1e30f;
        eng::Vector2 bestNext{0.0f}, bestDir{0.0f};
        for (int k = 0; k < 72; ++k) {
            const float a = static_cast<float>(k % 24) * kPi / 12.0f;
            const eng::Vector2 dir(std::sin(a), std::cos(a));
            if (glm::dot(dir, heading) < -0.5f) continue;
            const eng::Vector2 next = at + dir * (kOffRoadStep * (k < 24 ? 1.0f : k < 48 ? 0.6f : 0.4f));
            if (!Drivable(t, at, next, footing)) continue;
            bool revisits = false;
            for (const eng::Vector2& p : points) revisits |= glm::length(p - next) < kOffRoadStep * 0.35f;
            if (revisits) continue;
            if (!InSight(t, Ground(t, at.x, at.y), Ground(t, next.x, next.y))) continue;
            const float climb = t.HeightAt(next.x, next.y) - t.HeightAt(at.x, at.y);
            const float score = std::min(climb, climbCap) + 2.0f * glm::dot(dir, heading) + (t.RoadDistanceAt(next.x, next.y) > 20.0f ? 3.0f : 0.0f);
            if (score > bestScore) bestScore = score, bestNext = next, bestDir = dir;
        }
        if (bestScore <= -1e29f) break;
        points.push_back(bestNext);
        heading = bestDir;
        at = bestNext;
    }
    points = WithSight(t, startAt, points);
    c.start = Ground(t, startAt.x, startAt.y) + eng::Vector3(0, 1, 0);
    for (const eng::Vector2& p : points) c.checkpoints.push_back(Ground(t, p.x, p.y));
    if (!c.checkpoints.empty()) c.startYaw = Yaw(c.start, c.checkpoints.front());
    return c;
}

// Through the nearest mud patch on dry, drivable ground whose course comes out long enough and
// climbs.
TrailCourse OffRoadCourse(const MapTerrain& t) {
    const eng::Vector3 s = t.starts.empty() ? Ground(t, t.size / 2, t.size / 2) : t.starts.front().position;
    std::vector<const MudPatch*> patches;
    for (const MudPatch& m : t.mud)
        if (InsideMap(t, m.x, m.z) && !InWater(t, m.x, m.z) && t.SlopeAt(m.x, m.z) <= kTrailMaxSlope) patches.push_back(&m);
    auto distance = [&](const MudPatch* m) { return glm::length(eng::Vector2(m->x, m->z) - eng::Vector2(s.x, s.z)); };
    std::stable_sort(patches.begin(), patches.end(), [&](auto* a, auto* b) { return distance(a) < distance(b); });
    TrailCourse longest;
    longest.file = "trail_offroad.json";
    // Climbable ground first, through any patch; steeper ground only where there is none.
    for (const Footing* footing : {&kClimbable, &kSteep})
    for (const MudPatch* m : patches)
        for (float climbCap : {8.0f, 4.0f, 2.0f}) {
            TrailCourse c = OffRoadCourseThrough(t, s, m, climbCap, *footing);
            const bool climbs = !c.checkpoints.empty() && c.checkpoints.back().y - c.checkpoints.front().y >= kTrailMinClimb;
            if (climbs && c.checkpoints.size() >= static_cast<size_t>(kTrailMinCheckpoints)) return c;
            if (c.checkpoints.size() > longest.checkpoints.size()) longest = c;
        }
    return longest;
}

void Append(std::string& out, const eng::Vector3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.2f, %.2f, %.2f]", p.x, p.y, p.z);
    out += text;
}
}  // namespace

bool InSight(const MapTerrain& t, const eng::Vector3& from, const eng::Vector3& to) {
    const eng::Vector3 eye = from + eng::Vector3(0, kEye, 0);
    const eng::Vector3 sign = to + eng::Vector3(0, kTarget, 0);
    const float length = glm::length(eng::Vector2(sign.x - eye.x, sign.z - eye.z));
    const int steps = std::max(1, static_cast<int>(length / 2.0f));
    for (int i = 1; i < steps; ++i) {
        const eng::Vector3 p = eye + (sign - eye) * (static_cast<float>(i) / static_cast<float>(steps));
        if (t.HeightAt(p.x, p.z) > p.y) return false;
    }
    return true;
}

std::vector<TrailCourse> PlanTrails(const MapTerrain& terrain) { return {RoadCourse(terrain), OffRoadCourse(terrain)}; }

std::string TrailCourseJson(const TrailCourse& course) {
    std::string out = "{\n \"name\": \"TrailCourse\",\n \"children\": [\n  {\"name\": \"Start\", \"position\": ";
    Append(out, course.start);
    char yaw[48];
    std::snprintf(yaw, sizeof yaw, ", \"rotation\": [0, %.2f, 0]}", course.startYaw);
    out += yaw;
    for (size_t i = 0; i < course.checkpoints.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Checkpoint%02zu", i + 1);
        out += std::string(",\n  {\"name\": \"") + name + "\", \"position\": ";
        Append(out, course.checkpoints[i]);
        // The trail mode puts its checkpoint template on each of these places.
        out += "}";
    }
    out += "\n ]\n}\n";
    return out;
}

}  // namespace contentgen
