#include "tools/contentgen/MapTerrain.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/MapNoise.h"
#include "tools/contentgen/SpawnPoints.h"

namespace contentgen {

namespace {

using eng::Vector2;

constexpr float kCapDistance = 60.0f;  // metres; distance fields stop counting here

struct Grid {
    int n;
    float cell;
    std::vector<float>& h;
    float& At(int x, int z) { return h[static_cast<size_t>(z) * n + x]; }
};

// Catmull-Rom through the control points (fractions of the map), a point about every metre.
std::vector<Vector2> Spline(const std::vector<Vector2>& control, float size) {
    std::vector<Vector2> out;
    for (size_t i = 0; i + 1 < control.size(); ++i) {
        const Vector2 p0 = control[i == 0 ? 0 : i - 1] * size, p1 = control[i] * size, p2 = control[i + 1] * size;
        const Vector2 p3 = control[std::min(i + 2, control.size() - 1)] * size;
        const int steps = std::max(2, static_cast<int>(glm::length(p2 - p1)));
        for (int s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps), t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(control.back() * size);
    return out;
}

// Nearest distance to a set of points, stamped around each one up to reach.
void StampDistance(std::vector<float>& field, int n, float cell, const std::vector<Vector2>& points, float reach) {
    const int r = static_cast<int>(std::ceil(reach / cell));
    for (const Vector2& p : points) {
        const int cx = static_cast<int>(std::lround(p.x / cell)), cz = static_cast<int>(std::lround(p.y / cell));
        for (int z = std::max(0, cz - r); z <= std::min(n - 1, cz + r); ++z)
            for (int x = std::max(0, cx - r); x <= std::min(n - 1, cx + r); ++x) {
                const float d = std::hypot(static_cast<float>(x) * cell - p.x, static_cast<float>(z) * cell - p.y);
                float& f = field[static_cast<size_t>(z) * n + x];
                if (d < f) f = d;
            }
    }
}

// Droplets run downhill, pick up soil where they speed up and drop it where they slow down; in
// cell units, so a coarse map erodes like a fine one.
void HydraulicErosion(Grid g, uint32_t seed, int droplets) {
    const int n = g.n;
    for (float& v : g.h) v /= g.cell;
    constexpr int kRadius = 2;
    std::vector<std::pair<int, float>> brush;  // offset index, weight
    {
        float sum = 0;
        for (int dz = -kRadius; dz <= kRadius; ++dz)
            for (int dx = -kRadius; dx <= kRadius; ++dx) {
                const float w = std::max(0.0f, static_cast<float>(kRadius) + 0.5f - std::hypot(float(dx), float(dz)));
                if (w > 0) brush.push_back({dz * n + dx, w}), sum += w;
            }
        for (auto& b : brush) b.second /= sum;
    }
    auto heightAndGradient = [&](float px, float pz, float& gx, float& gz) {
        const int ix = static_cast<int>(px), iz = static_cast<int>(pz);
        const float fx = px - ix, fz = pz - iz;
        const float h00 = g.At(ix, iz), h10 = g.At(ix + 1, iz), h01 = g.At(ix, iz + 1), h11 = g.At(ix + 1, iz + 1);
        gx = (h10 - h00) * (1 - fz) + (h11 - h01) * fz;
        gz = (h01 - h00) * (1 - fx) + (h11 - h10) * fx;
        return h00 * (1 - fx) * (1 - fz) + h10 * fx * (1 - fz) + h01 * (1 - fx) * fz + h11 * fx * fz;
    };
    constexpr float kInertia = 0.05f, kCapacity = 4.0f, kMinCapacity = 0.01f, kDeposit = 0.3f, kErode = 0.3f;
    constexpr float kEvaporate = 0.02f, kGravity = 4.0f;
    for (int d = 0; d < droplets; ++d) {
        float px = 3 + Hash01(d, 1, seed) * static_cast<float>(n - 7), pz = 3 + Hash01(d, 2, seed) * static_cast<float>(n - 7);
        float dx = 0, dz = 0, speed = 1, water = 1, sediment = 0;
        for (int life = 0; life < 40; ++life) {
            const int ix = static_cast<int>(px), iz = static_cast<int>(pz);
            const float fx = px - ix, fz = pz - iz;
            float gx, gz;
            const float h = heightAndGradient(px, pz, gx, gz);
            dx = dx * kInertia - gx * (1 - kInertia);
            dz = dz * kInertia - gz * (1 - kInertia);
            const float len = std::hypot(dx, dz);
            if (len < 1e-6f) break;
            dx /= len;
            dz /= len;
            px += dx;
            pz += dz;
            if (px < 3 || pz < 3 || px >= static_cast<float>(n - 4) || pz >= static_cast<float>(n - 4)) break;
            float ngx, ngz;
            const float dh = heightAndGradient(px, pz, ngx, ngz) - h;
            const float capacity = std::max(-dh * speed * water * kCapacity, kMinCapacity);
            const size_t at = static_cast<size_t>(iz) * n + ix;
            if (sediment > capacity || dh > 0) {
                const float drop = dh > 0 ? std::min(dh, sediment) : (sediment - capacity) * kDeposit;
                sediment -= drop;
                g.h[at] += drop * (1 - fx) * (1 - fz);
                g.h[at + 1] += drop * fx * (1 - fz);
                g.h[at + n] += drop * (1 - fx) * fz;
                g.h[at + n + 1] += drop * fx * fz;
            } else {
                const float take = std::min((capacity - sediment) * kErode, -dh);
                for (const auto& [offset, w] : brush) {
                    float& v = g.h[static_cast<size_t>(static_cast<long>(at) + offset)];
                    const float t = std::min(v, take * w);
                    v -= t;
                    sediment += t;
                }
            }
            speed = std::sqrt(std::max(0.0f, speed * speed - dh * kGravity));
            water *= 1 - kEvaporate;
        }
    }
    for (float& v : g.h) v *= g.cell;
}

// Soil slips where the ground is steeper than the angle of repose, until no slope of the grid is.
// Diagonal neighbours count too, at their distance: with the four axis neighbours alone a slope
// running diagonally to the grid could keep √2 times the angle's gradient.
void ThermalErosion(Grid g, float reposeDegrees, int passes) {
    const float talus = std::tan(reposeDegrees * 3.14159265f / 180.0f) * g.cell;
    const int n = g.n;
    constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    const float limit[8] = {talus, talus, talus, talus, talus * 1.4142f, talus * 1.4142f, talus * 1.4142f, talus * 1.4142f};
    for (int p = 0; p < passes; ++p) {
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                float& h = g.At(x, z);
                for (int k = 0; k < 8; ++k) {
                    const int ox = x + kDx[k], oz = z + kDz[k];
                    if (ox < 0 || oz < 0 || ox >= n || oz >= n) continue;
                    float& o = g.At(ox, oz);
                    const float diff = h - o;
                    if (diff > limit[k]) {
                        const float move = (diff - limit[k]) * 0.5f;
                        h -= move;
                        o += move;
                    } else if (-diff > limit[k]) {
                        const float move = (-diff - limit[k]) * 0.5f;
                        h += move;
                        o -= move;
                    }
                }
            }
    }
}

// The lowest a road may run at a point: a ford's depth under the water there, if any.
float FordBed(const MapTerrain& t, Vector2 p) {
    float bed = -1e9f;
    for (const WaterBody& w : t.water)
        if (p.x >= w.minX && p.x <= w.maxX && p.y >= w.minZ && p.y <= w.maxZ) bed = std::max(bed, w.level - kFordDepth);
    return bed;
}

// Calls at(height, distance) for every ground sample within reach metres of p.
template <class At>
void AroundPoint(MapTerrain& t, Vector2 p, float reach, At&& at) {
    const int n = t.samples;
    const float cell = t.cell();
    const int r = static_cast<int>(std::ceil(reach / cell));
    const int cx = static_cast<int>(std::lround(p.x / cell)), cz = static_cast<int>(std::lround(p.y / cell));
    for (int z = std::max(0, cz - r); z <= std::min(n - 1, cz + r); ++z)
        for (int x = std::max(0, cx - r); x <= std::min(n - 1, cx + r); ++x) {
            const float d = std::hypot(static_cast<float>(x) * cell - p.x, static_cast<float>(z) * cell - p.y);
            if (d <= reach) at(t.height[static_cast<size_t>(z) * n + x], d);
        }
}

// Grades a road's height along its length (no steeper than maxGrade), then cuts and fills the
// ground to it across the road and blends the shoulders back into the slope.
void CarveRoad(MapTerrain& t, const std::vector<Vector2>& road, float halfWidth, float shoulder, float maxGradeDegrees) {
    const int n = t.samples;
    const float cell = t.cell();
    std::vector<float> level(road.size());
    for (size_t i = 0; i < road.size(); ++i) level[i] = std::max(t.HeightAt(road[i].x, road[i].y), FordBed(t, road[i]));
    // Smooth over about 30 m of road, then limit the grade forwards and backwards.
    std::vector<float> smooth(level.size());
    constexpr int kWindow = 15;
    for (size_t i = 0; i < level.size(); ++i) {
        float sum = 0;
        int count = 0;
        for (int k = -kWindow; k <= kWindow; ++k) {
            const long j = static_cast<long>(i) + k;
            if (j < 0 || j >= static_cast<long>(level.size())) continue;
            sum += level[static_cast<size_t>(j)];
            ++count;
        }
        smooth[i] = sum / static_cast<float>(count);
    }
    const float grade = std::tan(maxGradeDegrees * 3.14159265f / 180.0f);
    for (size_t i = 1; i < smooth.size(); ++i) {
        const float run = glm::length(road[i] - road[i - 1]);
        smooth[i] = std::clamp(smooth[i], smooth[i - 1] - grade * run, smooth[i - 1] + grade * run);
    }
    for (size_t i = smooth.size() - 1; i-- > 0;) {
        const float run = glm::length(road[i + 1] - road[i]);
        smooth[i] = std::clamp(smooth[i], smooth[i + 1] - grade * run, smooth[i + 1] + grade * run);
    }
    // Each ground sample takes the height of its nearest road point.
    const float reach = halfWidth + shoulder;
    std::vector<float> best(static_cast<size_t>(n) * n, reach + 1.0f), target(static_cast<size_t>(n) * n, 0.0f);
    const int r = static_cast<int>(std::ceil(reach / cell));
    for (size_t i = 0; i < road.size(); ++i) {
        const Vector2 p = road[i];
        const int cx = static_cast<int>(std::lround(p.x / cell)), cz = static_cast<int>(std::lround(p.y / cell));
        for (int z = std::max(0, cz - r); z <= std::min(n - 1, cz + r); ++z)
            for (int x = std::max(0, cx - r); x <= std::min(n - 1, cx + r); ++x) {
                const size_t k = static_cast<size_t>(z) * n + x;
                const float d = std::hypot(static_cast<float>(x) * cell - p.x, static_cast<float>(z) * cell - p.y);
                if (d < best[k]) best[k] = d, target[k] = smooth[i];
            }
    }
    for (size_t k = 0; k < best.size(); ++k) {
        if (best[k] > reach) continue;
        const float w = 1.0f - Smoothstep(halfWidth, reach, best[k]);
        t.height[k] = Lerp(t.height[k], target[k], w);
    }
}

// A road runs no lower than a ford's bed (CarveRoad keeps it there); through water the ground each
// side of it is raised to that bed too, a little wider than the road, so a wheel off its edge stays
// on the ford, blending into the channel beyond.
void LayFords(MapTerrain& t, float halfWidth, float shoulder) {
    const float flat = halfWidth + 2.0f, reach = flat + shoulder;
    for (const auto& road : t.roads)
        for (const Vector2& p : road)
            for (const WaterBody& w : t.water) {
                if (p.x < w.minX - reach || p.x > w.maxX + reach || p.y < w.minZ - reach || p.y > w.maxZ + reach) continue;
                const float bed = w.level - kFordDepth;
                if (t.HeightAt(p.x, p.y) > w.level + 1.0f) continue;
                AroundPoint(t, p, reach, [&](float& h, float d) { h = std::max(h, Lerp(h, bed, 1.0f - Smoothstep(flat, reach, d))); });
            }
}

float ForestRiverX(float v) {
    return 0.5f + 0.17f * std::sin(v * 6.2831853f * 0.9f + 0.7f) + 0.05f * std::sin(v * 6.2831853f * 2.3f + 1.9f);
}

std::vector<float> ForestRiverDistance(const MapTerrain& t) {
    const int n = t.samples;
    const float cell = t.cell(), size = t.size;
    std::vector<float> riverDistance(static_cast<size_t>(n) * n, 1e9f);
    // The valley reaches far, so the distance is taken across rows from the river's line.
    for (int z = 0; z < n; ++z) {
        const float v = static_cast<float>(z) * cell / size;
        const float rx = ForestRiverX(v) * size;
        // The river's slope across the row, so the distance is measured square to it.
        const float slope = (ForestRiverX(v + 0.001f) - ForestRiverX(v - 0.001f)) / 0.002f;
        const float across = 1.0f / std::sqrt(1.0f + slope * slope);
        for (int x = 0; x < n; ++x)
            riverDistance[static_cast<size_t>(z) * n + x] = std::fabs(static_cast<float>(x) * cell - rx) * across;
    }
    return riverDistance;
}

constexpr float kForestWaterLevel = 40.0f;
// Metres each side of the river where the road's crossing runs square to it.
constexpr float kCrossingReach = 26.0f;

// The valley's shape: hills by noise rising from the river, worn by water and by slipping.
void ShapeForestValley(MapTerrain& t) {
    const int n = t.samples;
    const float cell = t.cell();
    const Noise noise(t.seed), warp(t.seed + 101);
    const std::vector<float> riverDistance = ForestRiverDistance(t);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float wx = static_cast<float>(x) * cell, wz = static_cast<float>(z) * cell;
            const float qx = wx + 60.0f * warp.Fbm(wx / 500.0f, wz / 500.0f, 3);
            const float qz = wz + 60.0f * warp.Fbm(wx / 500.0f + 5.2f, wz / 500.0f + 1.3f, 3);
            const float d = riverDistance[static_cast<size_t>(z) * n + x];
            const float hills = 60.0f + 70.0f * noise.Fbm(qx / 700.0f, qz / 700.0f, 6) +
                                95.0f * noise.Ridged(qx / 520.0f, qz / 520.0f, 5) + 0.09f * std::max(0.0f, d - 150.0f);
            const float floor = kForestWaterLevel + 1.8f + 1.2f * noise.Fbm(wx / 90.0f, wz / 90.0f, 3);
            const float s = Smoothstep(35.0f, 480.0f, d);
            t.height[static_cast<size_t>(z) * n + x] = Lerp(floor, floor + hills, s);
        }
    Grid g{n, cell, t.height};
    HydraulicErosion(g, t.seed + 7, static_cast<int>(static_cast<float>(n) * static_cast<float>(n) * 0.07f));
    ThermalErosion(g, 32.5f, 40);
}

// The river's channel, the roads and the ford, cut into the shaped valley.
void FinishForestValley(MapTerrain& t) {
    const int n = t.samples;
    const float cell = t.cell(), size = t.size;
    const Noise noise(t.seed);
    constexpr float kWaterLevel = kForestWaterLevel;
    std::vector<Vector2> river;
    for (int i = 0; i <= 400; ++i) {
        const float v = -0.02f + 1.04f * static_cast<float>(i) / 400.0f;
        river.push_back(Vector2(ForestRiverX(v), v) * size);
    }
    const std::vector<float> riverDistance = ForestRiverDistance(t);

    // The road runs up the valley beside the river and crosses it at a ford.
    constexpr float kCrossing = 0.55f;
    std::vector<Vector2> control;
    for (int i = 0; i <= 12; ++i) {
        const float v = 0.03f + 0.94f * static_cast<float>(i) / 12.0f;
        const float side = std::tanh((v - kCrossing) * 30.0f);
        control.push_back(Vector2(ForestRiverX(v) + side * 75.0f / size, v));
    }
    std::vector<Vector2> mainRoad;
    for (size_t i = 0; i < control.size(); ++i) {
        mainRoad.push_back(control[i]);
        // Square across the river where it crosses, so the ford is as short as the channel is wide.
        if (i + 1 < control.size() && control[i].y < kCrossing && control[i + 1].y > kCrossing) {
            const float slope = (ForestRiverX(kCrossing + 0.001f) - ForestRiverX(kCrossing - 0.001f)) / 0.002f;
            const Vector2 along = glm::normalize(Vector2(slope, 1.0f)), across(along.y, -along.x);
            const Vector2 at(ForestRiverX(kCrossing), kCrossing);
            mainRoad.push_back(at - across * (kCrossingReach / size));
            mainRoad.push_back(at + across * (kCrossingReach / size));
        }
    }
    t.roads.push_back(Spline(mainRoad, size));
    // A spur climbs the western slopes.
    t.roads.push_back(Spline({control[9], Vector2(0.22f, 0.80f), Vector2(0.12f, 0.70f), Vector2(0.10f, 0.55f)}, size));

    // The channel, then the flood plain kept above the water everywhere else.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const size_t k = static_cast<size_t>(z) * n + x;
            const float d = riverDistance[k];
            float& h = t.height[k];
            if (d < 24.0f) {
                const float bed = kWaterLevel - 2.6f + 0.6f * noise.Fbm(x * cell / 30.0f, z * cell / 30.0f, 2);
                h = Lerp(bed, std::max(h, kWaterLevel + 0.6f), Smoothstep(9.0f, 24.0f, d));
            } else {
                h = std::max(h, kWaterLevel + 0.6f);
            }
        }
    t.water.push_back({0.0f, 0.0f, size, size, kWaterLevel});
    for (const auto& road : t.roads) CarveRoad(t, road, 3.5f, 9.0f, 14.0f);
    LayFords(t, 3.5f, 9.0f);
    StampDistance(t.waterDistance, n, cell, river, kCapDistance + 24.0f);
    for (float& w : t.waterDistance) w = std::max(0.0f, w - 12.0f);
    // Mud where the road runs low by the river.
    for (float v : {0.18f, 0.41f, 0.70f, 0.86f}) {
        const float side = std::tanh((v - 0.55f) * 14.0f);
        t.mud.push_back({(ForestRiverX(v) + side * 60.0f / size) * size, v * size, 16.0f + 6.0f * Hash01(int(v * 100), 3, t.seed)});
    }
}

