/*
 * Tests the ray against each triangle in the mesh's space, keeps the smallest positive distance
 * along it, and carries that point back to the world. On a miss, point and distance are not
 * written.
 */
#include "platform/paint/MeshRay.h"

#include <algorithm>
#include <cmath>

namespace eng::paint {

bool RayHitsMesh(const Mesh& mesh, const Matrix4& model, const Ray& ray, Vector3& point, float* distance,
                 const std::vector<size_t>* only) {
    // In the mesh's own space the triangles need no transforming; the distance along the ray is
    // the same fraction there.
    const Matrix4 inverse = glm::inverse(model);
    const Vector3 o = Vector3(inverse * Vector4(ray.origin, 1.0f));
    // A w of 0 keeps translation out of the direction. It is not normalised, so k counts in
    // lengths of the world direction.
    const Vector3 d = Vector3(inverse * Vector4(ray.direction, 0.0f));
    float best = INFINITY;
    std::vector<SubMesh> ranges;
    if (only)
        for (size_t s : *only)
            if (s < mesh.subMeshCount()) ranges.push_back(mesh.GetSubMesh(s));
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // A triangle counts when its first index lies in a chosen range; an empty list therefore
        // hits nothing.
        if (only && std::none_of(ranges.begin(), ranges.end(),
                                 [t](const SubMesh& r) { return t >= r.firstIndex && t < r.firstIndex + r.indexCount; }))
            continue;
        const Vector3& a = mesh.vertices[mesh.indices[t]];
        const Vector3& b = mesh.vertices[mesh.indices[t + 1]];
        const Vector3& c = mesh.vertices[mesh.indices[t + 2]];
        const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
        const float det = glm::dot(e1, p);
        // Near zero the ray runs along the triangle's plane, or the triangle has no area. The sign
        // is ignored, so both sides can be hit.
        if (std::fabs(det) < 1e-12f) continue;
        const Vector3 s = o - a;
        const float u = glm::dot(s, p) / det;
        if (u < 0 || u > 1) continue;
        const Vector3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) / det;
        if (v < 0 || u + v > 1) continue;
        const float k = glm::dot(e2, q) / det;
        if (k > 0 && k < best) best = k;
    }
    if (!std::isfinite(best)) return false;
    point = Vector3(model * Vector4(o + d * best, 1.0f));
    if (distance) *distance = glm::length(point - ray.origin);
    return true;
}

}  // namespace eng::paint
