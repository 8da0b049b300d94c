#pragma once
// Shaders a camera may draw everything with in place of each material's own. A replacement is
// keyed by a tag that every shader may carry ("RenderType": "Opaque", "Transparent", ...): a
// material whose shader's value for the key is one the replacement covers is drawn with the
// replacement; any other material is left out of that camera's picture.
#include <string>
#include <string_view>

namespace eng {

// The depth of what the camera sees: grey from black at the eye to white at the far plane.
// Covers "RenderType" = "Opaque".
inline constexpr std::string_view kViewDepthShader = "ViewDepth";

// The shader's value for a tag key, or "" when it carries none.
std::string ShaderTagOf(std::string_view shader, std::string_view key);
// Whether a known replacement shader covers that tag value.
bool ReplacementCovers(std::string_view replacement, std::string_view tagValue);
bool IsReplacementShader(std::string_view shader);

namespace gl {
const char* ViewDepthFragmentSource();
}  // namespace gl

}  // namespace eng
