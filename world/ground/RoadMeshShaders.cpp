/*
 * Holds the fragment stages of the carving as GLSL text and finds them by shader name. The depth
 * and mask stages shade the strip mesh, the first merge stage copies the heights, and the final
 * one blends all three results.
 */
#include "world/ground/RoadMeshShaders.h"

namespace offroad {

namespace {

// With the camera at 200 m, a far plane of 400 m and a depth of 0.375, the surface is 150 m below,
// at 50 m; a _Distance of 100 gives 0.5.
constexpr const char* kDepthBake = R"(
in vec3 vWorld;
uniform float _Distance;
uniform float uCameraY;
uniform float uFar;
void main() {
    // The depth below an orthographic camera is linear: window depth times the far plane.
    float below = gl_FragCoord.z * uFar;
    result = vec4((uCameraY - below) / _Distance, 0.0, 0.0, 1.0);
}
)";

// The same formula as RoadMaskWeight; change both together, or the two paths carve different
// heights.
constexpr const char* kHeightMask = R"(
in vec2 vUv;
uniform float _HalfWidth;
uniform float _FlatHalfWidth;
void main() {
    float across = abs(vUv.x - 0.5) * 2.0 * _HalfWidth;
    float weight;
    if (!(_HalfWidth > _FlatHalfWidth)) {
        weight = across <= _HalfWidth ? 1.0 : 0.0;
    } else {
        float s = clamp((across - _FlatHalfWidth) / (_HalfWidth - _FlatHalfWidth), 0.0, 1.0);
        weight = 1.0 - s * s * (3.0 - 2.0 * s);
    }
    result = vec4(weight, 1.0, 0.0, 1.0);
}
)";

constexpr const char* kMergeFirst = R"(
uniform sampler2D _TexLayer1;
void main() {
    result = vec4(texelFetch(_TexLayer1, ivec2(gl_FragCoord.xy), 0).r, 0.0, 0.0, 1.0);
}
)";

// texelFetch reads by pixel index without filtering, so all three inputs must match the target
// texel for texel.
constexpr const char* kMergeFinal = R"(
uniform sampler2D _BaseHeightmap;
uniform sampler2D _InputTexture;
uniform sampler2D _Mask;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    float base = texelFetch(_BaseHeightmap, at, 0).r;
    float road = texelFetch(_InputTexture, at, 0).r;
    vec2 mask = texelFetch(_Mask, at, 0).rg;
    result = vec4(mask.g > 0.0 ? base + (road - base) * mask.r : base, 0.0, 0.0, 1.0);
}
)";

}  // namespace

// Names must match exactly; the returned text is a literal and stays valid throughout the run.
const char* RoadCarvingStage(std::string_view shader) {
    if (shader == "RoadDepthBake") return kDepthBake;
    if (shader == "RoadHeightMask") return kHeightMask;
    if (shader == "RoadMergeFirst") return kMergeFirst;
    if (shader == "RoadMergeFinal") return kMergeFinal;
    return nullptr;
}

}  // namespace offroad
