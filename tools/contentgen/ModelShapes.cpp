/*
 * Builds a mesh out of flat faces and writes finished models to disk. Boxes become eight corners,
 * and those corners and the cylinder's strips all end in Quad, which works out the normal and
 * winding and appends the vertices. Faces share no vertices, so each keeps its own normal, while
 * their indices collect in one list per material. Take comes last and hands out a copy without the
 * triangles that have no area.
 */
#include "tools/contentgen/ModelShapes.h"

#include <cmath>
#include <cstdio>

namespace contentgen {

// Finds the material's index list or starts an empty one. Starting one may move the others in
// memory, so use the reference before asking for another material.
std::vector<uint32_t>& ShapeMesh::Primitive(int material) {
    for (auto& [indices, m] : mesh.primitives)
        if (m == material) return indices;
    mesh.primitives.push_back({{}, material});
    return mesh.primitives.back().first;
}

// The corners may come in either order, and outward need only point to the right side, not be of
// unit length. For (0,0,0), (1,0,0), (0,1,0) the cross product is +z; with outward -z the normal
// is negated and the last two indices swap.
void ShapeMesh::Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward, int material) {
    Vector3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) return;
    n = glm::normalize(n);
    const bool flip = glm::dot(n, outward) < 0;
    if (flip) n = -n;
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    for (const Vector3& p : {a, b, c}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.uvs.emplace_back(p.x + p.z, p.y);
    }
    auto& idx = Primitive(material);
    if (flip) idx.insert(idx.end(), {base, base + 2, base + 1});
    else idx.insert(idx.end(), {base, base + 1, base + 2});
}

void ShapeMesh::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward,
                     int material) {
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The first three corners give no normal when two of them coincide or all lie in a line, so
    // the other half of the quad is tried. A quad with no area in either half is dropped.
    if (len < 1e-9f) n = glm::cross(c - a, d - a);
    if (glm::length(n) < 1e-9f) return;
    n = glm::normalize(n);
    // Clockwise from outside is where the corner order's cross product points outward.
    const bool flip = glm::dot(n, outward) < 0;
    if (flip) n = -n;
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    for (const Vector3& p : {a, b, c, d}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
    }
    // Planar box mapping: good enough for noise and dirt that tile over the body.
    const Vector3 an = glm::abs(n);
    for (const Vector3& p : {a, b, c, d}) {
        // Drops the axis the normal leans to most: a level face is mapped by x and z. On a tie x
        // goes first, then y.
        if (an.x >= an.y && an.x >= an.z) mesh.uvs.emplace_back(p.z, p.y);
        else if (an.y >= an.z) mesh.uvs.emplace_back(p.x, p.z);
        else mesh.uvs.emplace_back(p.x, p.y);
    }
    auto& idx = Primitive(material);
    // Both orders split the quad along a to c, so it should be convex.
    if (flip) idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void ShapeMesh::Hexahedron(const Vector3 (&c)[8], int material) {
    Vector3 centre(0.0f);
    for (const auto& p : c) centre += p * 0.125f;
    auto face = [&](int i0, int i1, int i2, int i3) {
        // From the body's centre to the face's centre is outward for any convex body, which spares
        // the face list below a consistent winding. In a unit cube the bottom gives (0, -0.5, 0).
        const Vector3 fc = (c[i0] + c[i1] + c[i2] + c[i3]) * 0.25f;
        Quad(c[i0], c[i1], c[i2], c[i3], fc - centre, material);
    };
    face(0, 1, 2, 3);  // bottom
    face(4, 5, 6, 7);  // top
    face(0, 1, 5, 4);  // left
    face(3, 2, 6, 7);  // right
    face(1, 2, 6, 5);  // front
    face(0, 3, 7, 4);  // back
}

void ShapeMesh::Box(const Vector3& a, const Vector3& b, int material) { Tapered(a, b, 0, 0, 0, material); }

void ShapeMesh::Tapered(const Vector3& a, const Vector3& b, float insetX, float insetBack, float insetFront, int material) {
    // Sorting lets the caller pass any two opposite corners. The insets are then taken from the
    // sorted box: 2 wide with insetX 0.3 leaves a top 1.4 wide.
    const Vector3 lo = glm::min(a, b), hi = glm::max(a, b);
    const Vector3 c[8] = {
        {lo.x, lo.y, lo.z},
        {lo.x, lo.y, hi.z},
        {hi.x, lo.y, hi.z},
        {hi.x, lo.y, lo.z},
        {lo.x + insetX, hi.y, lo.z + insetBack},
        {lo.x + insetX, hi.y, hi.z - insetFront},
        {hi.x - insetX, hi.y, hi.z - insetFront},
        {hi.x - insetX, hi.y, lo.z + insetBack},
    };
    Hexahedron(c, material);
}

// Needs x0 below x1, because the caps face fixed directions, and at least 3 segments. Angles start
// at +z and turn towards +y.
void ShapeMesh::CylinderX(float x0, float x1, float y, float z, float radius, int segments, int material) {
    const float step = 6.28318530718f / static_cast<float>(segments);
    auto at = [&](float x, int i) {
        const float a = step * static_cast<float>(i);
        return Vector3(x, y + std::sin(a) * radius, z + std::cos(a) * radius);
    };
    const Vector3 capL(x0, y, z), capR(x1, y, z);
    for (int i = 0; i < segments; ++i) {
        const Vector3 a0 = at(x0, i), a1 = at(x0, i + 1), b0 = at(x1, i), b1 = at(x1, i + 1);
        // The strip's middle angle gives its outward direction: with 4 segments the first strip
        // spans 0 to 90 degrees and faces 45.
        const float mid = step * (static_cast<float>(i) + 0.5f);
        const Vector3 out(0, std::sin(mid), std::cos(mid));
        Quad(a0, a1, b1, b0, out, material);
        // The caps as thin quads to the centre keep each face flat-lit like the rest.
        Quad(capL, a0, a1, capL, Vector3(-1, 0, 0), material);
        Quad(capR, b1, b0, capR, Vector3(1, 0, 0), material);
    }
}

eng::ModelMeshDesc ShapeMesh::Take() {
    // Degenerate quads (the caps' centre corner twice) keep one good triangle each; drop the
    // other so that no triangle has zero area.
    eng::ModelMeshDesc out = mesh;
    for (auto& [indices, m] : out.primitives) {
        std::vector<uint32_t> kept;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vector3 &p = out.positions[indices[i]], &q = out.positions[indices[i + 1]], &r = out.positions[indices[i + 2]];
            // Only indices go; a cap's spare centre vertex stays in the list, so the remaining
            // indices need no renumbering.
            if (glm::length(glm::cross(q - p, r - p)) > 1e-9f) kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        }
        indices = std::move(kept);
    }
    return out;
}

bool WriteModel(const std::string& root, const std::string& relative, const eng::ModelDesc& model) {
    std::string error;
    // Failure is returned, not fatal: WriteSuspensionModels carries on with its other models and
    // reports false at the end.
    if (!eng::ModelWriter::WriteGlb(model, root + "/" + relative, &error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return false;
    }
    std::printf("%s\n", relative.c_str());
    return true;
}

}  // namespace contentgen
