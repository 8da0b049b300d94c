/*
 * Supplies the fragment stage for vehicle materials and the function that fills its uniforms from
 * a material. RegisterVehicleShader puts both into one program record, so the uniform names set in
 * ApplyValues have to match those declared in the GLSL text. The shader builds a surface in
 * layers: paint or plain colour, then decals, then dirt, and only then lighting, rim and coat.
 * Decals and dirt each blend over the colour, gloss and metal left by the step before, so the
 * order of those blocks decides what covers what.
 */
#include "vehicle/assembly/VehicleShader.h"

#include <string>

#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/ProgramInputs.h"

namespace offroad {

namespace {

// The version line has to stand first in GLSL, and the shared lit text must precede the body,
// which uses names it does not declare, such as vUv, uLightDir and ShadowFactor. Dirt cover at
// level 0.5, halfway up and with noise 0.5: edge is 0.575 - 0.5 = 0.075, times 6 is 0.45, times
// 0.875 is about 0.39. The factor 1.15 lets full dirt reach the upper height, where h is 1 and a
// plain level of 1 would leave an edge of 0.
std::string FragmentSource() {
    return std::string("#version 330 core\n") + eng::gl::kLitFragmentCommon + R"(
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
uniform int uHasDecals;
uniform sampler2D uDecalTex;
uniform sampler2D uDecalMSTex;
uniform float uFresnelAmount;
uniform float uFresnelScale;
uniform float uFresnelBias;
uniform float uFresnelPower;
uniform vec4 uFresnelColor;
uniform float uCoatAmount;
uniform float uCoatSmoothness;
out vec4 fragColor;

void main() {
    vec4 base = (uHasPaint == 1 ? uPaintColor : uColor) * texture(uMainTex, vUv);
    float gloss = uHasPaint == 1 ? uPaintSmoothness : uGloss;
    float metal = uHasPaint == 1 ? uPaintMetallic : 0.0;
    if (uHasDecals == 1) {
        // Decals lie on the paint, under the dirt; green in the metal/smoothness texture says
        // how much of the texel they cover.
        // The decal textures are addressed by the mesh's own UVs, row 0 at v = 0, as they were
        // stamped: vUv is flipped for pictures stored top row first.
        vec2 paintUv = vec2(vUv.x, 1.0 - vUv.y);
        vec4 decal = texture(uDecalTex, paintUv);
        vec4 ms = texture(uDecalMSTex, paintUv);
        base.rgb = mix(base.rgb, decal.rgb, decal.a);
        metal = mix(metal, ms.r, ms.g);
        gloss = mix(gloss, ms.a, ms.g);
    }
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
    float facing = 1.0 - max(dot(n, v), 0.0);
    float fresnel = uFresnelAmount * clamp(uFresnelBias + uFresnelScale * pow(facing, max(uFresnelPower, 0.01)), 0.0, 1.0);
    vec3 rim = uFresnelColor.rgb * fresnel * (1.0 - dirt) * (uAmbient + uLightColor * 0.5);
    float coat = uCoatAmount * (1.0 - dirt) * pow(max(dot(n, hv), 0.0), mix(16.0, 256.0, uCoatSmoothness)) * uCoatSmoothness * ndl * shadow;
    fragColor = vec4(ApplyFog(lit + uLightColor * tint * specular + rim + uLightColor * coat + uEmission), base.a);
}
)";
}

void ApplyValues(const eng::Material& m, const eng::Matrix4& model, eng::ProgramInputs& in) {
    namespace Scalar = eng::Scalar;
    // Takes world positions back to the mesh's own space, so the dirt line stays with the body
    // when the vehicle tips over. The model matrix must be invertible, so no axis may be scaled to
    // zero.
    in.SetMatrix4("uModelInverse", glm::inverse(model));
    // With 0 here the shader takes uColor and uGloss and a metal value of 0, and the three paint
    // uniforms below have no effect.
    in.SetInt("uHasPaint", m.HasColor("_PaintColor") ? 1 : 0);
    in.SetColor("uPaintColor", m.GetColor("_PaintColor"));
    // The body's paint takes its finish ("_Metallic", "_Glossiness"); a part's own paint keeps its
    // paint values, whatever its model's material says.
    const bool body = m.shader == "VehicleBody" && m.HasFloat("_Metallic") && m.HasFloat("_Glossiness");
    // Both finish values must be present: a body with only one of them takes the paint pair for
    // both, and 0.3 and 0.6 where that pair is missing too.
    in.SetFloat("uPaintMetallic", Scalar::Clamp01(body ? m.GetFloat("_Metallic") : m.GetFloat("_PaintMetallic", 0.3f)));
    in.SetFloat("uPaintSmoothness", Scalar::Clamp01(body ? m.GetFloat("_Glossiness") : m.GetFloat("_PaintSmoothness", 0.6f)));
    // The amount multiplies the whole rim term, so the default of 0 switches it off whatever the
    // other values are. Scale and bias go in unclamped because the shader clamps their sum and
    // keeps the power at 0.01 or more.
    in.SetFloat("uFresnelAmount", Scalar::Clamp01(m.GetFloat("_FresnelAmount", 0.0f)));
    in.SetFloat("uFresnelScale", m.GetFloat("_FresnelScale", 0.0f));
    in.SetFloat("uFresnelBias", m.GetFloat("_FresnelBias", 0.0f));
    in.SetFloat("uFresnelPower", m.GetFloat("_FresnelPower", 1.0f));
    in.SetColor("uFresnelColor", m.GetColor("_FresnelColor", eng::Color::White()));
    in.SetFloat("uCoatAmount", Scalar::Clamp01(m.GetFloat("_CoatAmount", 0.0f)));
    in.SetFloat("uCoatSmoothness", Scalar::Clamp01(m.GetFloat("_CoatSmoothness", 0.0f)));
    const auto decals = m.GetTexture("_DecalTex");
    const auto decalsMS = m.GetTexture("_DecalMSTex");
    // One texture without the other counts as no decals, since the shader's decal branch samples
    // both.
    in.SetInt("uHasDecals", decals && decalsMS ? 1 : 0);
    in.SetTexture("uDecalTex", decals.get(), 3);
    in.SetTexture("uDecalMSTex", decalsMS.get(), 4);
    in.SetColor("uDirtColor", m.GetColor("_DirtColor", eng::Color(0.32f, 0.24f, 0.16f, 1.0f)));
    in.SetFloat("uDirtLevel", Scalar::Clamp01(m.GetFloat("_DirtLevel", 0.0f)));
    in.SetFloat("uDirtSmoothness", Scalar::Clamp01(m.GetFloat("_DirtSmoothness", 0.1f)));
    // The shader maps these heights to 0..1: from 0.2 to 1.2, a point at 0.7 gives 0.5. An end at
    // or below the start turns the climb into a hard step, because the divisor is held at 0.0001
    // or more.
    in.SetFloat("uDirtStart", m.GetFloat("_DirtStartPoint", 0.0f));
    in.SetFloat("uDirtEnd", m.GetFloat("_DirtEndPoint", 1.0f));
    in.SetFloat("uDirtDistribution", Scalar::Clamp01(m.GetFloat("_DirtDistribution", 0.95f)));
    eng::Vector2 scale = m.GetTextureScale("_DirtNoise");
    // A scale of zero on both axes would read the same noise texel everywhere and flatten the
    // ragged edge, so it becomes 1.
    if (scale == eng::Vector2(0.0f)) scale = eng::Vector2(1.0f);
    in.SetVector2("uDirtNoiseScale", scale);
    in.SetTexture("uDirtNoise", m.GetTexture("_DirtNoise").get(), 2);
}

}  // namespace

void RegisterVehicleShader() {
    eng::MaterialProgram program;
    program.name = "Vehicle";
    program.matchesPrefix = true;
    program.fragmentSource = FragmentSource();
    program.renderType = "Opaque";
    program.applyValues = &ApplyValues;
    eng::MaterialPrograms::Add(std::move(program));
}

}  // namespace offroad