// The hills and the basin of the mud flats, worn by water and by slipping.
void ShapeQuarryHills(MapTerrain& t) {
    const int n = t.samples;
    const float cell = t.cell(), size = t.size;
    const Noise noise(t.seed), warp(t.seed + 211);
    const Vector2 flats = Vector2(0.28f, 0.66f) * size;
    const float flatsRadius = 0.17f * size;
    constexpr float kFlatsLevel = 52.0f;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float wx = static_cast<float>(x) * cell, wz = static_cast<float>(z) * cell;
            const float qx = wx + 80.0f * warp.Fbm(wx / 600.0f, wz / 600.0f, 3);
            const float qz = wz + 80.0f * warp.Fbm(wx / 600.0f + 3.1f, wz / 600.0f + 7.7f, 3);
            float h = 95.0f + 70.0f * noise.Fbm(qx / 620.0f, qz / 620.0f, 6) + 80.0f * noise.Ridged(qx / 430.0f, qz / 430.0f, 5);
            const float r = glm::length(Vector2(wx, wz) - flats) / flatsRadius;
            const float flat = kFlatsLevel + 0.8f * noise.Fbm(wx / 40.0f, wz / 40.0f, 3);
            h = Lerp(flat, h, Smoothstep(0.75f, 1.35f, r));
            t.height[static_cast<size_t>(z) * n + x] = h;
        }
    Grid g{n, cell, t.height};
    HydraulicErosion(g, t.seed + 7, static_cast<int>(static_cast<float>(n) * static_cast<float>(n) * 0.08f));
    ThermalErosion(g, 32.5f, 40);
}

