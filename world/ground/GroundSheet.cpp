#include "world/ground/GroundSheet.h"

#include <algorithm>
#include <cmath>

#include "world/ground/TerrainManager.h"

namespace offroad {

namespace {
constexpr int kBlock = 16;
constexpr float kSeamInset = 1e-3f;
// Past this many vertices a side the sheet is drawn coarser than the ground under it.
constexpr int kMostCells = 256;
constexpr float kHalfSpan = ground_detail::kTilesPerSide * ground_detail::kTileSize / 2.0f;

int PowerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
}  // namespace

void LayGroundSheet(eng::Mesh& mesh, const TerrainManager* terrain, const GroundSheetPlace& place) {
    const bool heights = terrain && terrain->HasHeights();
    const float half = std::max(place.half, 0.5f);
    const float x0 = place.centreX - half, x1 = place.centreX + half;
    const float z0 = place.centreZ - half, z1 = place.centreZ + half;
    // The tiles' grid starts at the square of tiles' corner, a whole number of metres.
    const eng::Vector3 c = terrain ? terrain->Centre() : eng::Vector3(0.0f);
    const float gx = c.x - kHalfSpan, gz = c.z - kHalfSpan;
    const int least = PowerOfTwoAtLeast(static_cast<int>(std::ceil(2.0f * half / kMostCells)));
    const int block = std::max(kBlock, least);
    // Every vertex is one of the tile's own (its step a multiple of the tile's): on a tile's edge its
    // height is that vertex's, not the line a coarser tile beside it draws through the point.
    auto height = [&](float x, float z) { return heights ? terrain->TileVertexHeight(x, z) : place.fallbackY; };
    auto normal = [&](float x, float z) {
        if (!heights) return eng::Vector3(0.0f, 1.0f, 0.0f);
        // From the full heights, as the tiles light themselves at every level.
        return glm::normalize(eng::Vector3(terrain->GroundHeight(x - 1.0f, z) - terrain->GroundHeight(x + 1.0f, z), 2.0f,
                                           terrain->GroundHeight(x, z - 1.0f) - terrain->GroundHeight(x, z + 1.0f)));
    };

    mesh.vertices.clear();
    mesh.normals.clear();
    mesh.uv.clear();
    mesh.indices.clear();
    mesh.subMeshes.clear();
    const int bx0 = static_cast<int>(std::floor((x0 - gx) / block)), bx1 = static_cast<int>(std::floor((x1 - gx) / block));
    const int bz0 = static_cast<int>(std::floor((z0 - gz) / block)), bz1 = static_cast<int>(std::floor((z1 - gz) / block));
    for (int bi = bx0; bi <= bx1; ++bi)
        for (int bj = bz0; bj <= bz1; ++bj) {
            const float ox = gx + static_cast<float>(bi * block), oz = gz + static_cast<float>(bj * block);
            const int drawn = terrain ? terrain->DrawnStep(ox + block * 0.5f, oz + block * 0.5f) : 1;
            if (drawn == 0) continue;
            const int step = std::max(drawn, least);
            const float s = static_cast<float>(step);
            const int cells = block / step;
            const int i0 = std::clamp(static_cast<int>(std::floor((x0 - ox) / s)), 0, cells);
            const int i1 = std::clamp(static_cast<int>(std::ceil((x1 - ox) / s)), 0, cells);
            const int j0 = std::clamp(static_cast<int>(std::floor((z0 - oz) / s)), 0, cells);
            const int j1 = std::clamp(static_cast<int>(std::ceil((z1 - oz) / s)), 0, cells);
            if (i1 <= i0 || j1 <= j0) continue;
            // A far side on a seam with a tile of another step: the points on it are the next tile's,
            // whose edge runs elsewhere. The cells along it take vertices of their own, a hair inside
            // the block, each in the plane of the tile's triangle it belongs to.
            auto differs = [&](float px, float pz) {
                const int other = terrain ? terrain->DrawnStep(px, pz) : drawn;
                return other != 0 && other != drawn;
            };
            const bool seamX = i1 == cells && differs(ox + block * 1.5f, oz + block * 0.5f);
            const bool seamZ = j1 == cells && differs(ox + block * 0.5f, oz + block * 1.5f);
            auto add = [&](float x, float z, float y) {
                mesh.vertices.push_back(eng::Vector3(x, y + place.lift, z) - place.origin);
                mesh.normals.push_back(normal(x, z));
                mesh.uv.emplace_back((x - x0) / (2.0f * half), (z - z0) / (2.0f * half));
                return static_cast<uint32_t>(mesh.vertices.size() - 1);
            };
            const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
            const int gi1 = seamX ? i1 - 1 : i1, gj1 = seamZ ? j1 - 1 : j1;
            const int nz = gj1 - j0 + 1;
            for (int i = i0; i <= gi1; ++i)
                for (int j = j0; j <= gj1; ++j) {
                    const float x = ox + s * static_cast<float>(i), z = oz + s * static_cast<float>(j);
                    add(x, z, height(x, z));
                }
            const uint32_t firstIndex = static_cast<uint32_t>(mesh.indices.size());
            for (int i = i0; i < i1; ++i)
                for (int j = j0; j < j1; ++j) {
                    const float ex = seamX && i == cells - 1 ? kSeamInset : 0.0f;
                    const float ez = seamZ && j == cells - 1 ? kSeamInset : 0.0f;
                    if (ex == 0.0f && ez == 0.0f) {
                        // The tiles' order and diagonal: from (i, j + 1) to (i + 1, j).
                        const uint32_t a = first + static_cast<uint32_t>((i - i0) * nz + (j - j0)), b = a + 1;
                        const uint32_t cc = a + static_cast<uint32_t>(nz), d = cc + 1;
                        mesh.indices.insert(mesh.indices.end(), {a, b, cc, cc, b, d});
                        continue;
                    }
                    const float xa = ox + s * static_cast<float>(i), za = oz + s * static_cast<float>(j);
                    const float xb = xa + s, zb = za + s;
                    auto at = [&](float x, float z) { return add(x, z, terrain ? terrain->DrawnHeight(x, z) : place.fallbackY); };
                    // Below the diagonal, then above it; the corners on the diagonal slide along it.
                    const uint32_t a = at(xa, za), bl = at(xa, zb - ez), cl = at(xb - ex, za);
                    const uint32_t cu = at(xb - ex, za + ex), bu = at(xa + ez, zb - ez), du = at(xb - ex, zb - ez);
                    mesh.indices.insert(mesh.indices.end(), {a, bl, cl, cu, bu, du});
                }
            mesh.subMeshes.push_back({firstIndex, static_cast<uint32_t>(mesh.indices.size()) - firstIndex});
        }
    if (mesh.subMeshes.size() == 1) mesh.subMeshes.clear();
    mesh.MarkChanged();
    mesh.RecalculateSubMeshBounds();
}

}  // namespace offroad
