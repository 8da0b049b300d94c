#include "tools/contentgen/SpawnPoints.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/TaskPlaces.h"

namespace contentgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSearchReach = 300.0f;  // metres from the free-roam start
constexpr float kSearchStep = 8.0f;
// The rows' corners stand 17 m from the pad's centre: a truck's length more is flat, and the
// ground blends back into the slope beyond.
constexpr float kPadFlat = 22.0f;
constexpr float kPadBlend = 12.0f;
constexpr float kRoadMargin = 8.0f;    // metres from a road's centre to the pad's blend
constexpr float kStartMargin = 60.0f;  // from every start point, on a pad of its own
constexpr float kLandmarkMargin = 50.0f;
constexpr float kDryMargin = 25.0f;
constexpr float kEdgeMargin = 60.0f;
constexpr float kWheelbase = 4.5f;
constexpr float kOpenGroundTilt = 6.0f;

float WrapDegrees(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a <= -180.0f) a += 360.0f;
    return a;
}

bool Dry(const MapTerrain& t, float x, float z) {
    return x > kEdgeMargin && z > kEdgeMargin && x < t.size - kEdgeMargin && z < t.size - kEdgeMargin &&
           t.WaterDistanceAt(x, z) >= kDryMargin && !t.InMud(x, z);
}

std::vector<StartPoint> Rows(const MapTerrain& t, float cx, float cz, float yaw) {
    const float r = yaw * kPi / 180.0f;
    const eng::Vector2 ahead(std::sin(r), std::cos(r)), side(std::cos(r), -std::sin(r));
    std::vector<StartPoint> out;
    for (int k = 0; k < kSessionSpawnCount / 2; ++k) {
        const float across = (static_cast<float>(k) - 1.5f) * kSpawnSideStep;
        for (int row = 0; row < 2; ++row) {
            const float along = (row == 0 ? -0.5f : 0.5f) * kSpawnRowGap;
            const float x = cx + ahead.x * along + side.x * across, z = cz + ahead.y * along + side.y * across;
            out.push_back({"Spawn" + std::to_string(out.size() + 1), eng::Vector3(x, t.HeightAt(x, z) + 1.0f, z),
                           WrapDegrees(row == 0 ? yaw : yaw + 180.0f)});
        }
    }
    return out;
}

// How far the ground under the pad rises and falls (what levelling it cuts and fills), or a
// negative number where the pad may not go.
float PadRelief(const MapTerrain& t, float cx, float cz) {
    for (const StartPoint& s : t.starts)
        if (std::hypot(s.position.x - cx, s.position.z - cz) < kStartMargin) return -1.0f;
    for (const StartPoint& l : t.landmarks)
        if (std::hypot(l.position.x - cx, l.position.z - cz) < kLandmarkMargin) return -1.0f;
    if (t.RoadDistanceAt(cx, cz) < kPadFlat + kPadBlend + kRoadMargin) return -1.0f;
    float low = 1e9f, high = -1e9f;
    for (float dz = -kPadFlat; dz <= kPadFlat; dz += 4.0f)
        for (float dx = -kPadFlat; dx <= kPadFlat; dx += 4.0f) {
            if (std::hypot(dx, dz) > kPadFlat) continue;
            const float x = cx + dx, z = cz + dz;
            if (!Dry(t, x, z)) return -1.0f;
            low = std::min(low, t.HeightAt(x, z)), high = std::max(high, t.HeightAt(x, z));
        }
    return high - low;
}

}  // namespace

float GradeAcross(const MapTerrain& t, float x, float z) {
    float steepest = 0.0f;
    for (float r = 1.5f; r <= kWheelbase + 1e-3f; r += 1.5f)
        for (int k = 0; k < 8; ++k) {
            const float a = static_cast<float>(k) * kPi / 8.0f, dx = r * std::cos(a), dz = r * std::sin(a);
            steepest = std::max(steepest, std::abs(t.HeightAt(x + dx, z + dz) - t.HeightAt(x - dx, z - dz)) / (2 * r));
        }
    return std::atan(steepest) * 180.0f / kPi;
}