// The basin wall round the mud flats is steeper than a stock truck climbs everywhere off the roads:
// beyond the northernmost patch a smooth ramp is cut and filled up it, so that a way off the roads
// leads from the mud uphill. It rises kFlatsRampGrade from the patch's far edge for
// kFlatsRampLength metres, level across kFlatsRampHalfWidth either side and eased into the ground
// around over as much again.
constexpr float kFlatsRampGrade = 0.16f;
constexpr float kFlatsRampLength = 110.0f;
constexpr float kFlatsRampHalfWidth = 12.0f;

void LayFlatsRamp(MapTerrain& t) {
    if (t.mud.empty()) return;
    const MudPatch& m = *std::max_element(t.mud.begin(), t.mud.end(), [](const MudPatch& a, const MudPatch& b) { return a.z < b.z; });
    const int n = t.samples;
    const float cell = t.cell();
    const Vector2 foot(m.x, m.z + m.radius);
    const float base = t.HeightAt(foot.x, foot.y);
    const float reach = 2.0f * kFlatsRampHalfWidth;
    const int x0 = std::max(0, static_cast<int>((foot.x - reach) / cell)), x1 = std::min(n - 1, static_cast<int>((foot.x + reach) / cell) + 1);
    const int z0 = std::max(0, static_cast<int>((foot.y - reach) / cell));
    const int z1 = std::min(n - 1, static_cast<int>((foot.y + kFlatsRampLength + reach) / cell) + 1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const float wx = static_cast<float>(x) * cell, wz = static_cast<float>(z) * cell;
            const float along = wz - foot.y, across = std::fabs(wx - foot.x);
            // Beyond the top the ground is eased in along the ramp's line, as at its sides.
            const float past = std::max(0.0f, along - kFlatsRampLength), before = std::max(0.0f, -along);
            const float off = std::max(across - kFlatsRampHalfWidth, 0.0f) + past + before;
            const float w = 1.0f - Smoothstep(0.0f, kFlatsRampHalfWidth, off);
            if (w <= 0.0f) continue;
            const float profile = base + kFlatsRampGrade * std::clamp(along, 0.0f, kFlatsRampLength);
            float& h = t.height[static_cast<size_t>(z) * n + x];
            h = Lerp(h, profile, w);
        }
    t.ramps.push_back({foot.x, foot.y, kFlatsRampLength, kFlatsRampHalfWidth});
}

