/*
 * Draws a road strip into 16-bit height and mask grids, blends them into the terrain's heights and
 * turns heights into a picture of normals. BakeRoad fills a RoadBake and records the box of texels
 * it touched; MergeRoad then walks only that box, so the bake must have the same side as the
 * heights it is merged into. Both go through ToUnorm16 and FromUnorm16, which keeps the results on
 * the steps a 16-bit texture can hold. TerrainNormals reads the heights alone, so it has to run
 * after the merge to show the carved ground.
 */
#include "world/ground/RoadMeshCarving.h"

#include <algorithm>
#include <cmath>

namespace offroad {

// Turns u into metres from the centre line, then eases with a smoothstep between the two half
// widths. With halfWidth 5 and flatHalfWidth 3, u = 0.9 lies 4 m out, s is 0.5 and the weight 0.5.
float RoadMaskWeight(float u, float halfWidth, float flatHalfWidth) {
    const float across = std::fabs(u - 0.5f) * 2.0f * halfWidth;
    // Without an easing band the division below would be by zero or a negative width, so the strip
    // ends in a hard step instead.
    if (!(halfWidth > flatHalfWidth)) return across <= halfWidth ? 1.0f : 0.0f;
    const float s = std::clamp((across - flatHalfWidth) / (halfWidth - flatHalfWidth), 0.0f, 1.0f);
    return 1.0f - s * s * (3.0f - 2.0f * s);
}

uint16_t ToUnorm16(float value) {
    // Written as a negated test so that a value that is not a number also gives 0; converting one
    // to an integer is undefined.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 65535;
    // Adding a half rounds to the nearest step: 0.5 becomes 32767.5 + 0.5 = 32768.
    return static_cast<uint16_t>(value * 65535.0f + 0.5f);
}

// Tests the texel centres in each triangle's bounding box with barycentric weights, which also
// interpolate height and u. The out buffers are resized and cleared here, so a RoadBake can be
// used again.
void BakeRoad(const eng::Mesh& carving, const RoadBakeGrid& grid, float terrainHeight, float halfWidth,
              float flatHalfWidth, RoadBake& out) {
    const int n = grid.side;
    out.grid = grid;
    out.height.assign(static_cast<size_t>(std::max(n, 0)) * std::max(n, 0), 0);
    out.mask.assign(out.height.size() * 2, 0);
    // The box starts inside out, so a mesh that covers no texel leaves MergeRoad's loops nothing
    // to visit.
    out.minColumn = out.minRow = n;
    out.maxColumn = out.maxRow = -1;
    if (n <= 0 || !(grid.cell > 0.0f) || !(terrainHeight > 0.0f)) return;
    // The highest surface drawn so far per texel, in metres (the depth buffer).
    std::vector<float> top(out.height.size(), -INFINITY);
    const auto& v = carving.vertices;
    const auto& uv = carving.uv;
    const auto& idx = carving.indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const uint32_t ia = idx[t], ib = idx[t + 1], ic = idx[t + 2];
        if (ia >= v.size() || ib >= v.size() || ic >= v.size()) continue;
        // In texel units, so texel centres are the integers.
        const float ax = (v[ia].x - grid.originX) / grid.cell, az = (v[ia].z - grid.originZ) / grid.cell;
        const float bx = (v[ib].x - grid.originX) / grid.cell, bz = (v[ib].z - grid.originZ) / grid.cell;
        const float cx = (v[ic].x - grid.originX) / grid.cell, cz = (v[ic].z - grid.originZ) / grid.cell;
        // Twice the signed area. The weights below are divided by it with its sign, so triangles
        // of either winding count as covered.
        const float area = (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
        // A triangle seen edge-on covers no ground and would make the weights divide by almost
        // zero.
        if (!(std::fabs(area) > 1e-12f)) continue;
        // Clamped as floats first: a vertex far off the map must not overflow an int.
        if (!std::isfinite(ax + bx + cx + az + bz + cz)) continue;
        const float edge = static_cast<float>(n - 1);
        // The limits reach one past the grid on either side so that a triangle wholly outside
        // gives an empty range. With n = 4 and columns 5.2 to 7.8, first gives 4 and last gives 3,
        // so the loop does not run.
        auto first = [edge](float v) { return static_cast<int>(std::clamp(std::ceil(v), 0.0f, edge + 1.0f)); };
        auto last = [edge](float v) { return static_cast<int>(std::clamp(std::floor(v), -1.0f, edge)); };
        const int c0 = first(std::min({ax, bx, cx})), c1 = last(std::max({ax, bx, cx}));
        const int r0 = first(std::min({az, bz, cz})), r1 = last(std::max({az, bz, cz}));
        // Without one texture coordinate per vertex the whole mesh counts as the centre line.
        const float ua = uv.size() == v.size() ? uv[ia].x : 0.5f, ub = uv.size() == v.size() ? uv[ib].x : 0.5f;
        const float uc = uv.size() == v.size() ? uv[ic].x : 0.5f;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const float px = static_cast<float>(c), pz = static_cast<float>(r);
                const float wa = ((bx - px) * (cz - pz) - (bz - pz) * (cx - px)) / area;
                const float wb = ((cx - px) * (az - pz) - (cz - pz) * (ax - px)) / area;
                const float wc = 1.0f - wa - wb;
                // The small tolerance keeps a texel centre on the edge shared by two triangles
                // from being lost to rounding in both.
                constexpr float kEdge = -1e-5f;
                if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
                const float y = wa * v[ia].y + wb * v[ib].y + wc * v[ic].y;
                const size_t k = static_cast<size_t>(r) * n + c;
                // Compares metres rather than 16-bit steps, so surfaces closer than one step are
                // still ordered; at equal height the first drawn stays.
                if (!(y > top[k])) continue;
                top[k] = y;
                const float u = wa * ua + wb * ub + wc * uc;
                out.height[k] = ToUnorm16(y / terrainHeight);
                out.mask[2 * k] = ToUnorm16(RoadMaskWeight(u, halfWidth, flatHalfWidth));
                out.mask[2 * k + 1] = 65535;
                out.minColumn = std::min(out.minColumn, c);
                out.maxColumn = std::max(out.maxColumn, c);
                out.minRow = std::min(out.minRow, r);
                out.maxRow = std::max(out.maxRow, r);
            }
    }
}

