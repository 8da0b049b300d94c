/*
 * Draws vehicle materials: a fragment shader that mixes dirt into the paint by height and noise
 * before lighting, and the code that fills its uniforms from a material. The uniforms depend on
 * the object's model matrix as well as the material, so they have to be set again when either
 * changes.
 */
#include "platform/render/VehicleShader.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"

namespace eng::gl {

// A name shorter than the prefix gives a shorter piece, which compares unequal. The match is
// case-sensitive.
bool IsVehicleShader(std::string_view shader) { return shader.substr(0, 7) == "Vehicle"; }

const char* VehicleFragmentSource() {
    // Static, so the returned pointer stays valid after the call. The version line has to come
    // before the shared code. Dirt is full below an edge and fades out over it: with level 0.5 and
    // noise 0.5, height 0.4 gives an edge of 0.175 and dirt 0.875, height 0.5 gives 0.075 and
    // about 0.39, and height 0.6 falls below zero and stays clean.
    static const std::string source = std::string("#version 330 core\n") + kLitFragmentCommon + R"(
uniform mat4 uModelInverse;
uniform int uHasPaint;
uniform vec4 uPaintColor;
uniform float uPaintMetallic;
uniform float uPaintSmoothness;
uniform vec4 uDirtColor;
uniform float uDirtLevel;
uniform float uDirtSmoothness;
uniform float uDirtStart;
uniform float uDirtEnd;
uniform float uDirtDistribution;
uniform sampler2D uDirtNoise;
uniform vec2 uDirtNoiseScale;
out vec4 fragColor;

void main() {
    vec4 base = (uHasPaint == 1 ? uPaintColor : uColor) * texture(uMainTex, vUv);
    float gloss = uHasPaint == 1 ? uPaintSmoothness : uGloss;
    float metal = uHasPaint == 1 ? uPaintMetallic : 0.0;
    // Height of this point in the mesh's own space, from where dirt starts to where it may reach.
    float height = (uModelInverse * vec4(vWorld, 1.0)).y;
    float h = clamp((height - uDirtStart) / max(uDirtEnd - uDirtStart, 0.0001), 0.0, 1.0);
    float noise = texture(uDirtNoise, vUv * uDirtNoiseScale).r;
    float edge = uDirtLevel * 1.15 - h + (noise - 0.5) * uDirtDistribution * 0.6;
    float dirt = uDirtLevel > 0.0 ? clamp(edge * 6.0, 0.0, 1.0) * (0.75 + 0.25 * noise) : 0.0;
    vec3 albedo = mix(base.rgb, uDirtColor.rgb * (0.8 + 0.4 * noise), dirt);
    gloss = mix(gloss, uDirtSmoothness, dirt);
    metal = mix(metal, 0.0, dirt);

    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
    vec3 diffuse = albedo * (1.0 - 0.5 * metal);
    vec3 lit = diffuse * (uAmbient + uLightColor * ndl * shadow);
    vec3 v = normalize(uEye - vWorld);
    vec3 hv = normalize(v - uLightDir);
    vec3 tint = mix(vec3(1.0), albedo, metal);
    float specular = pow(max(dot(n, hv), 0.0), mix(8.0, 128.0, gloss)) * gloss * ndl * shadow;
    fragColor = vec4(ApplyFog(lit + uLightColor * tint * specular + uEmission), base.a);
}
)";
    return source.c_str();
}

void ApplyVehicleMaterial(unsigned program, const Material& m, const Matrix4& model,
                          void (*bindTexture)(void* context, const Texture* texture, int unit), void* context) {
    auto u = [program](const char* name) { return glGetUniformLocation(program, name); };
    // Takes a world position back into the mesh's space, so the dirt line stays with the body when
    // the vehicle tilts.
    const Matrix4 inverse = glm::inverse(model);
    glUniformMatrix4fv(u("uModelInverse"), 1, GL_FALSE, glm::value_ptr(inverse));
    // Without a paint colour the shader falls back to the standard colour and gloss, with no
    // metal.
    const bool paint = m.HasColor("_PaintColor");
    glUniform1i(u("uHasPaint"), paint ? 1 : 0);
    const Color p = m.GetColor("_PaintColor");
    glUniform4f(u("uPaintColor"), p.r, p.g, p.b, p.a);
    glUniform1f(u("uPaintMetallic"), Scalar::Clamp01(m.GetFloat("_PaintMetallic", 0.3f)));
    glUniform1f(u("uPaintSmoothness"), Scalar::Clamp01(m.GetFloat("_PaintSmoothness", 0.6f)));
    const Color d = m.GetColor("_DirtColor", Color(0.32f, 0.24f, 0.16f, 1.0f));
    glUniform4f(u("uDirtColor"), d.r, d.g, d.b, d.a);
    glUniform1f(u("uDirtLevel"), Scalar::Clamp01(m.GetFloat("_DirtLevel", 0.0f)));
    glUniform1f(u("uDirtSmoothness"), Scalar::Clamp01(m.GetFloat("_DirtSmoothness", 0.1f)));
    glUniform1f(u("uDirtStart"), m.GetFloat("_DirtStartPoint", 0.0f));
    glUniform1f(u("uDirtEnd"), m.GetFloat("_DirtEndPoint", 1.0f));
    glUniform1f(u("uDirtDistribution"), Scalar::Clamp01(m.GetFloat("_DirtDistribution", 0.95f)));
    Vector2 scale = m.GetTextureScale("_DirtNoise");
    // A zero scale would read one spot of the noise for the whole mesh, so it becomes 1. A scale
    // with just one zero side is kept.
    if (scale == Vector2(0.0f)) scale = Vector2(1.0f);
    glUniform2f(u("uDirtNoiseScale"), scale.x, scale.y);
    // The sampler holds a unit number, which must match the unit bound below.
    glUniform1i(u("uDirtNoise"), 2);
    // Without a noise picture white is bound, so noise reads 1 everywhere: the edge is even, and
    // at the default raggedness it rises by 0.5 * 0.95 * 0.6 = 0.285.
    const auto noise = m.GetTexture("_DirtNoise");
    bindTexture(context, noise.get(), 2);
}

}  // namespace eng::gl