// The quarry pit, its pond and the roads, cut into the shaped hills.
void FinishQuarryHills(MapTerrain& t) {
    const int n = t.samples;
    const float cell = t.cell(), size = t.size;
    const Vector2 pit = Vector2(0.64f, 0.40f) * size;
    const float pitRadius = 0.13f * size;
    const Vector2 flats = Vector2(0.28f, 0.66f) * size;
    const float flatsRadius = 0.17f * size;
    constexpr float kFlatsLevel = 52.0f;
    // The pit: benches stepped down to a floor with a pond, cut after the erosion so the walls
    // stay sharp.
    const float rimLevel = t.HeightAt(pit.x, pit.y);
    const float floorLevel = std::max(kFlatsLevel + 6.0f, rimLevel - 75.0f);
    constexpr int kBenches = 5;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float wx = static_cast<float>(x) * cell, wz = static_cast<float>(z) * cell;
            const float r = glm::length(Vector2(wx, wz) - pit) / pitRadius;
            if (r > 1.2f) continue;
            const float step = r * kBenches;
            const float bench = (std::floor(step) + Smoothstep(0.78f, 1.0f, step - std::floor(step))) / kBenches;
            const float profile = floorLevel - (r < 0.18f ? 3.0f * (1.0f - r / 0.18f) : 0.0f) + (rimLevel - floorLevel + 8.0f) * bench;
            float& h = t.height[static_cast<size_t>(z) * n + x];
            h = Lerp(std::min(h, profile), h, Smoothstep(1.0f, 1.2f, r));
        }
    t.cuts.push_back({pit.x, pit.y, pitRadius * 1.2f});
    t.water.push_back({pit.x - pitRadius * 0.2f, pit.y - pitRadius * 0.2f, pit.x + pitRadius * 0.2f, pit.y + pitRadius * 0.2f,
                       floorLevel - 0.8f});

    // From the south-west, across the flats, over the hills and down into the pit in a spiral.
    std::vector<Vector2> main = {{0.06f, 0.10f}, {0.12f, 0.30f}, {0.20f, 0.52f}, {0.28f, 0.66f}, {0.40f, 0.78f},
                                 {0.55f, 0.80f}, {0.72f, 0.70f}, {0.84f, 0.52f}};
    std::vector<Vector2> spiral;
    for (int i = 0; i <= 28; ++i) {
        const float a = 0.3f + static_cast<float>(i) / 28.0f * 6.2831853f * 1.35f;
        const float rr = (1.12f - 0.9f * static_cast<float>(i) / 28.0f) * pitRadius;
        spiral.push_back((pit + Vector2(std::cos(a), std::sin(a)) * rr) / size);
    }
    main.push_back(spiral.front());
    t.roads.push_back(Spline(main, size));
    t.roads.push_back(Spline(spiral, size));
    t.roads.push_back(Spline({{0.28f, 0.66f}, {0.45f, 0.55f}, {0.55f, 0.30f}, {0.70f, 0.14f}, {0.90f, 0.08f}}, size));
    for (const auto& road : t.roads) CarveRoad(t, road, 3.5f, 9.0f, 16.0f);
    LayFords(t, 3.5f, 9.0f);

    std::vector<Vector2> pond;
    const WaterBody& w = t.water.front();
    for (float a = 0; a < 6.2831853f; a += 0.05f) pond.push_back(pit + Vector2(std::cos(a), std::sin(a)) * (pitRadius * 0.16f));
    (void)w;
    StampDistance(t.waterDistance, n, cell, pond, kCapDistance);
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(i) / 7.0f * 6.2831853f + Hash01(i, 4, t.seed);
        const float rr = (0.15f + 0.55f * Hash01(i, 5, t.seed)) * flatsRadius;
        t.mud.push_back({flats.x + std::cos(a) * rr, flats.y + std::sin(a) * rr, 18.0f + 14.0f * Hash01(i, 6, t.seed)});
    }
    LayFlatsRamp(t);
}

