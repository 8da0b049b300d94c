/*
 * Measures a changing mesh's box and checks that its lists agree, so code that draws it can index
 * them without further tests.
 */
#include "platform/render/DynamicMesh.h"

namespace eng {

void DynamicMesh::RecalculateBounds() {
    if (vertices.empty()) {
        box = {};
        return;
    }
    // Starting from the first vertex keeps the origin out of the box when no vertex lies near it.
    box = {vertices.front(), vertices.front()};
    for (const Vector3& v : vertices) box.Encapsulate(v);
}

bool DynamicMesh::Validate(std::string* error) const {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const size_t n = vertices.size();
    if (triangles.size() % 3 != 0) return fail("triangle list is not a multiple of 3");
    // Having no vertices while naming some fails here too, since every index is then past the end.
    for (uint32_t i : triangles)
        if (i >= n) return fail("a triangle names a vertex past the end");
    if (!normals.empty() && normals.size() != n) return fail("normals do not match the vertices");
    if (!tangents.empty() && tangents.size() != n) return fail("tangents do not match the vertices");
    if (!colors.empty() && colors.size() != n) return fail("colours do not match the vertices");
    if (!uv.empty() && uv.size() != n) return fail("texture coordinates do not match the vertices");
    return true;
}

}  // namespace eng
