/*
 * Supplies the GLSL of two programs that look up a mud patch's track texture by world position,
 * and registers them with the renderer. Both fragments share one snippet that turns a world
 * position into texture coordinates, and both get its rectangle through the same helper, so the
 * two agree on where a texel lies. The value functions carry material properties into uniforms, so
 * a name changed in the GLSL has to change there too.
 */
#include "world/ground/MudShader.h"

#include <string>

#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/ProgramInputs.h"

namespace offroad {

namespace {

using eng::gl::kLitFragmentCommon;

// Divides the offset from the square's first corner by its side: with a rectangle of (100, 200,
// 32), world x 116 and z 208 give (0.5, 0.25). The lower bound on the side keeps a zero from
// dividing.
const char* const kMaskPlace = R"(
uniform vec3 uMudRect;
vec2 MaskUv() { return (vWorld.xz - uMudRect.xy) / max(uMudRect.z, 0.001); }
)";

// The fade is round, not square: at uv (0.5, 0.95) the distance from the centre is 0.9 and half
// the track is left, while the corners lie beyond 1 and show nothing.
std::string TracksFragmentSource() {
    return std::string("#version 330 core\n") + kLitFragmentCommon + kMaskPlace + R"(
uniform sampler2D uMudMask;
out vec4 fragColor;
void main() {
    vec2 uv = MaskUv();
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) discard;
    vec4 m = texture(uMudMask, uv);
    // Tracks thin out towards the patch's rim, so the square never shows on the ground around it.
    float rim = 1.0 - smoothstep(0.8, 1.0, length(uv * 2.0 - 1.0));
    float deep = m.r * rim, ridge = m.g * rim;
    if (max(deep, ridge) < 0.06) discard;
    // The groove's slope from the texture's change across a texel bends the normal.
    vec2 texel = 1.0 / vec2(textureSize(uMudMask, 0));
    float hx = (texture(uMudMask, uv + vec2(texel.x, 0.0)).g - texture(uMudMask, uv + vec2(texel.x, 0.0)).r)
             - (texture(uMudMask, uv - vec2(texel.x, 0.0)).g - texture(uMudMask, uv - vec2(texel.x, 0.0)).r);
    float hz = (texture(uMudMask, uv + vec2(0.0, texel.y)).g - texture(uMudMask, uv + vec2(0.0, texel.y)).r)
             - (texture(uMudMask, uv - vec2(0.0, texel.y)).g - texture(uMudMask, uv - vec2(0.0, texel.y)).r);
    vec3 n = normalize(normalize(vNormal) - vec3(hx, 0.0, hz) * 1.5 * rim);
    // Pressed mud is wetter and darker; the pushed-up edges a little lighter.
    vec3 albedo = uColor.rgb * (1.0 - 0.5 * deep + 0.15 * ridge);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(v - uLightDir);
    float wet = 0.6 * deep;
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, wet)) * wet * ndl * shadow;
    fragColor = vec4(ApplyFog(albedo * (uAmbient + uLightColor * ndl * shadow) + uLightColor * specular), 1.0);
}
)";
}

std::string FeedbackFragmentSource() {
    return std::string("#version 330 core\n") + kLitFragmentCommon + kMaskPlace + R"(
out vec4 fragColor;
void main() { fragColor = texture(uMainTex, MaskUv()); }
)";
}

// A material without the rectangle gets a one metre square at the world's origin. The fourth
// number is not passed on.
void ApplyRect(const eng::Material& m, eng::ProgramInputs& in) {
    const eng::Color rect = m.GetColor("_MudMaskRect", eng::Color(0.0f, 0.0f, 1.0f, 0.0f));
    in.SetVector3("uMudRect", eng::Vector3(rect.r, rect.g, rect.b));
}

void ApplyTracksValues(const eng::Material& m, const eng::Matrix4&, eng::ProgramInputs& in) {
    ApplyRect(m, in);
    in.SetTexture("uMudMask", m.GetTexture("_MudMaskRender").get(), 2);
}

void ApplyFeedbackValues(const eng::Material& m, const eng::Matrix4&, eng::ProgramInputs& in) { ApplyRect(m, in); }

}  // namespace

void RegisterMudShaders() {
    eng::MaterialProgram tracks;
    tracks.name = "MudTracks";
    tracks.fragmentSource = TracksFragmentSource();
    // Opaque holds although the sheet has gaps: the fragment discards where there is no track and
    // writes an alpha of 1 elsewhere, so nothing needs blending.
    tracks.renderType = "Opaque";
    tracks.applyValues = &ApplyTracksValues;
    eng::MaterialPrograms::Add(std::move(tracks));
    eng::MaterialProgram feedback;
    feedback.name = "MudMaskFeedback";
    feedback.fragmentSource = FeedbackFragmentSource();
    feedback.renderType = "Opaque";
    feedback.applyValues = &ApplyFeedbackValues;
    eng::MaterialPrograms::Add(std::move(feedback));
}

}  // namespace offroad