// How far the ground at a road point leans, along the road and across it, as the larger of the
// two rises over 10 m.
float LeanAt(const MapTerrain& t, const std::vector<Vector2>& road, size_t i) {
    const size_t back = i >= 5 ? i - 5 : 0, ahead = std::min(road.size() - 1, i + 5);
    Vector2 along = road[ahead] - road[back];
    if (glm::length(along) < 1e-3f) return 1e9f;
    along = glm::normalize(along);
    const Vector2 across(-along.y, along.x), p = road[i];
    const float a = std::fabs(t.HeightAt(p.x + along.x * 5, p.y + along.y * 5) - t.HeightAt(p.x - along.x * 5, p.y - along.y * 5));
    const float c = std::fabs(t.HeightAt(p.x + across.x * 5, p.y + across.y * 5) - t.HeightAt(p.x - across.x * 5, p.y - across.y * 5));
    return std::max(a, c);
}

}  // namespace

void LevelGround(MapTerrain& t, Vector2 at, float flatRadius, float reach, float level) {
    AroundPoint(t, at, reach, [&](float& h, float d) { h = Lerp(h, level, 1.0f - Smoothstep(flatRadius, reach, d)); });
}

namespace {

// Levels the ground to the start point's height within 6 m of it, blending back into the road and
// slope by 14 m, so that a vehicle put there in neutral stands still.
void LevelPad(MapTerrain& t, Vector2 at) {
    // On a coarse grid the flat part still takes in every sample around the point.
    const float flat = std::max(6.0f, t.cell() * 1.5f);
    LevelGround(t, at, flat, flat + 8.0f, t.HeightAt(at.x, at.y));
}

// Start points on the first road, each on the most level stretch within 60 m past where it is
// looked for, on a levelled pad.
void PlaceStarts(MapTerrain& t) {
    const auto& road = t.roads.front();
    const char* names[] = {"FreeRoam", "Start_1", "Start_2"};
    const size_t step = std::max<size_t>(1, static_cast<size_t>(120.0f / t.cell()));
    const size_t window = static_cast<size_t>(60.0f / t.cell());
    size_t from = std::min<size_t>(road.size() - 1, static_cast<size_t>(30.0f / t.cell()) + 1);
    for (const char* name : names) {
        size_t at = from;
        float leastLean = LeanAt(t, road, at);
        for (size_t i = from + 1; i < std::min(road.size(), from + window); ++i) {
            const float lean = LeanAt(t, road, i);
            if (lean < leastLean) leastLean = lean, at = i;
        }
        LevelPad(t, road[at]);
        const size_t next = std::min(road.size() - 1, at + 3);
        const Vector2 p = road[at], dir = road[next] - road[std::max<size_t>(at, 3) - 3];
        const float yaw = std::atan2(dir.x, dir.y) * 180.0f / 3.14159265f;
        t.starts.push_back({name, eng::Vector3(p.x, t.HeightAt(p.x, p.y) + 1.0f, p.y), yaw});
        from = std::min(road.size() - 1, at + step);
    }
}

// A wind turbine on the highest ground of the map's middle, a crane on the quarry's rim.
void PlaceLandmarks(MapTerrain& t) {
    eng::Vector3 best(0.0f, -1e9f, 0.0f);
    for (float z = t.size * 0.2f; z <= t.size * 0.8f; z += 16.0f)
        for (float x = t.size * 0.2f; x <= t.size * 0.8f; x += 16.0f)
            if (t.RoadDistanceAt(x, z) > 20.0f && t.HeightAt(x, z) > best.y) best = eng::Vector3(x, t.HeightAt(x, z), z);
    t.landmarks.push_back({"WindTurbine", best - eng::Vector3(0, 0.5f, 0), 30.0f});
    if (t.kind == MapKind::QuarryHills && !t.cuts.empty()) {
        const MudPatch& pit = t.cuts.front();
        const float x = pit.x - pit.radius / 1.2f * 1.08f, z = pit.z;
        t.landmarks.push_back({"Crane", eng::Vector3(x, t.HeightAt(x, z) - 0.3f, z), 0.0f});
    }
}

}  // namespace

