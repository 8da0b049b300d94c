/*
 * Builds the GLSL text of the three ground programs and registers each with the function that
 * fills its uniforms from a material. The two tile programs come from one fragment builder, with
 * or without the splat blend; the far program adds a vertex stage that lifts its vertices from the
 * height texture. All three light through LightGround and turn into the plain's colour by
 * SurroundFade, with their common inputs set in ApplyCommonValues. A uniform's name must be the
 * same in the source and in its setter.
 */
#include "world/ground/TerrainShader.h"

#include <string>

#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/ProgramInputs.h"
#include "frame/settings/TerrainSettingsTarget.h"
#include "world/ground/BaseMapFade.h"
#include "world/ground/MapSurround.h"

namespace offroad {

namespace {

using eng::gl::kLitFragmentCommon;

// Lighting shared by both ground stages: diffuse with shadows, a little sheen, fog.
const char* const kGroundLight = R"(
vec3 LightGround(vec3 albedo, vec3 n) {
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
    return ApplyFog(albedo * (uAmbient + uLightColor * ndl * shadow) + uEmission);
}
)";

// The tile programs: the full one blends the splat layers, the base one shows the base map alone.
// Which one a tile draws with is chosen per tile on the processor, by its distance from the camera.
std::string TileFragmentSource(bool layered) {
    // The main function is put together in pieces, so both variants start from the base map's
    // colour and end with the same fade and lighting.
    std::string body = R"(
void main() {
    vec2 mapUv = vWorld.xz / uTerrainSize;
    vec2 uv = SurroundMirror(mapUv);
    // The base map reads the plain's colour past the edge (its border), not its roads mirrored.
    vec3 albedo = texture(uBasemap, mapUv).rgb;
)";
    // Weights under 0.02 are dropped and the rest scaled back to a sum of one: 0.6, 0.39 and 0.01
    // become about 0.606, 0.394 and 0. The 0.001 floor matters only when all six are dropped,
    // where it prevents a division by zero. The broad sample repeats about 14 times more slowly
    // than the layers (1 / 0.071) and scales brightness from 0.775 to 1.275, leaving it unchanged
    // at 0.45.
    if (layered)
        body += R"(
    if (uHasSplat == 1) {
        vec4 w0 = texture(uSplat, vec3(uv, 0.0));
        vec4 w1 = texture(uSplat, vec3(uv, 1.0));
        float w[6] = float[6](w0.r, w0.g, w0.b, w0.a, w1.r, w1.g);
        vec2 t = uv * uTiling;
        vec3 layers = vec3(0.0);
        float total = 0.0;
        // Every lane of the software renderer reads every layer whichever way a branch goes: a
        // weight too small to count is made nothing rather than branched round, which costs more.
        for (int i = 0; i < 6; ++i) {
            float wi = w[i] < 0.02 ? 0.0 : w[i];
            layers += wi * texture(uLayers, vec3(t, float(i))).rgb;
            total += wi;
        }
        layers /= max(total, 0.001);
        // A slow variation over tens of metres hides the repeat of the layers.
        float broad = texture(uLayers, vec3(t * 0.071, 2.0)).r;
        // Fades into the base map before the base-map distance, where the next tile may draw the
        // base map alone: the change shows no edge.
        float fade = BaseMapFade(length(vWorld - uEye));
        albedo = mix(layers * (1.0 + 0.5 * (broad - 0.45)), albedo, fade);
    }
)";
    // The plain's colour goes on after the layers, so it covers them as well as the base map. The
    // normal is normalised again because interpolation between vertices shortens it.
    body += R"(
    albedo = mix(albedo, uPlainColor.rgb, SurroundFade(mapUv));
    vec3 n = normalize(vNormal);
    fragColor = vec4(LightGround(albedo * uColor.rgb, n), 1.0);
}
)";
    // GLSL wants the version line first and every name declared before its use, so the uniforms
    // precede the helper functions and main comes last. The base variant declares the splat inputs
    // too, but its main never reads them.
    return std::string("#version 330 core\n") + kLitFragmentCommon + kGroundLight + R"(
