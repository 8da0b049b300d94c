// The GPU path: the surface drawn in UV space into a copy of the texture, one pass a stamp, each
// pass reading the texels the last one left; the result is read back into the picture.
#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/paint/DecalStamper.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Graphics.h"

namespace eng::paint {

namespace {

// The UV, not the position, decides where a vertex lands: (0.25, 1) becomes (-0.5, 1) in clip
// space, so each fragment is one texel of the target. World position and normal travel along as
// varyings for the decal test.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = vec4(aUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Stamps are drawn a batch at a time: each batch one pass, its stamps applied in order to each
// texel, each result held to eight bits a channel as the texture would between passes.
constexpr int kBatch = 7;

// The source is assembled around kBatch, but the array sizes inside the text are a literal 7: both
// have to change together, or the unrolled calls and the uploads would run past the arrays.
std::string FragmentSource() {
    std::string src = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform sampler2D uDestination;
uniform int uCount;
uniform mat4 uWorldToDecal[7];
uniform vec3 uDirection[7];
uniform vec4 uTint[7];
uniform float uPressure[7];
uniform int uCoverageInGreen[7];
uniform float uFacingLimit;
)";
    // GLSL 3.30 lets sampler arrays be indexed only by constant expressions, so each slot has
    // samplers of its own name instead of an element in an array.
    for (int i = 0; i < kBatch; ++i)
        src += "uniform sampler2D uPicture" + std::to_string(i) + ";\nuniform sampler2D uShape" + std::to_string(i) + ";\n";
    // A face looking straight at the projector has a dot product of -1 with the direction; above
    // -0.2, about 78 degrees of tilt, the texel keeps its colour. The v coordinate is flipped, so
    // the top of the box (y = 0.5) reads the picture's first row. With green set, tint colour is
    // ignored and only its alpha counts. The last line rounds to a whole byte: half coverage of
    // white over 0 gives 128/255.
    src += R"(out vec4 fragColor;
vec4 Stamp(vec4 dst, vec3 n, mat4 toDecal, vec3 direction, vec4 tint, float pressure, int green, sampler2D picture,
           sampler2D shape) {
    if (dot(n, direction) > -uFacingLimit) return dst;
    vec3 l = (toDecal * vec4(vWorld, 1.0)).xyz;
    if (any(greaterThan(abs(l), vec3(0.5)))) return dst;
    vec2 uv = vec2(l.x + 0.5, 0.5 - l.y);
    float cover = clamp(texture(shape, uv).a * tint.a * pressure, 0.0, 1.0);
    if (cover <= 0.0) return dst;
    vec4 pic = texture(picture, uv);
    vec4 src = green == 1 ? vec4(pic.r, 1.0, pic.b, pic.a) : vec4(pic.rgb * tint.rgb, 1.0);
    return floor((dst + (src - dst) * cover) * 255.0 + 0.5) / 255.0;
}
void main() {
    vec4 dst = texelFetch(uDestination, ivec2(gl_FragCoord.xy), 0);
    vec3 n = normalize(vNormal);
)";
    // One guarded call a slot, in rising order, each taking the previous result as its
    // destination. That is what puts later stamps over earlier ones within a single pass.
    for (int i = 0; i < kBatch; ++i) {
        const std::string k = std::to_string(i);
        src += "    if (uCount > " + k + ") dst = Stamp(dst, n, uWorldToDecal[" + k + "], uDirection[" + k + "], uTint[" + k +
               "], uPressure[" + k + "], uCoverageInGreen[" + k + "], uPicture" + k + ", uShape" + k + ");\n";
    }
    src += "    fragColor = dst;\n}\n";
    return src;
}

// What the stamper made on the context. Kept for the context's life: the game has one.
struct GpuState {
    uint64_t generation = 0;
    GLuint program = 0;
    GLuint vao = 0, vbo = 0;
    // Two framebuffers with a texture each: a pass reads one and draws into the other, since
    // sampling a texture while rendering into it is undefined in GL.
    GLuint fbo[2] = {0, 0};
    GLuint tex[2] = {0, 0};
    int width = 0, height = 0;
    struct Picture {
        GLuint tex = 0;
        uint64_t version = 0;
    };
    // Uploaded pictures by texture id, with the version last uploaded, so an unchanged picture is
    // sent once however many stamps use it.
    std::unordered_map<uint64_t, Picture> pictures;
    bool failed = false;
};

GpuState& State() {
    static GpuState state;
    return state;
}

bool EnsureProgram(GpuState& st) {
    if (st.program) return true;
    // A failed build is remembered, so the compile and its log line are not repeated on each call;
    // a new device generation clears the flag.
    if (st.failed) return false;
    const std::string fragment = FragmentSource();
    std::string error;
    st.program = LinkGlProgram(kVertex, fragment.c_str(), error);
    if (!st.program) {
        st.failed = true;
        Log::Error("decal stamper: the program does not build: " + error);
        return false;
    }
    glGenVertexArrays(1, &st.vao);
    glGenBuffers(1, &st.vbo);
    glGenFramebuffers(2, st.fbo);
    glGenTextures(2, st.tex);
    return true;
}

// Uploads only when the picture is new or its version has moved on. An upload binds the texture to
// whichever unit is active, so the caller must select the unit first.
GLuint PictureTexture(GpuState& st, const Texture& t) {
    GpuState::Picture& p = st.pictures[t.id()];
    if (p.tex && p.version == t.version()) return p.tex;
    if (!p.tex) glGenTextures(1, &p.tex);
    glBindTexture(GL_TEXTURE_2D, p.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.image.data());
    // There is only one mip level, and GL's default minifying filter wants a full chain; without
    // this the texture would be incomplete. Clamping below stops linear filtering from bleeding
    // the opposite edge in at the box's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p.version = t.version();
    return p.tex;
}

// The GL state the device relies on, put back after the passes.
struct SavedState {
    GLint drawFbo, readFbo, program, vao, arrayBuffer, activeTexture, viewport[4];
    // One unit for the destination and two for each of the 7 slots: 1 + 2 × 7 = 15. A larger
    // kBatch needs more here and in both loops.
    GLint textures[15];
    GLboolean blend, depth, cull, scissor;
    GLint unpack, pack;
    SavedState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        // Read before the loop below, which changes the active unit as it walks through them.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 15; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures[i]);
        }
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    }
    ~SavedState() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
        for (int i = 0; i < 15; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, textures[i]);
        }
        // Comes after the loop for the same reason: restoring the bindings moves the active unit.
        glActiveTexture(activeTexture);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depth);
        set(GL_CULL_FACE, cull);
        set(GL_SCISSOR_TEST, scissor);
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
        glPixelStorei(GL_PACK_ALIGNMENT, pack);
    }
};

