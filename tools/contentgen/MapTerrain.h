#pragma once
// The ground of the two map scenes, computed from a seed: heights by noise, erosion by water and by
// slipping, then the features each map is made around (a river valley; a quarry pit and mud
// flats), the roads carved in and the distances that the surface and scenery rules read.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace contentgen {

enum class MapKind { ForestValley, QuarryHills };

// The deepest water over any road: where a road meets water it runs on a ford this shallow. The map
// scenes' water puts a vehicle back on its spawn point from 0.3 m under the surface down, so a ford
// is never water that does.
constexpr float kFordDepth = 0.2f;

// A flat water surface over a rectangle of the map (world metres).
struct WaterBody {
    float minX, minZ, maxX, maxZ, level;
};

struct MudPatch {
    float x, z, radius;
};

// A smooth way cut and filled up a hillside, rising along +z from its foot (x, z).
struct Ramp {
    float x, z, length, halfWidth;
};

struct StartPoint {
    std::string name;
    eng::Vector3 position;
    float yaw;  // degrees about y, 0 looking along +z
};

struct MapTerrain {
    MapKind kind = MapKind::ForestValley;
    uint32_t seed = 0;
    int samples = 0;             // per side
    float size = 2048.0f;        // metres per side
    float heightScale = 512.0f;  // metres of the largest stored height
    std::vector<float> height;   // metres, samples², row z (z = row × cell), column x
    std::vector<float> roadDistance;   // metres to the nearest road centre, capped
    std::vector<float> waterDistance;  // metres to the nearest water edge, capped
    std::vector<std::vector<eng::Vector2>> roads;  // centre lines, world x/z, a point every cell or so
    std::vector<WaterBody> water;
    std::vector<MudPatch> mud;
    std::vector<StartPoint> starts;
    // Where the scenery that moves stands: "Crane" (the quarry's), "WindTurbine".
    std::vector<StartPoint> landmarks;
    // Ground cut steeper than any slope is allowed to weather to (the quarry's benches).
    std::vector<MudPatch> cuts;
    // The levelled ground an online session's players start on, kept clear of scenery, and their
    // points on it (none before the ground is levelled).
    MudPatch sessionGround{0.0f, 0.0f, 0.0f};
    std::vector<StartPoint> sessionSpawns;
    // Ways up the hillsides for the vehicles, kept clear of trees and rocks.
    std::vector<Ramp> ramps;

    float cell() const { return size / static_cast<float>(samples - 1); }
    float At(int x, int z) const;
    // Bilinear, clamped to the map.
    float HeightAt(float worldX, float worldZ) const;
    // Degrees from level, from the central differences around the point.
    float SlopeAt(float worldX, float worldZ) const;
    float RoadDistanceAt(float worldX, float worldZ) const;
    float WaterDistanceAt(float worldX, float worldZ) const;
    bool InMud(float worldX, float worldZ) const;
    // Whether the point lies on a ramp or within `margin` metres of its level width.
    bool OnRamp(float worldX, float worldZ, float margin) const;
    // The heights as stored: 0..65535 for 0..heightScale.
    std::vector<uint16_t> Quantised() const;
};

// Levels the ground within flatRadius of a point to a height, blending back into the slope by reach.
void LevelGround(MapTerrain& t, eng::Vector2 at, float flatRadius, float reach, float level);
// Whether a point lies on the session's levelled ground, where no scenery stands.
inline bool OnSessionGround(const MapTerrain& t, float x, float z) {
    return std::hypot(x - t.sessionGround.x, z - t.sessionGround.z) < t.sessionGround.radius;
}

// The whole map at 2049 samples; fewer give the same map coarser (tests use that).
MapTerrain BuildTerrain(MapKind kind, uint32_t seed, int samples = 2049);

}  // namespace contentgen
