#pragma once
// Triangle meshes: positions, normals, texture coordinates and indices, in submeshes that each take
// one material. Front faces wind clockwise as seen from the front (y up, z forward, x right).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

// An axis-aligned box.
struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    void Encapsulate(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& b) {
        min = glm::min(min, b.min);
        max = glm::max(max, b.max);
    }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    // The box around this box carried through a transform.
    Bounds Transformed(const Matrix4& m) const;
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty, or one per vertex
    std::vector<Vector2> uv;       // empty, or one per vertex
    std::vector<uint32_t> indices;
    // Empty means one submesh over every index.
    std::vector<SubMesh> subMeshes;
    // When there is one per submesh, each submesh's box in the mesh's space: a view that holds only
    // part of a large mesh draws only the submeshes it sees. Kept as given (MarkChanged leaves them).
    std::vector<Bounds> subMeshBounds;

    const Bounds& bounds() const { return localBounds; }
    void RecalculateBounds();
    // One box per submesh around the vertices its triangles use.
    void RecalculateSubMeshBounds();
    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    // Index count a multiple of 3, every index and submesh inside the arrays, attribute arrays the
    // vertex count or empty.
    bool Validate(std::string* error = nullptr) const;
    size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh GetSubMesh(size_t index) const;

    // Call after editing the arrays so a device uploads them again; also recomputes the bounds.
    void MarkChanged();
    uint64_t id() const { return uniqueId; }
    uint64_t version() const { return changeCount; }

    // Builds an indexed mesh (normals computed when none are given); none when the data is invalid.
    static std::shared_ptr<Mesh> Create(std::vector<Vector3> positions, std::vector<uint32_t> indices,
                                        std::vector<Vector3> normals = {}, std::vector<Vector2> uvs = {},
                                        std::string* error = nullptr);
    // Centred on the origin.
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
    // Along y, centred on the origin, with caps.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // In the xz plane facing up, centred on the origin, cells along each side.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int cells = 10);

private:
    uint64_t uniqueId;
    uint64_t changeCount = 1;
    Bounds localBounds;
};

// Ids of meshes and textures that have gone, for a device to free what it made for them.
namespace detail {
void ReleaseResource(uint64_t id);
std::vector<uint64_t> TakeReleasedResources();
uint64_t NextResourceId();
}  // namespace detail

}  // namespace eng