float MapTerrain::At(int x, int z) const {
    x = std::clamp(x, 0, samples - 1);
    z = std::clamp(z, 0, samples - 1);
    return height[static_cast<size_t>(z) * samples + x];
}

float MapTerrain::HeightAt(float worldX, float worldZ) const {
    const float gx = std::clamp(worldX / cell(), 0.0f, static_cast<float>(samples - 1));
    const float gz = std::clamp(worldZ / cell(), 0.0f, static_cast<float>(samples - 1));
    const int ix = std::min(static_cast<int>(gx), samples - 2), iz = std::min(static_cast<int>(gz), samples - 2);
    const float fx = gx - ix, fz = gz - iz;
    return Lerp(Lerp(At(ix, iz), At(ix + 1, iz), fx), Lerp(At(ix, iz + 1), At(ix + 1, iz + 1), fx), fz);
}

float MapTerrain::SlopeAt(float worldX, float worldZ) const {
    const float c = cell();
    const float dx = (HeightAt(worldX + c, worldZ) - HeightAt(worldX - c, worldZ)) / (2 * c);
    const float dz = (HeightAt(worldX, worldZ + c) - HeightAt(worldX, worldZ - c)) / (2 * c);
    return std::atan(std::hypot(dx, dz)) * 180.0f / 3.14159265f;
}

