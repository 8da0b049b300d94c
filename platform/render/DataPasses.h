#pragma once
// Numbers worked out on the graphics processor: 16-bit textures of one or two channels that a mesh
// (seen through a matrix, with a depth test) or a full-screen pass is drawn into by a fragment
// stage of the caller's, then read back. Only while the GL device is the active renderer (its
// context current): Available() says so.
//
// A fragment stage (GLSL 3.30, no version line) writes `out vec4 result`. Drawing a mesh it gets
// `in vec3 vWorld` (the world position) and `in vec2 vUv`; a full-screen pass reads its inputs
// texel for texel with texelFetch at ivec2(gl_FragCoord.xy). Inputs are uniforms: floats by name,
// and data textures by name (sampler2D, one value per texel, 0..1).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace eng {

class DataTexture {
public:
    // channels 1 or 2 (more are taken as 2); sizes below 1 as 1.
    DataTexture(int width, int height, int channels);
    ~DataTexture();
    DataTexture(const DataTexture&) = delete;
    DataTexture& operator=(const DataTexture&) = delete;

    int width() const { return w; }
    int height() const { return h; }
    int channels() const { return c; }

    // width × height × channels values, row 0 first (row 0 is the bottom of a pass, -1 in y).
    bool Write(const std::vector<uint16_t>& values);
    bool Read(std::vector<uint16_t>& values) const;

    unsigned texture() const { return tex; }
    unsigned framebuffer() const { return fbo; }

private:
    int w, h, c;
    unsigned tex = 0, fbo = 0;
};

// A depth buffer for mesh passes into targets of its size, kept so that passes one after another
// share it rather than each making its own.
class DataDepth {
public:
    DataDepth(int width, int height);
    ~DataDepth();
    DataDepth(const DataDepth&) = delete;
    DataDepth& operator=(const DataDepth&) = delete;

    int width() const { return w; }
    int height() const { return h; }
    unsigned renderbuffer() const { return rb; }

private:
    int w, h;
    unsigned rb = 0;
};

struct DataInputs {
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, const DataTexture*>> textures;
};

namespace DataPasses {

bool Available();

// Clears the target to clear (and its depth to the far plane), then draws the mesh's triangles,
// both faces, the nearest surface winning. The depth buffer is depth when it is given and of the
// target's size, else one made for this pass.
bool DrawMesh(const Mesh& mesh, const Matrix4& viewProjection, const char* fragmentStage, const DataInputs& inputs,
              DataTexture& target, const Vector4& clear, std::string* error = nullptr, DataDepth* depth = nullptr);
// Every texel of the target once.
bool DrawFullScreen(const char* fragmentStage, const DataInputs& inputs, DataTexture& target, std::string* error = nullptr);

}  // namespace DataPasses
}  // namespace eng
