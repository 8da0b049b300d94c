#pragma once
// The OpenGL pass that draws blended batches over the opaque scene: depth tested against it but
// not written, both faces, colour times texture, source-over blending. Needs a current GL 3.3
// context from Init to destruction.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/BlendedBatch.h"

namespace eng {

class GlBlendPass {
public:
    GlBlendPass() = default;
    ~GlBlendPass();
    GlBlendPass(const GlBlendPass&) = delete;
    GlBlendPass& operator=(const GlBlendPass&) = delete;

    bool Init(std::string& error);
    // textureName gives the GL texture to sample for a batch's texture (none: plain white).
    // Returns the number of draw calls made.
    int Draw(const Matrix4& viewProjection, const std::vector<BlendedBatch>& batches,
             const std::function<unsigned(const Texture*)>& textureName);

private:
    unsigned program = 0, vao = 0, vbo = 0, ebo = 0;
    int viewProjLocation = -1;
};

}  // namespace eng