namespace {
float FieldAt(const std::vector<float>& field, int n, float cell, float x, float z) {
    const int ix = std::clamp(static_cast<int>(std::lround(x / cell)), 0, n - 1);
    const int iz = std::clamp(static_cast<int>(std::lround(z / cell)), 0, n - 1);
    return field[static_cast<size_t>(iz) * n + ix];
}
}  // namespace

float MapTerrain::RoadDistanceAt(float worldX, float worldZ) const {
    return FieldAt(roadDistance, samples, cell(), worldX, worldZ);
}

float MapTerrain::WaterDistanceAt(float worldX, float worldZ) const {
    return FieldAt(waterDistance, samples, cell(), worldX, worldZ);
}

bool MapTerrain::OnRamp(float worldX, float worldZ, float margin) const {
    for (const Ramp& r : ramps)
        if (std::fabs(worldX - r.x) <= r.halfWidth + margin && worldZ >= r.z - margin && worldZ <= r.z + r.length + margin)
            return true;
    return false;
}

bool MapTerrain::InMud(float worldX, float worldZ) const {
    for (const MudPatch& m : mud)
        if (std::hypot(worldX - m.x, worldZ - m.z) < m.radius) return true;
    return false;
}

std::vector<uint16_t> MapTerrain::Quantised() const {
    std::vector<uint16_t> out(height.size());
    for (size_t i = 0; i < height.size(); ++i)
        out[i] = static_cast<uint16_t>(std::lround(std::clamp(height[i] / heightScale, 0.0f, 1.0f) * 65535.0f));
    return out;
}

