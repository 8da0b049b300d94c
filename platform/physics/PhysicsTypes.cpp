/*
 * Builds collider descriptions and reads heights from a sampled grid. The factories set the shape
 * and its own dimensions, leave the other fields at their defaults and check nothing. HeightAt
 * turns away an invalid grid, then blends corner heights that it reads through Sample.
 */
#include "platform/physics/PhysicsTypes.h"

#include <cmath>

namespace eng {

bool HeightfieldData::Valid() const {
    return samplesX >= 2 && samplesZ >= 2 && spacingX > 0.0f && spacingZ > 0.0f &&
           heights.size() == static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ);
}

// Indices past the border are clamped to it, which needs at least one sample per axis, so call
// this on a grid that passes Valid.
float HeightfieldData::Sample(int ix, int iz) const {
    ix = Scalar::Clamp(ix, 0, samplesX - 1);
    iz = Scalar::Clamp(iz, 0, samplesZ - 1);
    return heights[static_cast<size_t>(iz) * static_cast<size_t>(samplesX) + static_cast<size_t>(ix)];
}

float HeightfieldData::HeightAt(float localX, float localZ) const {
    if (!Valid()) return 0.0f;
    const float gx = Scalar::Clamp(localX / spacingX, 0.0f, static_cast<float>(samplesX - 1));
    const float gz = Scalar::Clamp(localZ / spacingZ, 0.0f, static_cast<float>(samplesZ - 1));
    // The far edge belongs to the last cell: with 5 samples, gx = 4 gives ix = 3 and fx = 1, which
    // keeps ix + 1 in range.
    const int ix = std::min(static_cast<int>(gx), samplesX - 2);
    const int iz = std::min(static_cast<int>(gz), samplesZ - 2);
    const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    const float h00 = Sample(ix, iz), h10 = Sample(ix + 1, iz);
    const float h01 = Sample(ix, iz + 1), h11 = Sample(ix + 1, iz + 1);
    // Each cell is split along its (1,0)-(0,1) diagonal, as the collision shape does.
    if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    // Works back from the (1,1) corner: h00 = 0, h10 = 1, h01 = 2, h11 = 5 at fx = fz = 0.75 give
    // 5 - 0.75 - 1 = 3.25. At 0.5 both formulas give 1.5, so the surface has no step along the
    // diagonal.
    return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

ColliderDesc ColliderDesc::Box(const Vector3& size) {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.size = size;
    return d;
}

ColliderDesc ColliderDesc::Sphere(float radius) {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere;
    d.radius = radius;
    return d;
}

ColliderDesc ColliderDesc::Capsule(float radius, float height) {
    ColliderDesc d;
    d.shape = ColliderShape::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

ColliderDesc ColliderDesc::Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    ColliderDesc d;
    d.shape = ColliderShape::Mesh;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}

ColliderDesc ColliderDesc::Heightfield(std::shared_ptr<const HeightfieldData> data) {
    ColliderDesc d;
    d.shape = ColliderShape::Heightfield;
    d.heightfield = std::move(data);
    return d;
}

}  // namespace eng
