// Every task place of each map can be driven to from the map's start by the starter vehicle: along
// the roads, or over ground no steeper than it climbs and out of the water; the rescue sites' target
// points too, and each stranded vehicle's point lies within the winch's reach of such ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/TaskPlaces.h"

namespace {

constexpr float kMaxClimb = 22.0f;    // degrees the starter vehicle drives up
constexpr float kCell = 2.0f;         // metres between the checked points
constexpr float kRoadHalfWidth = 3.0f;
constexpr float kWinchReach = 30.0f;  // metres of the standard winch's cable

// The points of a map the starter vehicle reaches from one point, on a grid of kCell.
class Reach {
public:
    Reach(const contentgen::MapTerrain& t, const eng::Vector3& from) : t(t), side(static_cast<int>(t.size / kCell) + 1) {
        reached.assign(static_cast<size_t>(side) * side, false);
        const float rise = std::tan(kMaxClimb * 3.14159265f / 180.0f);
        std::deque<std::pair<int, int>> open;
        const auto [sx, sz] = CellOf(from.x, from.z);
        reached[Index(sx, sz)] = true;
        open.emplace_back(sx, sz);
        while (!open.empty()) {
            const auto [x, z] = open.front();
            open.pop_front();
            const float h = Height(x, z);
            const bool road = OnRoad(x, z);
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, nz = z + dz;
                    if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= side || nz >= side || reached[Index(nx, nz)]) continue;
                    const bool nextRoad = OnRoad(nx, nz);
                    if (!(road && nextRoad)) {
                        // Off the road: no water, and neither the step nor the ground across it too steep.
                        if (!nextRoad && (UnderWater(nx, nz) || t.SlopeAt(nx * kCell, nz * kCell) > kMaxClimb)) continue;
                        const float step = kCell * std::hypot(static_cast<float>(dx), static_cast<float>(dz));
                        if (std::abs(Height(nx, nz) - h) > step * rise) continue;
                    }
                    reached[Index(nx, nz)] = true;
                    open.emplace_back(nx, nz);
                }
        }
    }

    bool Reached(const eng::Vector3& p) const {
        const auto [x, z] = CellOf(p.x, p.z);
        return reached[Index(x, z)];
    }
    // The nearest reached point's distance, up to `within` metres; a larger number when none is.
    float NearestReached(const eng::Vector3& p, float within) const {
        const auto [x, z] = CellOf(p.x, p.z);
        const int r = static_cast<int>(within / kCell) + 1;
        float best = within + 1.0f;
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx) {
                const int nx = x + dx, nz = z + dz;
                if (nx < 0 || nz < 0 || nx >= side || nz >= side || !reached[Index(nx, nz)]) continue;
                best = std::min(best, kCell * std::hypot(static_cast<float>(dx), static_cast<float>(dz)));
            }
        return best;
    }

private:
    std::pair<int, int> CellOf(float x, float z) const {
        auto at = [&](float v) { return std::clamp(static_cast<int>(std::lround(v / kCell)), 0, side - 1); };
        return {at(x), at(z)};
    }
    size_t Index(int x, int z) const { return static_cast<size_t>(z) * side + x; }
    float Height(int x, int z) const { return t.HeightAt(x * kCell, z * kCell); }
    bool OnRoad(int x, int z) const { return t.RoadDistanceAt(x * kCell, z * kCell) <= kRoadHalfWidth; }
    bool UnderWater(int x, int z) const {
        const float wx = x * kCell, wz = z * kCell;
        for (const contentgen::WaterBody& w : t.water)
            if (wx >= w.minX && wx <= w.maxX && wz >= w.minZ && wz <= w.maxZ && t.HeightAt(wx, wz) < w.level) return true;
        return false;
    }

    const contentgen::MapTerrain& t;
    int side;
    std::vector<bool> reached;
};

TEST(TaskPlacesReach, EveryTaskPlaceIsDrivenToFromTheMapsStart) {
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        SCOPED_TRACE(map.name);
        const contentgen::MapTerrain terrain = contentgen::BuildTerrain(map.kind, map.seed);
        const contentgen::TaskPlaceLayout layout = contentgen::PlaceTasks(terrain);
        ASSERT_FALSE(terrain.starts.empty());
        const Reach reach(terrain, terrain.starts.front().position);
        for (size_t i = 0; i < layout.places.size(); ++i) EXPECT_TRUE(reach.Reached(layout.places[i].position)) << "place " << i;
        for (size_t i = 0; i < layout.rescues.size(); ++i) {
            for (const eng::Vector3& p : layout.rescues[i].targetPoints) EXPECT_TRUE(reach.Reached(p)) << "rescue " << i;
            for (const eng::Vector3& p : layout.rescues[i].spawnPoints)
                EXPECT_LE(reach.NearestReached(p, kWinchReach), kWinchReach) << "rescue " << i << ": out of the winch's reach";
        }
    }
}

// The check itself, on ground made for it: a wall too steep to climb and a lake cut a place off,
// and a road over the wall reaches it again.
TEST(TaskPlacesReach, AWallOrALakeCutsAPlaceOffAndARoadOverItDoesNot) {
    contentgen::MapTerrain flat;
    flat.size = 128.0f;
    flat.samples = 129;
    flat.height.assign(static_cast<size_t>(flat.samples) * flat.samples, 10.0f);
    flat.roadDistance.assign(flat.height.size(), 500.0f);
    flat.waterDistance.assign(flat.height.size(), 500.0f);
    const eng::Vector3 start(10, 10, 64), place(110, 10, 64);
    EXPECT_TRUE(Reach(flat, start).Reached(place));

    contentgen::MapTerrain wall = flat;  // 8 m up across x = 60..62, the whole map long
    for (int z = 0; z < wall.samples; ++z)
        for (int x = 61; x < wall.samples; ++x) wall.height[static_cast<size_t>(z) * wall.samples + x] = 18.0f;
    EXPECT_FALSE(Reach(wall, start).Reached(place));
    contentgen::MapTerrain road = wall;
    for (int x = 0; x < road.samples; ++x) road.roadDistance[static_cast<size_t>(64) * road.samples + x] = 0.0f;
    EXPECT_TRUE(Reach(road, start).Reached(place));

    contentgen::MapTerrain lake = flat;
    lake.water.push_back({50.0f, 0.0f, 70.0f, 128.0f, 12.0f});
    EXPECT_FALSE(Reach(lake, start).Reached(place));
}

}  // namespace
