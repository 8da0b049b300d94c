#include "world/ground/GroundDetail.h"

#include <algorithm>
#include <cmath>

namespace offroad::ground_detail {

namespace {
constexpr int kHalf = kTilesPerSide * kTileSize / 2;  // 160

// A quad between two columns of a strip, once each way round so that it shows from both sides.
void BothSides(Strips& s, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    s.indices.insert(s.indices.end(), {a, b, c, c, b, d, a, c, b, c, d, b});
}

// A strip along one edge: metre t of it at origin + along × t; fine and coarse are the steps the
// edge is drawn at on either side (the same along the outer edge).
void EdgeStrip(Strips& s, const std::function<float(int, int)>& height, int ox, int oz, int ax, int az, int fine, int coarse) {
    auto sample = [&](int t) { return height(ox + ax * t, oz + az * t); };
    for (int t = 0; t <= kTileSize; t += fine) {
        const float f = sample(t), g = EdgeHeight(sample, t, coarse);
        const float x = static_cast<float>(ox + ax * t), z = static_cast<float>(oz + az * t);
        const uint32_t k = static_cast<uint32_t>(s.vertices.size());
        s.vertices.emplace_back(x, std::max(f, g), z);
        s.vertices.emplace_back(x, std::min(f, g) - kSkirtDrop, z);
        if (t > 0) BothSides(s, k - 2, k, k - 1, k + 1);
    }
}
}  // namespace

int LevelAt(float distance) {
    if (distance < 48.0f) return 0;
    if (distance < 100.0f) return 1;
    return 2;
}

int LevelAt(float distance, int current) {
    const int level = LevelAt(distance);
    // Nearer tiles are finer: going coarser wants the distance past the threshold, going finer
    // wants it short of it.
    if (level > current) return std::max(current, LevelAt(distance - kHysteresis));
    if (level < current) return std::min(current, LevelAt(distance + kHysteresis));
    return level;
}

float DistanceToSquare(eng::Vector2 point, eng::Vector2 corner, float side) {
    const float dx = std::max({corner.x - point.x, 0.0f, point.x - corner.x - side});
    const float dz = std::max({corner.y - point.y, 0.0f, point.y - corner.y - side});
    return std::hypot(dx, dz);
}

float EdgeHeight(const std::function<float(int)>& sample, int t, int step) {
    const int t0 = t / step * step;
    if (t0 == t) return sample(t);
    const float f = static_cast<float>(t - t0) / static_cast<float>(step);
    return sample(t0) + (sample(t0 + step) - sample(t0)) * f;
}

Strips Skirts(const Levels& levels, const std::function<float(int, int)>& height) {
    Strips s;
    const int last = kTilesPerSide - 1;
    for (int i = 0; i < kTilesPerSide; ++i)
        for (int j = 0; j < kTilesPerSide; ++j) {
            const int x0 = i * kTileSize - kHalf, z0 = j * kTileSize - kHalf;
            const int own = StepOf(levels[i][j]);
            // The edge towards +x and the one towards +z, each shared with the next tile.
            if (i < last && levels[i + 1][j] != levels[i][j]) {
                const int other = StepOf(levels[i + 1][j]);
                EdgeStrip(s, height, x0 + kTileSize, z0, 0, 1, std::min(own, other), std::max(own, other));
            }
            if (j < last && levels[i][j + 1] != levels[i][j]) {
                const int other = StepOf(levels[i][j + 1]);
                EdgeStrip(s, height, x0, z0 + kTileSize, 1, 0, std::min(own, other), std::max(own, other));
            }
            if (i == 0) EdgeStrip(s, height, x0, z0, 0, 1, own, own);
            if (i == last) EdgeStrip(s, height, x0 + kTileSize, z0, 0, 1, own, own);
            if (j == 0) EdgeStrip(s, height, x0, z0, 1, 0, own, own);
            if (j == last) EdgeStrip(s, height, x0, z0 + kTileSize, 1, 0, own, own);
        }
    return s;
}

float OuterEdgeHeight(const Levels& levels, const std::function<float(int, int)>& height, int x, int z) {
    auto tileOf = [](int v) { return std::clamp((v + kHalf) / kTileSize, 0, kTilesPerSide - 1); };
    const int i = tileOf(x), j = tileOf(z);
    const int step = StepOf(levels[i][j]);
    // Along the edge the point lies on: x runs along the south and north edges, z along the others.
    if (std::abs(z) == kHalf) {
        const int x0 = i * kTileSize - kHalf;
        return EdgeHeight([&](int t) { return height(x0 + t, z); }, x - x0, step);
    }
    const int z0 = j * kTileSize - kHalf;
    return EdgeHeight([&](int t) { return height(x, z0 + t); }, z - z0, step);
}

}  // namespace offroad::ground_detail
