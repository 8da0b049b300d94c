#pragma once
// A mesh rewritten while the game runs (skid marks, track masks): per-vertex colours and tangents
// besides positions, normals and texture coordinates, and bounds that stay as set. The bounds
// decide whether the mesh is in view, so a mesh that grows all over the world sets them once,
// large, rather than having them recomputed on each change.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"

namespace eng {

class DynamicMesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // empty, or one per vertex
    std::vector<Vector4> tangents;  // empty, or one per vertex
    std::vector<ColorBytes> colors;    // empty (white), or one per vertex
    std::vector<Vector2> uv;        // empty, or one per vertex; (0, 0) the top-left of the picture
    std::vector<uint32_t> triangles;

    const Bounds& bounds() const { return box; }
    void SetBounds(const Vector3& center, const Vector3& extents) { box = {center - extents, center + extents}; }
    // The box around the vertices, for meshes that do not set their own.
    void RecalculateBounds();

    // Triangle count a multiple of 3 and every index a vertex; each attribute list the vertex
    // count or empty.
    bool Validate(std::string* error = nullptr) const;
    // Counts a change (for whoever caches what it drew).
    void MarkChanged() { ++changes; }
    uint64_t version() const { return changes; }

private:
    Bounds box;
    uint64_t changes = 1;
};

}  // namespace eng
