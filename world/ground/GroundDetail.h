#pragma once
// How finely the ground tiles are drawn: the tiles near the vehicle a vertex a metre, farther ones
// every 2 or 4 m. The collider and what lies on the ground read the full heights; only the drawing
// thins out.
//
// Where two tiles of different steps meet, the coarse edge runs straight between its vertices while
// the fine one follows every sample: the gap between them is closed by a thin vertical strip along
// the shared edge (a skirt), from the higher of the two edges to half a metre below the lower, drawn
// from both sides. Skirts were chosen over moving the fine tile's edge vertices onto the coarse
// line: every tile vertex stays an exact sample of the height map, a tile's mesh never depends on
// its neighbours' steps, and the strip also hides the pixel-wide sparkles that a T-junction leaves
// on a software rasteriser. The same strips run along the tiles' outer edge, where the far ground
// meets them.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace offroad::ground_detail {

constexpr int kTilesPerSide = 5;
constexpr int kTileSize = 64;
constexpr int kLevels = 3;  // steps of 1, 2 and 4 m
constexpr float kSkirtDrop = 0.5f;

constexpr int StepOf(int level) { return 1 << level; }
// The level of a tile whose nearest point lies that many metres (on the ground) from the vehicle.
int LevelAt(float distance);
// The same for a tile drawn at `current`: it changes only once the distance is kHysteresis past
// the threshold, so that a vehicle rocking on the spot does not redraw the tiles every step.
constexpr float kHysteresis = 2.0f;
int LevelAt(float distance, int current);
// Metres from a point to the nearest point of a square (0 inside it).
float DistanceToSquare(eng::Vector2 point, eng::Vector2 corner, float side);

// The height at metre t (0..64) of an edge drawn every step metres, from its samples at whole
// metres: straight between the samples at the multiples of step on either side.
float EdgeHeight(const std::function<float(int)>& sample, int t, int step);

// Levels of the 5 × 5 tiles, [i][j] with i along x.
using Levels = std::array<std::array<int, kTilesPerSide>, kTilesPerSide>;

struct Strips {
    std::vector<eng::Vector3> vertices;
    std::vector<uint32_t> indices;
};

// The skirts of the tiles around a centre: one between every two neighbours of different levels
// and one along every outer edge. height(x, z) is the stored height at whole metres x, z from the
// centre (−160..160); the strips lie in the same space.
Strips Skirts(const Levels& levels, const std::function<float(int, int)>& height);

// The height at a point of the tiles' outer edge (x or z = ±160 from the centre, whole metres) as
// the tile there draws it.
float OuterEdgeHeight(const Levels& levels, const std::function<float(int, int)>& height, int x, int z);

}  // namespace offroad::ground_detail