void SampleRect::Add(int column, int row) {
    // An empty rectangle is replaced, not grown: its default minimum of 0 would otherwise stretch
    // the box to the map's corner.
    if (Empty()) {
        minColumn = maxColumn = column;
        minRow = maxRow = row;
        return;
    }
    minColumn = std::min(minColumn, column);
    maxColumn = std::max(maxColumn, column);
    minRow = std::min(minRow, row);
    maxRow = std::max(maxRow, row);
}

// Blends in place and is not repeatable: a second merge of the same bake moves partly weighted
// samples further towards the road.
size_t MergeRoad(const RoadBake& bake, std::vector<float>& heights, SampleRect* changedSamples) {
    const int n = bake.grid.side;
    if (n <= 0 || heights.size() != static_cast<size_t>(n) * n || bake.height.size() != heights.size()) return 0;
    size_t changed = 0;
    for (int r = bake.minRow; r <= bake.maxRow; ++r)
        for (int c = bake.minColumn; c <= bake.maxColumn; ++c) {
            const size_t k = static_cast<size_t>(r) * n + c;
            const uint16_t weight = bake.mask[2 * k];
            if (bake.mask[2 * k + 1] == 0 || weight == 0) continue;
            // The merge reads the heights as the 16-bit texture holds them.
            const uint16_t stored = ToUnorm16(heights[k]);
            const float base = FromUnorm16(stored);
            const float road = FromUnorm16(bake.height[k]);
            // With stored 13107, road 26214 and weight 32768, the sample moves about half way, to
            // 19661.
            const uint16_t merged = ToUnorm16(base + (road - base) * FromUnorm16(weight));
            // Comparing 16-bit values leaves a height's exact float alone when the blend does not
            // reach another step.
            if (merged == stored) continue;
            heights[k] = FromUnorm16(merged);
            if (changedSamples) changedSamples->Add(c, r);
            ++changed;
        }
    return changed;
}

void TerrainNormals(const std::vector<float>& heights, int side, float cell, float terrainHeight, uint8_t* rgba) {
    TerrainNormals(heights, side, cell, terrainHeight, rgba, SampleRect{0, side - 1, 0, side - 1});
}

// The rectangle counts picture pixels, not height samples. Each normal reads the samples one step
// away, so a rectangle of changed heights must be widened by one sample on each side to refresh
// every normal they affect. The caller's rgba must hold four bytes for each pixel of the whole
// picture, even when only part is written.
void TerrainNormals(const std::vector<float>& heights, int side, float cell, float terrainHeight, uint8_t* rgba,
                    const SampleRect& only, int stride) {
    if (side < 1 || stride < 1 || heights.size() != static_cast<size_t>(side) * side) return;
    const int pixels = NormalsSide(side, stride);
    const int c0 = std::max(only.minColumn, 0), c1 = std::min(only.maxColumn, pixels - 1);
    const int r0 = std::max(only.minRow, 0), r1 = std::min(only.maxRow, pixels - 1);
    // Run for every sample of the map at load: central differences in height units, one square
    // root per sample, bytes rounded by adding a half.
    const float up = 2.0f * cell / terrainHeight;
    // Maps 0 to 128 and -1 to 0; +1 would reach 255.5, hence the clamp.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v * 127.5f + 128.0f, 0.0f, 255.0f)); };
    for (int pr = r0; pr <= r1; ++pr) {
        const int r = pr * stride;
        const float* row = &heights[static_cast<size_t>(r) * side];
        const float* below = &heights[static_cast<size_t>(std::max(r - 1, 0)) * side];
        const float* above = &heights[static_cast<size_t>(std::min(r + 1, side - 1)) * side];
        uint8_t* out = rgba + static_cast<size_t>(pr) * pixels * 4;
        for (int pc = c0; pc <= c1; ++pc) {
            const int c = pc * stride;
            // The differences span two cells and heights are fractions of terrainHeight, which is
            // why up is 2 × cell / terrainHeight. With 1 m cells and a height of 100, up is 0.02;
            // ground rising 1 m per metre along x gives x = -0.02, a 45 degree normal.
            const float x = row[std::max(c - 1, 0)] - row[std::min(c + 1, side - 1)];
            const float z = below[c] - above[c];
            const float scale = 1.0f / std::sqrt(x * x + up * up + z * z);
            out[4 * pc] = byte(x * scale);
            out[4 * pc + 1] = byte(up * scale);
            out[4 * pc + 2] = byte(z * scale);
            out[4 * pc + 3] = 255;
        }
    }
}

}  // namespace offroad
