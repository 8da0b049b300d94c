/*
 * Holds the GLSL 3.30 sources of the GL back end as strings and joins lit fragment stages from
 * parts. A lit program pairs kStandardVs with a version line, kLitFragmentCommon and a main() of
 * its own, as standardFs does; the depth pair fills the shadow map that ShadowFactor reads. The
 * sky, occlusion and composite stages take vUv from kScreenVs; occlusion is worked out from depth
 * first, then the composite pass reads it with the camera's colour. Stages are tied by name, so an
 * output must keep the name and type its fragment stage reads.
 */
#include "platform/render/GlShaders.h"

#include <string>

namespace eng::gl {

// ---- lit meshes ----

const char* const kStandardVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per copy, when drawn instanced: placed by uModel × aInstance (rotation and even scale only).
layout(location = 3) in mat4 aInstance;
uniform int uInstanced;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvScaleOffset;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
out vec3 vWorld;
void main() {
    mat4 model = uInstanced == 1 ? uModel * aInstance : uModel;
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uInstanced == 1 ? mat3(model) * aNormal : uNormalMat * aNormal;
    vec2 uv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    // Pictures are stored top row first; mesh uv (0,0) is the bottom-left of the picture.
    vUv = vec2(uv.x, 1.0 - uv.y);
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// What every lit fragment stage shares: the inputs of kStandardVs, the light and shadow values, and
// the shadow-map lookup. A program adds its own values and its main().
const char* const kLitFragmentCommon = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform float uGloss;
uniform vec3 uEye;
uniform int uShadows;
uniform int uSoft;
uniform float uShadowStrength;
uniform float uBias;
uniform vec2 uShadowTexel;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

// Distance fog: linear from the start to the end distance.
vec3 ApplyFog(vec3 color) {
    if (uFog == 0) return color;
    float d = length(uEye - vWorld);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    return mix(color, uFogColor, f);
}

float ShadowFactor(vec3 n) {
#ifdef LIT_UNSHADOWED
    return 1.0;
#else
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
    float ref = p.z - uBias * (1.0 + 4.0 * slope);
    float lit = 0.0;
    if (uSoft == 1) {
        // Four filtered comparisons between the texels cover the 3 x 3 around the point, each
        // weighing four: a soft edge for less than half the reads of nine single ones.
        vec2 d = 0.5 * uShadowTexel;
        lit = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), ref)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), ref)) +
              texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), ref)) + texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), ref));
        lit *= 0.25;
    } else {
        lit = texture(uShadowMap, vec3(p.xy, ref));
    }
    return mix(1.0, lit, uShadowStrength);
#endif
}
)";

// Switches the lookup off by text alone: ShadowFactor tests LIT_UNSHADOWED with #ifdef, so the
// define has to stand before the text of kLitFragmentCommon. The shadow uniforms stay declared but
// go unread, so the linker may drop them and report location -1, which glUniform calls ignore; a
// missing shadow uniform in such a program is no error.
std::string UnshadowedSource(const std::string& fragmentSource) {
    // The defines go after the version line, which must come first.
    const size_t line = fragmentSource.rfind("#version", 0) == 0 ? fragmentSource.find('\n') : std::string::npos;
    // Reached when the source does not open with a version line, as with kLitFragmentCommon
    // itself. A version line further down does not count, since rfind with position 0 matches at
    // the very start or not at all.
    if (line == std::string::npos) return "#define LIT_UNSHADOWED\n" + fragmentSource;
    // With a first line of "#version 330 core" the line break is at index 17: the first 18
    // characters, break included, stay in front, the define gets a line of its own, and the rest
    // follows from index 18.
    return fragmentSource.substr(0, line + 1) + "#define LIT_UNSHADOWED\n" + fragmentSource.substr(line + 1);
}

namespace {
// The normal is normalised again because interpolation shortens it, and turned round on back faces
// so both sides of a sheet are lit. uLightDir points the way the light travels, hence the minus
// signs. Where ndl is 0 the shadow lookup is skipped: both light terms are multiplied by ndl, so
// its result could not show. The highlight's exponent runs from 8 to 128: a gloss of 0.5 gives 68
// at half strength, and 0 gives no highlight. Emission joins before the fog, so distance hides
// glowing surfaces too.
const std::string standardFs = std::string("#version 330 core\n") + kLitFragmentCommon + R"(
out vec4 fragColor;
void main() {
    vec4 albedo = uColor * texture(uMainTex, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = ndl > 0.0 ? ShadowFactor(n) : 1.0;
    vec3 lit = albedo.rgb * (uAmbient + uLightColor * ndl * shadow);
    vec3 v = normalize(uEye - vWorld);
    vec3 h = normalize(v - uLightDir);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 128.0, uGloss)) * uGloss * ndl * shadow;
    fragColor = vec4(ApplyFog(lit + uLightColor * specular + uEmission), albedo.a);
}
)";
}  // namespace

// Points into standardFs, so it must stay below it: within one file such objects are initialised
// in the order they are written. Both get their values at start-up, so another file's static
// initialiser must not read this pointer, which may still be null then.
const char* const kStandardFs = standardFs.c_str();

