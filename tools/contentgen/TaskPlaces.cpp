/*
 * Picks task places along a map's roads and rescue sites beside some of them, then writes both as
 * one JSON document. PlaceTasks seeds the list with the start, walks the road points through the
 * ground, tilt, scenery and spacing tests, and derives rescue sites from the finished list.
 * TaskPlacesJson only formats that layout, so the order of places and rescues decides the names in
 * the document. Selection is greedy: an accepted place blocks later points near it and is never
 * reconsidered.
 */
#include "tools/contentgen/TaskPlaces.h"

#include "tools/contentgen/MapScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace contentgen {

namespace {

constexpr float kMaxSlope = 10.0f;   // degrees
constexpr float kDryMargin = 25.0f;  // metres from any water's edge
// A vehicle started at a place may face any way: the ground a truck's length around it rises or
// falls no more than this, so no bank tips it, and no tree or rock stands on it.
constexpr float kLevelRadius = 4.5f;     // metres
constexpr float kLevelTilt = 10.0f;      // degrees
constexpr float kClearRadius = 8.0f;     // metres

bool Drivable(const MapTerrain& t, float x, float z) {
    const float margin = 40.0f;
    if (x < margin || z < margin || x > t.size - margin || z > t.size - margin) return false;
    return t.SlopeAt(x, z) <= kMaxSlope && t.WaterDistanceAt(x, z) >= kDryMargin && !t.InMud(x, z);
}

}  // namespace

// Samples 16 directions on rings 1.5 m apart and keeps the greatest height difference over
// distance, up or down. For radius 4.5 the rings are 1.5, 3 and 4.5 m; the small tolerance keeps
// rounding from dropping the last one.
float TiltAround(const MapTerrain& t, float x, float z, float radius) {
    const float h = t.HeightAt(x, z);
    float steepest = 0.0f;
    for (float r = 1.5f; r <= radius + 1e-3f; r += 1.5f)
        for (int k = 0; k < 16; ++k) {
            const float a = static_cast<float>(k) * 3.14159265f / 8.0f;
            steepest = std::max(steepest, std::abs(t.HeightAt(x + r * std::cos(a), z + r * std::sin(a)) - h) / r);
        }
    // A 0.5 m step found 3 m away gives atan(0.167), about 9.5 degrees, which LevelAround accepts;
    // the same step at 1.5 m gives about 18.4 and fails.
    return std::atan(steepest) * 180.0f / 3.14159265f;
}

bool LevelAround(const MapTerrain& t, float x, float z) { return TiltAround(t, x, z, kLevelRadius) <= kLevelTilt; }

// Instances are packed five floats apiece, with x at offset 0 and z at offset 2; an incomplete
// group at the end is ignored.
bool ClearOfScenery(const std::vector<SceneryLayer>& scenery, float x, float z) {
    for (const SceneryLayer& layer : scenery)
        for (size_t i = 0; i + 5 <= layer.instances.size(); i += 5)
            if (std::hypot(layer.instances[i] - x, layer.instances[i + 2] - z) < kClearRadius) return false;
    return true;
}

namespace {

eng::Vector3 OnGround(const MapTerrain& t, float x, float z) { return {x, t.HeightAt(x, z), z}; }

// Compares distance on the map plane only, so height never helps two places count as apart. A gap
// of exactly the spacing passes.
bool FarFromAll(const std::vector<eng::Vector3>& taken, const eng::Vector3& p, float spacing) {
    for (const auto& q : taken)
        if (glm::length(eng::Vector2(p.x - q.x, p.z - q.z)) < spacing) return false;
    return true;
}

void Position(std::string& out, const eng::Vector3& p) {
    out += "\"position\": [";
    AppendNumber(out, p.x), out += ", ", AppendNumber(out, p.y), out += ", ", AppendNumber(out, p.z);
    out += "]";
}

}  // namespace

