#pragma once
// Flat-shaded solids for models built in code: boxes and slanted boxes from their eight corners,
// cylinders along x, each face lit by its own normal and wound clockwise from outside.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/ModelWriter.h"

namespace contentgen {

using eng::Vector3;

class ShapeMesh {
public:
    explicit ShapeMesh(std::string name) { mesh.name = std::move(name); }

    // Corners: bottom (y low) four then top four, each as left-back, left-front, right-front,
    // right-back.
    void Hexahedron(const Vector3 (&c)[8], int material);
    void Box(const Vector3& min, const Vector3& max, int material);
    // A box whose top face is narrowed and shortened: the top is inset by inset.x on each side and
    // by insetBack and insetFront along z (a cab with sloped windows, a hood that rounds off).
    void Tapered(const Vector3& min, const Vector3& max, float insetX, float insetBack, float insetFront, int material);
    // Along x from x0 to x1 about the centre (y, z).
    void CylinderX(float x0, float x1, float y, float z, float radius, int segments, int material);
    // A quad seen from the side its normal points to.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward, int material);

    // A triangle seen from the side outward points to.
    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward, int material);

    eng::ModelMeshDesc Take();
    bool empty() const { return mesh.positions.empty(); }

private:
    std::vector<uint32_t>& Primitive(int material);
    eng::ModelMeshDesc mesh;
};

// Writes root/relative and prints its path; false, with the reason on stderr, when it cannot.
bool WriteModel(const std::string& root, const std::string& relative, const eng::ModelDesc& model);

}  // namespace contentgen
