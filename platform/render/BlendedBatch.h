#pragma once
// See-through geometry built on the processor each frame (particles, lines, dynamic meshes): world
// positions, texture coordinates and vertex colours, drawn after the opaque scene with alpha
// blending, farthest batch first, without writing depth.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace eng {

class Texture;

struct BlendedVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};  // (0, 0) is the top-left of the picture
    ColorBytes color;
};

struct BlendedBatch {
    std::vector<BlendedVertex> vertices;
    std::vector<uint32_t> indices;
    // None draws untextured (white).
    const Texture* texture = nullptr;
    // Distance along the view of the batch's centre; batches are drawn in decreasing order.
    float viewDepth = 0.0f;
};

}  // namespace eng
