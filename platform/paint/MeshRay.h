#pragma once
// Where a ray first meets a mesh's triangles (either side), for placing paint on what is seen.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Components.h"
#include "platform/render/Mesh.h"

namespace eng::paint {

// False when the ray misses; otherwise the nearest hit in front of the origin, in world space.
// With `only`, just the triangles of those submeshes count (the painted ones, say, not the glass).
bool RayHitsMesh(const Mesh& mesh, const Matrix4& model, const Ray& ray, Vector3& point, float* distance = nullptr,
                 const std::vector<size_t>* only = nullptr);

}  // namespace eng::paint