void LevelSessionGround(MapTerrain& t) {
    const eng::Vector3 start = t.starts.empty() ? eng::Vector3(t.size * 0.5f, 0.0f, t.size * 0.5f) : t.starts.front().position;
    float bestScore = 1e9f, bestX = 0.0f, bestZ = 0.0f;
    for (float dz = -kSearchReach; dz <= kSearchReach; dz += kSearchStep)
        for (float dx = -kSearchReach; dx <= kSearchReach; dx += kSearchStep) {
            const float distance = std::hypot(dx, dz);
            // A metre less to cut and fill is worth 100 m farther from the start.
            if (distance > kSearchReach || distance / 100.0f >= bestScore) continue;
            const float relief = PadRelief(t, start.x + dx, start.z + dz);
            if (relief < 0.0f) continue;
            const float score = relief + distance / 100.0f;
            if (score < bestScore) bestScore = score, bestX = start.x + dx, bestZ = start.z + dz;
        }
    if (bestScore >= 1e9f) return;
    // The rows look along the slope's contour, so no player faces a bank cut into the hillside.
    const float gx = t.HeightAt(bestX + 8.0f, bestZ) - t.HeightAt(bestX - 8.0f, bestZ);
    const float gz = t.HeightAt(bestX, bestZ + 8.0f) - t.HeightAt(bestX, bestZ - 8.0f);
    const float yaw = std::round(std::atan2(-gz, gx) * 180.0f / kPi);
    float low = 1e9f, high = -1e9f;
    for (float dz = -kPadFlat; dz <= kPadFlat; dz += 2.0f)
        for (float dx = -kPadFlat; dx <= kPadFlat; dx += 2.0f)
            if (std::hypot(dx, dz) <= kPadFlat)
                low = std::min(low, t.HeightAt(bestX + dx, bestZ + dz)), high = std::max(high, t.HeightAt(bestX + dx, bestZ + dz));
    LevelGround(t, eng::Vector2(bestX, bestZ), kPadFlat, kPadFlat + kPadBlend, (low + high) * 0.5f);
    t.sessionGround = {bestX, bestZ, kPadFlat + kPadBlend};
    t.sessionSpawns = Rows(t, bestX, bestZ, yaw);
}

std::vector<StartPoint> PlaceSessionSpawns(const MapTerrain& t, const std::vector<SceneryLayer>& scenery) {
    const std::vector<StartPoint>& spawns = t.sessionSpawns;
    for (const StartPoint& s : spawns) {
        const float x = s.position.x, z = s.position.z;
        if (!Dry(t, x, z) || GradeAcross(t, x, z) > kSpawnMaxTilt || !LevelAround(t, x, z) || !ClearOfScenery(scenery, x, z))
            return {};
    }
    // What each pair looks across: open, drivable ground.
    for (size_t i = 0; i + 1 < spawns.size(); i += 2)
        for (float f : {0.25f, 0.5f, 0.75f}) {
            const eng::Vector3 p = spawns[i].position + (spawns[i + 1].position - spawns[i].position) * f;
            if (!Dry(t, p.x, p.z) || t.SlopeAt(p.x, p.z) > kOpenGroundTilt || !ClearOfScenery(scenery, p.x, p.z)) return {};
        }
    return spawns;
}

std::string SessionSpawnsJson(const std::vector<StartPoint>& spawns) {
    std::string out = "{\n \"name\": \"MultiplayerSpawnPoints\",\n \"children\": [\n";
    if (!spawns.empty()) out += "  ";
    AppendPoses(out, spawns, ",\n  ", PoseTurn::SceneRotation);
    out += "\n ]\n}\n";
    return out;
}

}  // namespace contentgen
