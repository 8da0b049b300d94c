/*
 * Keeps two grids over the map, one of splat pixels and one of whole metres of road, and answers
 * which surface lies at a point. ReadSplat reduces the splat map to one surface per pixel,
 * MarkRoad sets metres in the road grid, and At asks the road grid first. The two can be filled in
 * either order; a side of 0 means that grid has not been made.
 */
#include "world/ground/GroundSurfaces.h"

#include <array>
#include <cmath>

namespace offroad {

namespace {

// Index of a coordinate in cells of that size, or -1 outside 0..side.
int CellOf(float coordinate, float cell, int side) {
    const float f = std::floor(coordinate / cell);
    // The negated test also turns NaN into -1. The range is checked before the cast, as converting
    // a float too large for an int is undefined. With cells of 2 and side 4, 7.9 gives 3 and 8.0
    // gives -1.
    if (!(f >= 0.0f) || f >= static_cast<float>(side)) return -1;
    return static_cast<int>(f);
}

}  // namespace

void GroundSurfaces::ReadSplat(const eng::Image& splat, float mapSize) {
    const int side = splat.width();
    if (side <= 0 || splat.height() != 2 * side || !(mapSize > 0.0f)) return;
    using S = eng::GroundSurface;
    splatSide = side;
    splatCell = mapSize / static_cast<float>(side);
    splatSurface.assign(static_cast<size_t>(side) * side, static_cast<uint8_t>(S::Grass));
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const eng::ColorBytes a = splat.GetPixel(x, z), b = splat.GetPixel(x, side + z);
            const std::array<std::pair<int, S>, 6> weights = {
                {{a.r, S::Grass}, {a.g, S::Dirt}, {a.b, S::Rock}, {a.a, S::Mud}, {b.r, S::Sand}, {b.g, S::Gravel}}};
            // Only a strictly greater weight takes over, so a tie goes to the earlier entry, and a
            // pixel with no weight at all is grass.
            auto best = weights[0];
            for (const auto& w : weights)
                if (w.first > best.first) best = w;
            splatSurface[static_cast<size_t>(z) * side + x] = static_cast<uint8_t>(best.second);
        }
}

void GroundSurfaces::MarkRoad(const std::vector<eng::Vector3>& points, int across, float mapSize) {
    if (!(mapSize >= 1.0f) || mapSize > 65536.0f || across < 1) return;
    const int side = static_cast<int>(std::ceil(mapSize));
    // Strips marked one after another add up while the rounded side stays the same; another side
    // clears the roads marked before.
    if (roadSide != side) {
        road.assign(static_cast<size_t>(side) * side, false);
        roadSide = side;
    }
    auto mark = [&](const eng::Vector3& p) {
        const int x = CellOf(p.x, 1.0f, side), z = CellOf(p.z, 1.0f, side);
        if (x >= 0 && z >= 0) road[static_cast<size_t>(z) * side + x] = true;
    };
    for (const eng::Vector3& p : points) mark(p);
    // The division drops an incomplete last row from the quads, though its points are already
    // marked.
    const size_t a = static_cast<size_t>(across), rows = points.size() / a;
    // Each quad between two rows and two columns, sampled finer than a metre whatever its size up
    // to a few metres a side.
    constexpr int kSteps = 4;
    for (size_t r = 0; r + 1 < rows; ++r)
        for (size_t c = 0; c + 1 < a; ++c) {
            const eng::Vector3 &p00 = points[r * a + c], &p01 = points[r * a + c + 1];
            const eng::Vector3 &p10 = points[(r + 1) * a + c], &p11 = points[(r + 1) * a + c + 1];
            for (int i = 0; i <= kSteps; ++i)
                for (int j = 0; j <= kSteps; ++j) {
                    const float u = static_cast<float>(i) / kSteps, v = static_cast<float>(j) / kSteps;
                    // Blends the four corners at 5 by 5 points, so a quad 3 m wide is sampled
                    // every 0.75 m. Samples off the map are dropped by mark.
                    mark((p00 * (1.0f - u) + p01 * u) * (1.0f - v) + (p10 * (1.0f - u) + p11 * u) * v);
                }
        }
}

std::optional<eng::GroundSurface> GroundSurfaces::At(float x, float z) const {
    if (roadSide > 0) {
        const int cx = CellOf(x, 1.0f, roadSide), cz = CellOf(z, 1.0f, roadSide);
        if (cx >= 0 && cz >= 0 && road[static_cast<size_t>(cz) * roadSide + cx]) return eng::GroundSurface::Road;
    }
    if (splatSide > 0) {
        const int cx = CellOf(x, splatCell, splatSide), cz = CellOf(z, splatCell, splatSide);
        if (cx >= 0 && cz >= 0) return static_cast<eng::GroundSurface>(splatSurface[static_cast<size_t>(cz) * splatSide + cx]);
    }
    return std::nullopt;
}

}  // namespace offroad