TaskPlaceLayout PlaceTasks(const MapTerrain& t) {
    TaskPlaceLayout layout;
    std::vector<eng::Vector3> taken;
    const std::vector<SceneryLayer> scenery = PlaceScenery(t);
    const eng::Vector3 start = t.starts.empty() ? OnGround(t, t.size * 0.5f, t.size * 0.5f) : t.starts.front().position;
    // The start goes in without the tests below, so the layout always has at least one place.
    layout.places.push_back({"StartPoint", OnGround(t, start.x, start.z)});
    taken.push_back(start);
    // Along every road in turn, the first drivable point far enough from the places taken.
    for (const auto& road : t.roads)
        for (const eng::Vector2& p : road) {
            // A road point is two-dimensional: its y is the map's z.
            if (!Drivable(t, p.x, p.y) || !LevelAround(t, p.x, p.y) || !ClearOfScenery(scenery, p.x, p.y)) continue;
            const eng::Vector3 at = OnGround(t, p.x, p.y);
            if (!FarFromAll(taken, at, kTaskPlaceSpacing)) continue;
            layout.places.push_back({"", at});
            taken.push_back(at);
        }
    // Rescue sites: every third place, the stranded vehicle 18 m to the road's side, the target
    // 40 m along it.
    for (size_t i = 2; i < layout.places.size(); i += 3) {
        // Indices 2, 5, 8 and so on become sites, so the start at index 0 never does.
        const eng::Vector3 c = layout.places[i].position;
        RescueSite site;
        site.position = c;
        // Offsets run along the map's x and z axes, nearer ones first, and the list stops at two
        // points. If both +18 m points are drivable, the others are not used.
        for (float side : {18.0f, -18.0f, 26.0f, -26.0f}) {
            for (const eng::Vector2 d : {eng::Vector2(1, 0), eng::Vector2(0, 1)}) {
                const float x = c.x + d.x * side, z = c.z + d.y * side;
                if (site.spawnPoints.size() < 2 && Drivable(t, x, z)) site.spawnPoints.push_back(OnGround(t, x, z));
            }
        }
        for (float along : {40.0f, -40.0f, 55.0f, -55.0f})
            for (const eng::Vector2 d : {eng::Vector2(0, 1), eng::Vector2(1, 0)}) {
                const float x = c.x + d.x * along, z = c.z + d.y * along;
                if (site.targetPoints.size() < 2 && Drivable(t, x, z)) site.targetPoints.push_back(OnGround(t, x, z));
            }
        // A site lacking either kind of point is dropped, so there may be fewer rescues than every
        // third place.
        if (!site.spawnPoints.empty() && !site.targetPoints.empty()) layout.rescues.push_back(site);
    }
    return layout;
}

std::string TaskPlacesJson(const TaskPlaceLayout& layout) {
    std::string out = "{\n \"name\": \"TaskPlaces\",\n \"children\": [\n";
    for (size_t i = 0; i < layout.places.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Place%02zu", i);
        out += std::string(i ? ",\n" : "") + "  {\"name\": \"" + name + "\", ";
        Position(out, layout.places[i].position);
        out += ", \"components\": [{\"type\": \"TaskPlace\", \"fields\": {\"Tag\": \"" + layout.places[i].tag + "\"}}]}";
    }
    // The leading comma needs a place written before it, which PlaceTasks guarantees.
    out += ",\n  {\"name\": \"RescuePlaces\", \"children\": [\n";
    for (size_t i = 0; i < layout.rescues.size(); ++i) {
        const RescueSite& s = layout.rescues[i];
        const std::string name = "Rescue" + std::to_string(i);
        // The refs below are built from this path, so it must match the names written for the
        // root, the RescuePlaces node and the holders.
        const std::string path = "TaskPlaces/RescuePlaces/" + name;
        out += std::string(i ? ",\n" : "") + "   {\"name\": \"" + name + "\", ";
        Position(out, s.position);
        out += ", \"components\": [{\"type\": \"TaskRescuePlace\", \"fields\": {\"spawnPointsHolder\": {\"ref\": \"" + path +
               "/Spawns\"}, \"targetPointsHolder\": {\"ref\": \"" + path + "/Targets\"}}}], \"children\": [";
        auto holder = [&](const char* holderName, const std::vector<eng::Vector3>& points) {
            out += std::string("{\"name\": \"") + holderName + "\", \"children\": [";
            for (size_t k = 0; k < points.size(); ++k) {
                // Children are placed relative to the site.
                out += std::string(k ? ", " : "") + "{\"name\": \"Point" + std::to_string(k) + "\", ";
                // A site at x 100 with a point at x 118 writes 18.
                Position(out, points[k] - s.position);
                out += "}";
            }
            out += "]}";
        };
        holder("Spawns", s.spawnPoints);
        out += ", ";
        holder("Targets", s.targetPoints);
        out += "]}";
    }
    out += "\n  ]}\n ]\n}\n";
    return out;
}

}  // namespace contentgen