MapTerrain BuildTerrain(MapKind kind, uint32_t seed, int samples) {
    MapTerrain t;
    t.kind = kind;
    t.seed = seed;
    t.samples = std::max(samples, 65);
    const size_t count = static_cast<size_t>(t.samples) * t.samples;
    t.height.assign(count, 0.0f);
    t.roadDistance.assign(count, kCapDistance);
    t.waterDistance.assign(count, kCapDistance);
    // The shape is worked out on a grid of 4 m or coarser, where the slipping reaches the whole of
    // a hillside in few passes; a finer map takes it up bilinearly with a little surface detail.
    const int coarse = t.samples > 1025 ? (t.samples - 1) / 4 + 1 : t.samples;
    MapTerrain shape = t;
    shape.samples = coarse;
    shape.height.assign(static_cast<size_t>(coarse) * coarse, 0.0f);
    if (kind == MapKind::ForestValley) ShapeForestValley(shape);
    else ShapeQuarryHills(shape);
    if (coarse == t.samples) {
        t.height = std::move(shape.height);
    } else {
        const Noise detail(seed + 991);
        const float cell = t.cell();
        for (int z = 0; z < t.samples; ++z)
            for (int x = 0; x < t.samples; ++x) {
                const float wx = static_cast<float>(x) * cell, wz = static_cast<float>(z) * cell;
                t.height[static_cast<size_t>(z) * t.samples + x] =
                    shape.HeightAt(wx, wz) + 0.35f * detail.Fbm(wx / 14.0f, wz / 14.0f, 3);
            }
    }
    if (kind == MapKind::ForestValley) FinishForestValley(t);
    else FinishQuarryHills(t);
    for (const auto& road : t.roads) StampDistance(t.roadDistance, t.samples, t.cell(), road, kCapDistance);
    PlaceStarts(t);
    PlaceLandmarks(t);
    LevelSessionGround(t);
    return t;
}

}  // namespace contentgen