uniform sampler2DArray uSplat;
uniform sampler2DArray uLayers;
uniform sampler2D uBasemap;
uniform vec2 uTiling;
uniform float uTerrainSize;
uniform int uHasSplat;
uniform vec4 uPlainColor;
uniform float uBaseMapDistance;
out vec4 fragColor;
)" + BaseMapFadeGlsl + SurroundGlsl + body;
}

// Heights are decoded texel by texel and then blended between the four nearest. Red 128 with green
// 0 is 32768 / 65535, about 0.5, so about 1024 m under a terrain height of 2048. Indices are held
// to the last texel, since at uv 1 the right and lower neighbours would lie outside the texture.
std::string FarVertexSource() {
    // The model matrix is applied at height zero and the height added afterwards, so a vertical
    // scale in the matrix does not stretch it. The normal comes from the rise over four texels: on
    // a 1024 m map with 1025 texels a side that is 4 m, and a 4 m rise along x gives (-0.707,
    // 0.707, 0).
    return std::string(R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform sampler2D uHeightmap;
uniform vec4 uHeightST;
uniform float uTerrainHeight;
uniform float uTerrainSize;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vWorld;

float Height(vec2 uv) {
    ivec2 size = textureSize(uHeightmap, 0);
    vec2 p = clamp(uv, 0.0, 1.0) * vec2(size - 1);
    ivec2 i = ivec2(floor(p));
    vec2 f = p - vec2(i);
    ivec2 top = size - 1;
    vec4 a = texelFetch(uHeightmap, min(i, top), 0), b = texelFetch(uHeightmap, min(i + ivec2(1, 0), top), 0);
    vec4 c = texelFetch(uHeightmap, min(i + ivec2(0, 1), top), 0), d = texelFetch(uHeightmap, min(i + ivec2(1, 1), top), 0);
    float ha = (a.r * 65280.0 + a.g * 255.0) / 65535.0, hb = (b.r * 65280.0 + b.g * 255.0) / 65535.0;
    float hc = (c.r * 65280.0 + c.g * 255.0) / 65535.0, hd = (d.r * 65280.0 + d.g * 255.0) / 65535.0;
    return mix(mix(ha, hb, f.x), mix(hc, hd, f.x), f.y) * uTerrainHeight;
}
)") + SurroundGlsl + R"(
// Beyond the map's edge, the mirrored map falling into the plain.
float GroundHeight(vec2 uv) {
    float own = Height(SurroundMirror(uv));
    return mix(own, SurroundPlain(uv * uTerrainSize), SurroundFade(uv));
}

void main() {
    vec2 uv = aUv * uHeightST.xy + uHeightST.zw;
    vec4 w = uModel * vec4(aPos.x, 0.0, aPos.z, 1.0);
    float h = GroundHeight(uv);
    // The edge against the tiles carries its own heights, as the tiles draw their edge.
    w.y += aNormal.x > 0.5 ? aPos.y : h;
    // Forward differences over a few texels: the far ground is seen from afar, and each lookup
    // costs four fetches on a software renderer.
    float texel = 4.0 / float(textureSize(uHeightmap, 0).x - 1);
    float metres = texel * uTerrainSize;
    float dx = GroundHeight(uv + vec2(texel, 0.0)) - h;
    float dz = GroundHeight(uv + vec2(0.0, texel)) - h;
    vNormal = normalize(vec3(-dx, metres, -dz));
    vUv = uv;
    vWorld = w.xyz;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";
}

// Takes its map position from vUv, which the vertex stage has already scaled and offset, where the
// tile programs derive theirs from the world position.
std::string FarFragmentSource() {
    return std::string("#version 330 core\n") + kLitFragmentCommon + kGroundLight + R"(
uniform sampler2D uBasemap;
uniform float uTerrainSize;
uniform vec4 uPlainColor;
out vec4 fragColor;
)" + SurroundGlsl + R"(
void main() {
    vec3 albedo = mix(texture(uBasemap, vUv).rgb, uPlainColor.rgb, SurroundFade(vUv));
    fragColor = vec4(LightGround(albedo * uColor.rgb, normalize(vNormal)), 1.0);
}
)";
}

// Run first by every setter below. The textures set there use slots 4, 5 and 6, so they never
// displace the base map in slot 3.
void ApplyCommonValues(const eng::Material& m, eng::ProgramInputs& in) {
    const float size = m.GetFloat("_TerrainSize", 1024.0f);
    // The shaders divide by this size, so zero or a negative value falls back to 1024.
    in.SetFloat("uTerrainSize", size > 0 ? size : 1024.0f);
    in.SetTexture("uBasemap", m.GetTexture("_Basemap").get(), 3);
    in.SetFloat("uSurroundFall", MapSurround::fallMetres);
    in.SetFloat("uSurroundRoll", MapSurround::rollMetres);
    in.SetFloat("uPlainHeight", m.GetFloat("_PlainHeight", 0.0f));
    in.SetColor("uPlainColor", m.GetColor("_PlainColor", MapSurround{}.plainColor));
}

void ApplyTileValues(const eng::Material& m, const eng::Matrix4&, eng::ProgramInputs& in) {
    ApplyCommonValues(m, in);
    // Repeats across the whole map, not per metre: 256 on a 1024 m map makes each layer repeat
    // every 4 m.
    const eng::Color tiling = m.GetColor("_TexArrayTiling", eng::Color(256.0f, 256.0f, 0.0f, 0.0f));
    in.SetVector2("uTiling", eng::Vector2(tiling.r, tiling.g));
    const auto splat = m.GetTexture("_Splatmap"), layers = m.GetTexture("_TexArray");
    // The blend needs both arrays, each with more than one layer; otherwise the flag is 0 and the
    // full program shows the base map alone.
    in.SetInt("uHasSplat", splat && layers && splat->layers > 1 && layers->layers > 1 ? 1 : 0);
    in.SetFloat("uBaseMapDistance", m.GetFloat("_BaseMapDistance", TerrainSettings{}.baseMapDistance));
    in.SetTexture("uSplat", splat.get(), 4);
    in.SetTexture("uLayers", layers.get(), 5);
}

// The base program reads no splat layers: none are bound for it.
void ApplyBaseTileValues(const eng::Material& m, const eng::Matrix4&, eng::ProgramInputs& in) { ApplyCommonValues(m, in); }

void ApplyFarValues(const eng::Material& m, const eng::Matrix4&, eng::ProgramInputs& in) {
    ApplyCommonValues(m, in);
    const eng::Vector2 scale = m.GetTextureScale("_Heightmap"), offset = m.GetTextureOffset("_Heightmap");
    // Scale goes in xy and offset in zw, the order in which the vertex stage reads them; the
    // result also places the base map.
    in.SetVector4("uHeightST", eng::Vector4(scale.x, scale.y, offset.x, offset.y));
    in.SetFloat("uTerrainHeight", m.GetFloat("_TerrainHeight", 2048.0f));
    in.SetTexture("uHeightmap", m.GetTexture("_Heightmap").get(), 6);
}

}  // namespace

void RegisterTerrainShaders() {
    // One flag picks the name, the source and the setter, and they must stay matched: the base
    // setter never sets uHasSplat, the tiling or the layers that the full source reads.
    for (const bool layered : {true, false}) {
        eng::MaterialProgram tile;
        tile.name = layered ? "TerrainTile" : "TerrainTileBase";
        tile.fragmentSource = TileFragmentSource(layered);
        tile.renderType = "Opaque";
        tile.applyValues = layered ? &ApplyTileValues : &ApplyBaseTileValues;
        eng::MaterialPrograms::Add(std::move(tile));
    }
    // It places its vertices from a height texture, which a replacement camera's program would
    // not read: it carries no render type.
    eng::MaterialProgram far;
    far.name = "TerrainFar";
    far.vertexSource = FarVertexSource();
    far.fragmentSource = FarFragmentSource();
    far.applyValues = &ApplyFarValues;
    eng::MaterialPrograms::Add(std::move(far));
}

}  // namespace offroad
