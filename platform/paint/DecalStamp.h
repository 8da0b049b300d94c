#pragma once
// One decal stamp: a picture projected along a box onto a surface, and how it mixes into the
// texels under it. The same rule is applied on the GPU and on the processor:
//   coverage = shape alpha × tint alpha × pressure (0 to 1), where the box holds the point and
//              the surface faces the projector; 0 elsewhere
//   colour   = picture × tint, its alpha 1 (or, with coverageInGreen, the picture with green 1)
//   texel    = texel + (colour − texel) × coverage
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace eng::paint {

// A mesh as it stands in the world; its UVs address the texels painted.
struct PaintSurface {
    std::shared_ptr<const Mesh> mesh;
    Matrix4 model{1.0f};
};

struct DecalStamp {
    // From world space into the decal's box, which spans -0.5 to 0.5 on each axis; the picture
    // lies across x (left to right) and y (bottom to top) and is projected along +z.
    Matrix4 worldToDecal{1.0f};
    Vector3 direction{0, 0, 1};
    std::shared_ptr<const Texture> picture;
    // Where the decal is opaque; none: the picture's own alpha.
    std::shared_ptr<const Texture> shape;
    Color tint = Color::White();
    float pressure = 1.0f;
    // For metal/smoothness textures: green records how much of the texel the decals cover.
    bool coverageInGreen = false;
};

// The box of a decal at a world pose: its width is `width` metres times the scale (a negative x
// scale mirrors the picture), its depth the same as its width, turned by `angle` degrees about
// the projection axis.
DecalStamp StampAt(const Vector3& position, const Quaternion& rotation, Vector2 scale, float angle, float width);

// Surfaces that face away from the projector by less than this are left unpainted, so a decal does
// not smear along faces it only grazes.
inline constexpr float kFacingLimit = 0.2f;

}  // namespace eng::paint
