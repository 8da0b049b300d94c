/*
 * Builds the road surface's program and hands it to the renderer's registry. The registered entry
 * ties the fragment text to ApplyValues, which carries a material's values into the uniforms that
 * text declares, so a uniform renamed in one must be renamed in the other.
 */
#include "world/ground/RoadShader.h"

#include <string>

#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/ProgramInputs.h"

namespace offroad {

namespace {

std::string FragmentSource() {
    // GLSL wants the version line before any other code, so it precedes the shared lighting text.
    // Texture coordinates times the road width give metres: at width 6, u = 0.9 is 5.4 m, or 2.4 m
    // from the centre line. The ruts then lie 0.95 m out, and on a 4 m road 0.8 m. Normals are
    // looked up at texel centres: on a 1024 m map with 1025 texels, world x 512 maps to 512.5 /
    // 1025, the middle of texel 512.
    return std::string("#version 330 core\n") + eng::gl::kLitFragmentCommon + R"(
uniform sampler2D uTerrainNM;
uniform int uHasNormals;
uniform float uTerrainSize;
uniform float uRoadWidth;
out vec4 fragColor;

// On whole cells, in integers: a sine-based hash loses its digits kilometres along a road.
float Hash(vec2 p) {
    uvec2 q = uvec2(ivec2(p) + 65536);
    uint h = (q.x * 1597334677u) ^ (q.y * 3812015801u);
    h = (h ^ (h >> 16)) * 2246822519u;
    h ^= h >> 13;
    return float(h & 0xffffffu) / 16777215.0;
}
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 s = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), s.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), s.x), s.y);
}

void main() {
    vec3 n = normalize(vNormal);
    if (uHasNormals == 1) {
        vec2 size = vec2(textureSize(uTerrainNM, 0));
        vec2 uv = (vWorld.xz / uTerrainSize * (size - 1.0) + 0.5) / size;
        n = normalize(texture(uTerrainNM, uv).rgb * 2.0 - 1.0);
    }
    // Metres across (from the centre line) and along the road.
    vec2 m = vUv * uRoadWidth;
    float across = m.x - 0.5 * uRoadWidth;
    float halfWidth = 0.5 * uRoadWidth;
    float grain = Noise(m * 7.0) * 0.6 + Noise(m * 23.0) * 0.4;
    float patches = Noise(m * 0.35 + 3.7);
    vec3 gravel = mix(vec3(0.47, 0.43, 0.37), vec3(0.58, 0.54, 0.47), grain);
    gravel = mix(gravel, vec3(0.40, 0.35, 0.28), smoothstep(0.55, 0.85, patches) * 0.6);
    // Two wheel ruts, packed darker, a little apart from the centre.
    float rut = 0.0;
    for (int s = -1; s <= 1; s += 2) {
        float d = abs(across - float(s) * min(0.95, halfWidth * 0.4));
        rut = max(rut, 1.0 - smoothstep(0.25, 0.5, d + 0.08 * Noise(m * vec2(2.0, 0.5))));
    }
    vec3 albedo = mix(gravel, gravel * 0.72, rut * 0.7);
    // Worn into earth towards the edges.
    float edge = smoothstep(halfWidth - 0.9, halfWidth, abs(across) + 0.35 * Noise(m * vec2(1.5, 0.8)));
    albedo = mix(albedo, vec3(0.33, 0.28, 0.21), edge * 0.8);
    albedo *= uColor.rgb;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
    fragColor = vec4(ApplyFog(albedo * (uAmbient + uLightColor * ndl * shadow) + uEmission), 1.0);
}
)";
}

void ApplyValues(const eng::Material& m, const eng::Matrix4&, eng::ProgramInputs& in) {
    const float size = m.GetFloat("_TerrainSize", 1024.0f);
    // The shader divides by this size, so zero, negative and not-a-number values fall back to the
    // default.
    in.SetFloat("uTerrainSize", size > 0 ? size : 1024.0f);
    const float width = m.GetFloat("_RoadWidth", 6.0f);
    // A width of zero would collapse the whole surface pattern to a single point.
    in.SetFloat("uRoadWidth", width > 0 ? width : 6.0f);
    const auto normals = m.GetTexture("_TerrainNM");
    // Without a picture to read, the shader keeps the mesh's own normal.
    in.SetInt("uHasNormals", normals && normals->HasPicture() ? 1 : 0);
    in.SetTexture("uTerrainNM", normals.get(), 3);
}

}  // namespace

// The name is the one RoadMesh's MT_Road holds by default.
void RegisterRoadShader() {
    eng::MaterialProgram program;
    program.name = "Road";
    program.fragmentSource = FragmentSource();
    program.renderType = "Opaque";
    program.applyValues = &ApplyValues;
    eng::MaterialPrograms::Add(std::move(program));
}

}  // namespace offroad
