#include "platform/paint/PaintAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace eng::paint {

namespace {

struct Chart {
    Vector3 normal{0.0f};
    Vector3 axisU{0.0f}, axisV{0.0f};
    std::vector<uint32_t> triangles;  // first index of each triangle
    Vector2 min{1e30f}, max{-1e30f};
    Vector2 place{0.0f};  // lower-left corner in the atlas, in metres before scaling
};

// Two axes across a plane, chosen from its normal alone so that equal normals give equal axes.
void PlaneAxes(const Vector3& n, Vector3& u, Vector3& v) {
    const Vector3 up = std::fabs(n.y) > 0.9f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    u = glm::normalize(glm::cross(up, n));
    v = glm::cross(n, u);
}

// Packs the charts in shelves of the given width (metres); returns the height used.
float Shelve(std::vector<Chart*>& charts, float width, float pad) {
    float x = 0, y = 0, shelf = 0;
    for (Chart* c : charts) {
        const Vector2 size = c->max - c->min;
        if (x > 0 && x + size.x + pad > width) {
            y += shelf + pad;
            x = 0;
            shelf = 0;
        }
        c->place = Vector2(x, y);
        x += size.x + pad;
        shelf = std::max(shelf, size.y);
    }
    return y + shelf;
}

}  // namespace

AtlasResult MakePaintAtlas(const Mesh& source, int textureSize) {
    AtlasResult result;
    if (source.vertices.empty() || source.indices.size() < 3 || !source.Validate()) return result;

    // Faces in one plane that touch share a chart; planes are told apart by normal and distance,
    // in steps fine enough for a body's panels, and faces by corners in common.
    std::map<std::tuple<int, int, int, int>, std::vector<uint32_t>> byPlane;
    std::vector<Vector3> normalOf(source.indices.size() / 3);
    const size_t triCount = source.indices.size() / 3;
    for (size_t t = 0; t < triCount; ++t) {
        const Vector3& a = source.vertices[source.indices[t * 3]];
        const Vector3& b = source.vertices[source.indices[t * 3 + 1]];
        const Vector3& c = source.vertices[source.indices[t * 3 + 2]];
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-12f) n = Vector3(0, 1, 0);
        n = glm::normalize(n);
        normalOf[t] = n;
        const float d = glm::dot(n, a);
        const auto key = std::make_tuple(static_cast<int>(std::lround(n.x * 50)), static_cast<int>(std::lround(n.y * 50)),
                                         static_cast<int>(std::lround(n.z * 50)), static_cast<int>(std::lround(d * 100)));
        byPlane[key].push_back(static_cast<uint32_t>(t));
    }
    auto cornerKey = [&](uint32_t index) {
        const Vector3& p = source.vertices[index];
        return std::make_tuple(static_cast<long>(std::lround(p.x * 1e4)), static_cast<long>(std::lround(p.y * 1e4)),
                               static_cast<long>(std::lround(p.z * 1e4)));
    };
    std::vector<Chart> chartStore;
    for (auto& [key, tris] : byPlane) {
        // Union-find over the plane's triangles by shared corners.
        std::vector<size_t> parent(tris.size());
        for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
        std::function<size_t(size_t)> root = [&](size_t i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
        std::map<std::tuple<long, long, long>, size_t> firstAt;
        for (size_t i = 0; i < tris.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                auto [it, fresh] = firstAt.emplace(cornerKey(source.indices[tris[i] * 3 + k]), i);
                if (!fresh) parent[root(i)] = root(it->second);
            }
        std::map<size_t, size_t> chartOfRoot;
        for (size_t i = 0; i < tris.size(); ++i) {
            const size_t r = root(i);
            auto [it, fresh] = chartOfRoot.emplace(r, chartStore.size());
            if (fresh) {
                chartStore.emplace_back();
                chartStore.back().normal = normalOf[tris[r]];
                PlaneAxes(chartStore.back().normal, chartStore.back().axisU, chartStore.back().axisV);
            }
            Chart& chart = chartStore[it->second];
            chart.triangles.push_back(tris[i] * 3);
            for (int k = 0; k < 3; ++k) {
                const Vector3& p = source.vertices[source.indices[tris[i] * 3 + k]];
                const Vector2 q(glm::dot(p, chart.axisU), glm::dot(p, chart.axisV));
                chart.min = glm::min(chart.min, q);
                chart.max = glm::max(chart.max, q);
            }
        }
    }

    std::vector<Chart*> charts;
    float area = 0;
    for (Chart& chart : chartStore) {
        charts.push_back(&chart);
        const Vector2 s = chart.max - chart.min;
        area += std::max(s.x, 1e-4f) * std::max(s.y, 1e-4f);
    }
    // Tallest first packs shelves tightly; ties keep the map's order, so the layout is the same on every run.
    std::stable_sort(charts.begin(), charts.end(),
                     [](const Chart* a, const Chart* b) { return (a->max.y - a->min.y) > (b->max.y - b->min.y); });

    // Grow the square's side (metres) until the shelves fit in it, padding three texels of the
    // final density around each chart.
    float side = std::sqrt(area) * 1.05f;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const float pad = side * 3.0f / static_cast<float>(textureSize);
        float widest = 0;
        for (const Chart* c : charts) widest = std::max(widest, c->max.x - c->min.x + pad);
        const float width = std::max(side, widest);
        const float height = Shelve(charts, width - pad, pad);
        if (height + pad <= side && width <= side) break;
        side *= 1.08f;
    }
    const float pad = side * 3.0f / static_cast<float>(textureSize);
    const float scale = 1.0f / side;

    auto mesh = std::make_shared<Mesh>();
    mesh->name = source.name;
    const bool hasNormals = source.normals.size() == source.vertices.size();
    // Each submesh keeps its own index range, so the materials keep their faces.
    for (size_t s = 0; s < source.subMeshCount(); ++s) {
        const SubMesh sub = source.GetSubMesh(s);
        SubMesh out{static_cast<uint32_t>(mesh->indices.size()), 0};
        for (const Chart* c : charts)
            for (uint32_t first : c->triangles) {
                if (first < sub.firstIndex || first >= sub.firstIndex + sub.indexCount) continue;
                for (int k = 0; k < 3; ++k) {
                    const uint32_t i = source.indices[first + k];
                    const Vector3& p = source.vertices[i];
                    const Vector2 q(glm::dot(p, c->axisU), glm::dot(p, c->axisV));
                    mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
                    mesh->vertices.push_back(p);
                    mesh->normals.push_back(hasNormals ? source.normals[i] : c->normal);
                    mesh->uv.push_back((q - c->min + c->place + Vector2(pad * 0.5f)) * scale);
                }
                out.indexCount += 3;
            }
        mesh->subMeshes.push_back(out);
    }
    if (source.subMeshes.empty()) mesh->subMeshes.clear();
    mesh->MarkChanged();
    result.mesh = std::move(mesh);
    result.uvPerMetre = scale;
    return result;
}

}  // namespace eng::paint