void Uniform(GLuint program, const char* name, int v) { glUniform1i(glGetUniformLocation(program, name), v); }

// A rectangle of texels, x0 and y0 inclusive, x1 and y1 exclusive; empty when x0 >= x1.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // Grows to the bounding rectangle of both, gaps included. Empty ones are treated apart because
    // their zeros would count as a corner: {10, 10, 20, 20} joined to a default rectangle would
    // become {0, 0, 20, 20}.
    void Add(const TexelRect& r) {
        if (r.empty()) return;
        if (empty()) {
            *this = r;
            return;
        }
        x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0), x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
    }
};

// The world box of a stamp.
void StampBox(const DecalStamp& s, Vector3& lo, Vector3& hi) {
    const Matrix4 box = glm::inverse(s.worldToDecal);
    lo = Vector3(1e30f), hi = Vector3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on each axis: i = 5 gives (0.5, -0.5, 0.5).
        // Bounding all eight corners keeps the box right for a turned decal, if larger than the
        // decal itself.
        const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const Vector3 w = Vector3(box * Vector4(corner, 1.0f));
        lo = glm::min(lo, w), hi = glm::max(hi, w);
    }
}

}  // namespace

// Draws the stamps in batches, swapping between two textures, and replaces target only at the very
// end. Each false return therefore leaves the picture as it came, which Stamp relies on when it
// falls back to the processor.
bool StampOnGpu(const PaintSurface& surface, const std::vector<DecalStamp>& stamps, Image& target) {
    if (!surface.mesh || target.empty()) return false;
    const Mesh& mesh = *surface.mesh;
    if (mesh.uv.size() != mesh.vertices.size() || mesh.indices.empty()) return false;
    // epoxy gives the version as ten times the major number plus the minor, so 33 is GL 3.3.
    if (epoxy_gl_version() < 33) return false;
    GpuState& st = State();
    // Names made on an earlier device's context mean nothing on this one (that context is gone).
    if (st.generation != Graphics::DeviceGeneration()) {
        // The old names are dropped without being deleted: on the new context the same numbers
        // could belong to other objects.
        st = GpuState();
        st.generation = Graphics::DeviceGeneration();
    }
    // Errors left by earlier GL calls are drained here, so that the check at the end speaks only
    // for this run.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Has to stand before the first bind; its destructor then restores the state on every return
    // below.
    SavedState saved;
    if (!EnsureProgram(st)) return false;

    const int W = target.width(), H = target.height();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, st.tex[i]);
        // Only the first texture gets the picture. The second is given storage with undefined
        // contents, which the first pass fills by a copy.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, i == 0 ? target.data() : nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, st.fbo[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, st.tex[i], 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    }

    // One vertex a triangle corner: position, normal, uv.
    std::vector<float> data;
    data.reserve(mesh.indices.size() * 8);
    const bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // The face normal, used when the mesh has none of its own for each vertex. Its length is
        // twice the triangle's area, which does no harm because the fragment shader normalises.
        const Vector3 fn = glm::cross(mesh.vertices[mesh.indices[t + 1]] - mesh.vertices[mesh.indices[t]],
                                      mesh.vertices[mesh.indices[t + 2]] - mesh.vertices[mesh.indices[t]]);
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.indices[t + k];
            const Vector3& p = mesh.vertices[i];
            const Vector3 n = hasNormals ? mesh.normals[i] : fn;
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, mesh.uv[i].x, mesh.uv[i].y});
        }
    }
    glBindVertexArray(st.vao);
    glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(6 * sizeof(float)));

    // The shader does the mixing itself, so blending would apply it twice. Culling must be off
    // because a mirrored UV island reverses the winding of its triangles.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, W, H);
    glUseProgram(st.program);
    // The inverse transpose keeps normals square to their faces under uneven scale: stretched by 2
    // along x, (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the stretched edge (2, -1,
    // 0).
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(surface.model)));
    glUniformMatrix4fv(glGetUniformLocation(st.program, "uModel"), 1, GL_FALSE, &surface.model[0][0]);
    glUniformMatrix3fv(glGetUniformLocation(st.program, "uNormalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
    glUniform1f(glGetUniformLocation(st.program, "uFacingLimit"), kFacingLimit);
    Uniform(st.program, "uDestination", 0);
    for (int i = 0; i < kBatch; ++i) {
        // Slot i owns units 1 + 2i and 2 + 2i, so slot 6 ends at 14. The binding loop in each pass
        // uses the same numbering.
        Uniform(st.program, ("uPicture" + std::to_string(i)).c_str(), 1 + 2 * i);
        Uniform(st.program, ("uShape" + std::to_string(i)).c_str(), 2 + 2 * i);
    }

    std::vector<const DecalStamp*> usable;
    // Stamps with no picture are passed over here, before batching, so they take up no slot. The
    // order of the others is kept.
    for (const DecalStamp& s : stamps)
        if (s.picture && !s.picture->image.empty()) usable.push_back(&s);
    // Each triangle's world box and texel rectangle, so that a pass touches only the texels of
    // the triangles its stamps can reach.
    const size_t triCount = mesh.indices.size() / 3;
    std::vector<Vector3> triLo(triCount), triHi(triCount);
    std::vector<TexelRect> triRect(triCount);
    for (size_t t = 0; t < triCount; ++t) {
        Vector2 uvLo(1e30f), uvHi(-1e30f);
        triLo[t] = Vector3(1e30f), triHi[t] = Vector3(-1e30f);
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.indices[t * 3 + k];
            const Vector3 w = Vector3(surface.model * Vector4(mesh.vertices[i], 1.0f));
            triLo[t] = glm::min(triLo[t], w), triHi[t] = glm::max(triHi[t], w);
            uvLo = glm::min(uvLo, mesh.uv[i]), uvHi = glm::max(uvHi, mesh.uv[i]);
        }
        // One texel of margin on each side guards against rounding at the edges: at W = 1024, u
        // from 0.25 to 0.5 gives 255 to 513. Triangles wholly outside the texture come out empty
        // after clamping, and Add ignores them.
        triRect[t] = {std::max(0, static_cast<int>(std::floor(uvLo.x * W)) - 1), std::max(0, static_cast<int>(std::floor(uvLo.y * H)) - 1),
                      std::min(W, static_cast<int>(std::ceil(uvHi.x * W)) + 1), std::min(H, static_cast<int>(std::ceil(uvHi.y * H)) + 1)};
    }
    glEnable(GL_SCISSOR_TEST);
    // Where the two textures may differ: all of the second, at first, which holds nothing yet.
    TexelRect dirty{0, 0, W, H}, touched;
    // The index of the texture that holds the latest result.
    int current = 0;
    // Sixteen usable stamps make three passes, of 7, 7 and 2.
    for (size_t first = 0; first < usable.size(); first += kBatch) {
        const int count = static_cast<int>(std::min<size_t>(kBatch, usable.size() - first));
        TexelRect reach;
        for (int i = 0; i < count; ++i) {
            Vector3 lo, hi;
            StampBox(*usable[first + i], lo, hi);
            for (size_t t = 0; t < triCount; ++t)
                if (glm::all(glm::lessThanEqual(triLo[t], hi)) && glm::all(glm::greaterThanEqual(triHi[t], lo))) reach.Add(triRect[t]);
        }
        // No swap happens for a batch that reaches nothing, so current and dirty stay valid for
        // the next one.
        if (reach.empty()) continue;
        const int next = 1 - current;
        // The pass writes only where the surface lies: what differs between the two comes across first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, st.fbo[current]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, st.fbo[next]);
        if (!dirty.empty()) {
            // The scissor also limits a blit, so it must be opened to the dirty rectangle before
            // the copy and set to the pass's own only afterwards.
            glScissor(dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0);
            glBlitFramebuffer(dirty.x0, dirty.y0, dirty.x1, dirty.y1, dirty.x0, dirty.y0, dirty.x1, dirty.y1, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glScissor(reach.x0, reach.y0, reach.x1 - reach.x0, reach.y1 - reach.y0);
        // After the copy both textures agree, and the draw can change only what lies within reach,
        // so that is all the next pass has to bring across.
        dirty = reach;
        touched.Add(reach);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, st.tex[current]);
        Matrix4 toDecal[kBatch];
        float direction[kBatch * 3], tint[kBatch * 4], pressure[kBatch];
        int green[kBatch];
        for (int i = 0; i < count; ++i) {
            const DecalStamp& s = *usable[first + i];
            toDecal[i] = s.worldToDecal;
            for (int k = 0; k < 3; ++k) direction[i * 3 + k] = s.direction[k];
            tint[i * 4] = s.tint.r, tint[i * 4 + 1] = s.tint.g, tint[i * 4 + 2] = s.tint.b, tint[i * 4 + 3] = s.tint.a;
            pressure[i] = s.pressure;
            green[i] = s.coverageInGreen ? 1 : 0;
            glActiveTexture(GL_TEXTURE1 + 2 * i);
            glBindTexture(GL_TEXTURE_2D, PictureTexture(st, *s.picture));
            glActiveTexture(GL_TEXTURE2 + 2 * i);
            // With no usable shape the picture is bound to both units, and its own alpha decides
            // the coverage.
            const Texture& shape = s.shape && !s.shape->image.empty() ? *s.shape : *s.picture;
            glBindTexture(GL_TEXTURE_2D, PictureTexture(st, shape));
        }
        glUniform1i(glGetUniformLocation(st.program, "uCount"), count);
        glUniformMatrix4fv(glGetUniformLocation(st.program, "uWorldToDecal"), count, GL_FALSE, &toDecal[0][0][0]);
        glUniform3fv(glGetUniformLocation(st.program, "uDirection"), count, direction);
        glUniform4fv(glGetUniformLocation(st.program, "uTint"), count, tint);
        glUniform1fv(glGetUniformLocation(st.program, "uPressure"), count, pressure);
        glUniform1iv(glGetUniformLocation(st.program, "uCoverageInGreen"), count, green);
        // The whole mesh is drawn in each pass; the scissor discards what lies outside the reach.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 8));
        current = next;
    }
    // Only what the passes touched is read back; the rest is as it was.
    Image result = target;
    if (!touched.empty()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, st.fbo[current]);
        // The rows read are shorter than the image's, so GL is told the full row length and the
        // pointer starts at the rectangle's first texel. It goes back to 0 afterwards because
        // SavedState does not hold it.
        glPixelStorei(GL_PACK_ROW_LENGTH, W);
        glReadPixels(touched.x0, touched.y0, touched.x1 - touched.x0, touched.y1 - touched.y0, GL_RGBA, GL_UNSIGNED_BYTE,
                     result.data() + (static_cast<size_t>(touched.y0) * W + touched.x0) * 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    for (GLuint a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
    // Checked before target is replaced, so a GL error anywhere in the run discards the result.
    if (glGetError() != GL_NO_ERROR) return false;
    target = std::move(result);
    return true;
}

}  // namespace eng::paint