// Positions and instance matrices sit at the same locations as in kStandardVs, so one vertex
// layout can serve both programs. The instance matrix applies before uMvp; depths agree with the
// later lookup when uMvp is uLightViewProj × uModel.
const char* const kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aInstance;
uniform int uInstanced;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * (uInstanced == 1 ? aInstance * vec4(aPos, 1.0) : vec4(aPos, 1.0)); }
)";

// Writes no colour: the depth that rasterising produces is the whole result. Nothing is discarded
// here, so a surface with see-through texels fills the map as if it were solid.
const char* const kDepthFs = R"(#version 330 core
void main() {}
)";

// Everything lies at the same depth, so overlapping shapes rely on the order they are drawn in.
// Texture coordinates pass through without the vertical flip of kStandardVs, and locations 1 and 2
// hold other data than in the mesh layout.
const char* const kCanvasVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// There is no untextured path: a plain shape needs a white texel bound, so that a colour of (1, 0,
// 0, 0.5) comes out unchanged. The colour is not scaled by alpha here, so the blend mode has to
// allow for that.
const char* const kCanvasFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// ---- the sky ----

const char* const kSkyFs = R"(#version 330 core
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = dir.y;
    vec3 c = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.45)) : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(sun, 900.0) * 4.0 + pow(sun, 12.0) * 0.25);
    fragColor = vec4(c, 1.0);
}
)";

// ---- full-screen passes ----

// One triangle over the whole viewport, made from the vertex index alone (no vertex buffer).
const char* const kScreenVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Screen-space ambient occlusion from the depth buffer alone: each pixel's view-space point and
// normal are rebuilt from depth, and a hemisphere of points around it is tested against the depth
// of what the camera sees there. 1 is open, 0 fully hidden.
const char* const kOcclusionFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uDepth;
uniform mat4 uProj;
uniform mat4 uInvProj;
uniform float uRadius;
out float occlusion;

vec3 ViewPoint(vec2 uv) {
    float d = texture(uDepth, uv).r;
    vec4 p = uInvProj * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}

void main() {
    float d = texture(uDepth, vUv).r;
    if (d >= 1.0) {
        occlusion = 1.0;
        return;
    }
    vec3 p = ViewPoint(vUv);
    vec3 n = normalize(cross(dFdx(p), dFdy(p)));
    if (dot(n, -p) < 0.0) n = -n;
    vec3 t = normalize(abs(n.x) > 0.9 ? cross(n, vec3(0.0, 1.0, 0.0)) : cross(n, vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(n, t);
    // A turn per pixel from a hash of its position breaks the pattern into noise the blur removes.
    float turn = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    const int kSamples = 12;
    float hidden = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float f = (float(i) + 0.5) / float(kSamples);
        float a = float(i) * 2.3999632 + turn;
        float z = 0.15 + 0.85 * fract(f * 7.0);
        float s = sqrt(1.0 - z * z);
        vec3 k = vec3(cos(a) * s, sin(a) * s, z) * mix(0.1, 1.0, f * f);
        vec3 q = p + (t * k.x + b * k.y + n * k.z) * uRadius;
        vec4 clip = uProj * vec4(q, 1.0);
        vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
        if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) continue;
        float seen = ViewPoint(uv).z;
        float near = smoothstep(0.0, 1.0, uRadius / max(abs(p.z - seen), 1e-4));
        hidden += (seen < q.z - 0.02 * uRadius ? 1.0 : 0.0) * near;
    }
    occlusion = 1.0 - hidden / float(kSamples);
}
)";

// The camera's picture onto its target: occlusion (kept at half size, blurred over 3 x 3 of its
// texels by four filtered reads between them) darkens it, then
// tone mapping and grading when post-processing is on.
const char* const kCompositeFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uOcclusion;
uniform vec2 uTexel;
uniform int uUseOcclusion;
uniform float uOcclusionIntensity;
uniform int uUsePost;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uColorFilter;
out vec4 fragColor;

vec3 ToneMap(vec3 x) {
    // A filmic curve: a toe in the shadows, a soft shoulder towards white.
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec4 c = texture(uColor, vUv);
    if (uUseOcclusion == 1) {
        float ao = texture(uOcclusion, vUv + vec2(-0.5, -0.5) * uTexel).r + texture(uOcclusion, vUv + vec2(0.5, -0.5) * uTexel).r +
                   texture(uOcclusion, vUv + vec2(-0.5, 0.5) * uTexel).r + texture(uOcclusion, vUv + vec2(0.5, 0.5) * uTexel).r;
        ao *= 0.25;
        c.rgb *= mix(1.0, ao, uOcclusionIntensity);
    }
    if (uUsePost == 1) {
        vec3 g = ToneMap(c.rgb * uExposure);
        g = (g - 0.5) * uContrast + 0.5;
        float luma = dot(g, vec3(0.2126, 0.7152, 0.0722));
        g = mix(vec3(luma), g, uSaturation);
        c.rgb = clamp(g * uColorFilter, 0.0, 1.0);
    }
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), c.a);
}
)";

}  // namespace eng::gl
