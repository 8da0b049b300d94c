/*
 * Decides by tag which materials a replacement shader draws, and holds the GLSL fragment source of
 * the view depth one.
 */
#include "platform/render/ReplacementShaders.h"

#include "platform/render/MaterialPrograms.h"

namespace eng {

std::string ShaderTagOf(std::string_view shader, std::string_view key) {
    if (key != "RenderType") return "";
    return std::string(RenderTypeOf(shader));
}

bool ReplacementCovers(std::string_view replacement, std::string_view tagValue) {
    return replacement == kViewDepthShader && tagValue == "Opaque";
}

bool IsReplacementShader(std::string_view shader) { return shader == kViewDepthShader; }

namespace gl {

// Uses straight-line distance from the eye: with near 1 and far 11, a point 6 away gives 0.5. The
// 1e-4 floor avoids dividing by zero when near equals far.
const char* ViewDepthFragmentSource() {
    return R"(#version 330 core
in vec3 vWorld;
uniform vec3 uEye;
uniform vec2 uDepthRange;  // near, far
out vec4 fragColor;
void main() {
    float d = clamp((distance(vWorld, uEye) - uDepthRange.x) / max(uDepthRange.y - uDepthRange.x, 1e-4), 0.0, 1.0);
    fragColor = vec4(d, d, d, 1.0);
}
)";
}

}  // namespace gl
}  // namespace eng
