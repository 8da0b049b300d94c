#include "world/ground/FarGroundRing.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace offroad {

namespace {
// Front faces point up.
void Triangle(std::vector<uint32_t>& out, const std::vector<eng::Vector3>& v, uint32_t a, uint32_t b, uint32_t c) {
    const eng::Vector3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (n.y > 0.0f) out.insert(out.end(), {a, b, c});
    else out.insert(out.end(), {a, c, b});
}
// The sector round the middle that a triangle's centre lies in.
int SectorOf(const std::vector<eng::Vector3>& v, const uint32_t* triangle) {
    const eng::Vector3 mid = (v[triangle[0]] + v[triangle[1]] + v[triangle[2]]) / 3.0f;
    const float turn = (std::atan2(mid.z, mid.x) + glm::pi<float>()) / (2.0f * glm::pi<float>());
    return std::clamp(static_cast<int>(turn * FarGroundRing::kSectors), 0, FarGroundRing::kSectors - 1);
}

// The triangles ordered sector after sector, in their order within each.
std::vector<uint32_t> InSectors(const std::vector<uint32_t>& idx, const std::vector<eng::Vector3>& v) {
    std::vector<std::vector<uint32_t>> sectors(FarGroundRing::kSectors);
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        auto& to = sectors[static_cast<size_t>(SectorOf(v, &idx[t]))];
        to.insert(to.end(), idx.begin() + static_cast<long>(t), idx.begin() + static_cast<long>(t) + 3);
    }
    std::vector<uint32_t> out;
    out.reserve(idx.size());
    for (const auto& s : sectors) out.insert(out.end(), s.begin(), s.end());
    return out;
}
}  // namespace

float FarGroundRing::GridHole(float side, int cells, float innerHalf) {
    const float cell = side / static_cast<float>(std::max(cells, 1));
    return (std::floor(innerHalf / cell) + 1.0f) * cell;
}

FarGroundRing FarGroundRing::Make(float side, int cells, float innerHalf, float loopStep, const std::string& name) {
    FarGroundRing ring;
    cells = std::max(cells, 2);
    const int s = cells + 1;
    const float cell = side / static_cast<float>(cells), half = side / 2.0f;
    const float hole = GridHole(side, cells, innerHalf);
    // A far ground no larger than the tiles' square has nothing to show.
    if (!(hole < half) || !(loopStep > 0.0f)) return ring;
    std::vector<eng::Vector3> v, normals;
    std::vector<eng::Vector2> uv;
    v.reserve(static_cast<size_t>(s) * s);
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) {
            v.emplace_back(-half + cell * static_cast<float>(i), 0.0f, -half + cell * static_cast<float>(j));
            uv.emplace_back(static_cast<float>(i) / cells, static_cast<float>(j) / cells);
            normals.emplace_back(0.0f, 1.0f, 0.0f);
        }
    std::vector<uint32_t> idx;
    const int holeCells = static_cast<int>(std::lround(hole / cell));  // cells from the middle to the hole's edge
    const int mid = cells / 2;
    auto inHole = [&](int i, int j) { return i >= mid - holeCells && i < mid + holeCells && j >= mid - holeCells && j < mid + holeCells; };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            if (inHole(i, j)) continue;
            const uint32_t a = static_cast<uint32_t>(i * s + j), w = static_cast<uint32_t>(s);
            idx.insert(idx.end(), {a, a + 1, a + w, a + w, a + 1, a + w + 1});
        }

    // The loop on the tiles' edge, and the strip from it out to the hole's edge, one side at a time:
    // the corners are shared by the two sides they join.
    const int perSide = std::max(1, static_cast<int>(std::lround(2.0f * innerHalf / loopStep)));
    const int holeSide = 2 * holeCells;
    auto loopVertex = [&](float x, float z) {
        const uint32_t k = static_cast<uint32_t>(v.size());
        v.emplace_back(x, 0.0f, z);
        uv.emplace_back((x + half) / side, (z + half) / side);
        normals.emplace_back(1.0f, 0.0f, 0.0f);
        ring.loop.push_back(k);
        return k;
    };
    auto gridVertex = [&](int i, int j) { return static_cast<uint32_t>(i * s + j); };
    // Sides as (start corner, direction) in units of the loop and of the grid.
    struct Side {
        int sx, sz, dx, dz;
    };
    const Side sides[4] = {{-1, -1, 1, 0}, {1, -1, 0, 1}, {1, 1, -1, 0}, {-1, 1, 0, -1}};
    std::vector<uint32_t> corners;
    for (const Side& d : sides)
        corners.push_back(loopVertex(innerHalf * static_cast<float>(d.sx), innerHalf * static_cast<float>(d.sz)));
    for (int k = 0; k < 4; ++k) {
        const Side& d = sides[k];
        std::vector<uint32_t> inner{corners[k]}, outer;
        for (int t = 1; t < perSide; ++t) {
            const float u = -innerHalf + loopStep * static_cast<float>(t);
            inner.push_back(loopVertex(d.dx != 0 ? u * static_cast<float>(d.dx) : innerHalf * static_cast<float>(d.sx),
                                       d.dz != 0 ? u * static_cast<float>(d.dz) : innerHalf * static_cast<float>(d.sz)));
        }
        inner.push_back(corners[(k + 1) % 4]);
        for (int t = 0; t <= holeSide; ++t) {
            const int u = t - holeCells;
            const int i = mid + (d.dx != 0 ? u * d.dx : holeCells * d.sx);
            const int j = mid + (d.dz != 0 ? u * d.dz : holeCells * d.sz);
            outer.push_back(gridVertex(i, j));
        }
        // Walk both edges at once, always taking the one whose next vertex comes first.
        size_t a = 0, b = 0;
        const size_t na = inner.size() - 1, nb = outer.size() - 1;
        while (a < na || b < nb) {
            const bool stepInner = b == nb || (a < na && static_cast<float>(a + 1) / na <= static_cast<float>(b + 1) / nb);
            if (stepInner) {
                Triangle(idx, v, inner[a], inner[a + 1], outer[b]);
                ++a;
            } else {
                Triangle(idx, v, inner[a], outer[b + 1], outer[b]);
                ++b;
            }
        }
    }
    std::vector<uint32_t> sorted = InSectors(idx, v);
    ring.mesh = eng::Mesh::Create(std::move(v), std::move(sorted), std::move(normals), std::move(uv));
    if (!ring.mesh) return ring;
    ring.mesh->name = name;
    // The sectors as submeshes, each with the box of its own triangles.
    const auto& vertices = ring.mesh->vertices;
    const auto& indices = ring.mesh->indices;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const int sector = SectorOf(vertices, &indices[t]);
        if (ring.mesh->subMeshes.empty() || SectorOf(vertices, &indices[ring.mesh->subMeshes.back().firstIndex]) != sector) {
            ring.mesh->subMeshes.push_back({static_cast<uint32_t>(t), 0});
            ring.mesh->subMeshBounds.push_back({vertices[indices[t]], vertices[indices[t]]});
        }
        ring.mesh->subMeshes.back().indexCount += 3;
        for (size_t k = t; k < t + 3; ++k) ring.mesh->subMeshBounds.back().Encapsulate(vertices[indices[k]]);
    }
    return ring;
}

}  // namespace offroad
