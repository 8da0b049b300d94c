// The GPU path: the surface drawn in UV space into a copy of the texture, one pass a stamp, each
// pass reading the texels the last one left; the result is read back into the picture.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/paint/DecalStamper.h"
#include "platform/render/Graphics.h"

namespace eng::paint {

namespace {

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

const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform sampler2D uDestination;
uniform sampler2D uPicture;
uniform sampler2D uShape;
uniform mat4 uWorldToDecal;
uniform vec3 uDirection;
uniform vec4 uTint;
uniform float uPressure;
uniform int uCoverageInGreen;
uniform float uFacingLimit;
out vec4 fragColor;
void main() {
    vec4 dst = texelFetch(uDestination, ivec2(gl_FragCoord.xy), 0);
    fragColor = dst;
    if (dot(normalize(vNormal), uDirection) > -uFacingLimit) return;
    vec3 l = (uWorldToDecal * vec4(vWorld, 1.0)).xyz;
    if (any(greaterThan(abs(l), vec3(0.5)))) return;
    vec2 uv = vec2(l.x + 0.5, 0.5 - l.y);
    float cover = clamp(texture(uShape, uv).a * uTint.a * uPressure, 0.0, 1.0);
    vec4 pic = texture(uPicture, uv);
    vec4 src = uCoverageInGreen == 1 ? vec4(pic.r, 1.0, pic.b, pic.a) : vec4(pic.rgb * uTint.rgb, 1.0);
    fragColor = dst + (src - dst) * cover;
}
)";

GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("decal stamper: shader does not build: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// What the stamper made on the context. Kept for the context's life: the game has one.
struct GpuState {
    uint64_t generation = 0;
    GLuint program = 0;
    GLuint vao = 0, vbo = 0;
    GLuint fbo[2] = {0, 0};
    GLuint tex[2] = {0, 0};
    int width = 0, height = 0;
    struct Picture {
        GLuint tex = 0;
        uint64_t version = 0;
    };
    std::unordered_map<uint64_t, Picture> pictures;
    bool failed = false;
};

GpuState& State() {
    static GpuState state;
    return state;
}

bool EnsureProgram(GpuState& st) {
    if (st.program) return true;
    if (st.failed) return false;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) {
        st.failed = true;
        return false;
    }
    st.program = glCreateProgram();
    glAttachShader(st.program, vs);
    glAttachShader(st.program, fs);
    glLinkProgram(st.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(st.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(st.program);
        st.program = 0;
        st.failed = true;
        Log::Error("decal stamper: program does not link");
        return false;
    }
    glGenVertexArrays(1, &st.vao);
    glGenBuffers(1, &st.vbo);
    glGenFramebuffers(2, st.fbo);
    glGenTextures(2, st.tex);
    return true;
}

GLuint PictureTexture(GpuState& st, const Texture& t) {
    GpuState::Picture& p = st.pictures[t.id()];
    if (p.tex && p.version == t.version()) return p.tex;
    if (!p.tex) glGenTextures(1, &p.tex);
    glBindTexture(GL_TEXTURE_2D, p.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.image.data());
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
    GLint textures[3];
    GLboolean blend, depth, cull, scissor;
    GLint unpack, pack;
    SavedState() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 3; ++i) {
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
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, textures[i]);
        }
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

}  // namespace

bool StampOnGpu(const PaintSurface& surface, const std::vector<DecalStamp>& stamps, Image& target) {
    if (!surface.mesh || target.empty()) return false;
    const Mesh& mesh = *surface.mesh;
    if (mesh.uv.size() != mesh.vertices.size() || mesh.indices.empty()) return false;
    if (epoxy_gl_version() < 33) return false;
    GpuState& st = State();
    // Names made on an earlier device's context mean nothing on this one (that context is gone).
    if (st.generation != Graphics::DeviceGeneration()) {
        st = GpuState();
        st.generation = Graphics::DeviceGeneration();
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    SavedState saved;
    if (!EnsureProgram(st)) return false;

    const int W = target.width(), H = target.height();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, st.tex[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, target.data());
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

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, W, H);
    glUseProgram(st.program);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(surface.model)));
    glUniformMatrix4fv(glGetUniformLocation(st.program, "uModel"), 1, GL_FALSE, &surface.model[0][0]);
    glUniformMatrix3fv(glGetUniformLocation(st.program, "uNormalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
    glUniform1f(glGetUniformLocation(st.program, "uFacingLimit"), kFacingLimit);
    Uniform(st.program, "uDestination", 0);
    Uniform(st.program, "uPicture", 1);
    Uniform(st.program, "uShape", 2);

    int current = 0;
    for (const DecalStamp& s : stamps) {
        if (!s.picture || s.picture->image.empty()) continue;
        const int next = 1 - current;
        // The pass writes only where the surface lies; the rest of the texture comes across first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, st.fbo[current]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, st.fbo[next]);
        glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, st.tex[current]);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, PictureTexture(st, *s.picture));
        glActiveTexture(GL_TEXTURE2);
        const Texture& shape = s.shape && !s.shape->image.empty() ? *s.shape : *s.picture;
        glBindTexture(GL_TEXTURE_2D, PictureTexture(st, shape));
        glUniformMatrix4fv(glGetUniformLocation(st.program, "uWorldToDecal"), 1, GL_FALSE, &s.worldToDecal[0][0]);
        glUniform3f(glGetUniformLocation(st.program, "uDirection"), s.direction.x, s.direction.y, s.direction.z);
        glUniform4f(glGetUniformLocation(st.program, "uTint"), s.tint.r, s.tint.g, s.tint.b, s.tint.a);
        glUniform1f(glGetUniformLocation(st.program, "uPressure"), s.pressure);
        Uniform(st.program, "uCoverageInGreen", s.coverageInGreen ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 8));
        current = next;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, st.fbo[current]);
    Image result(W, H);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, result.data());
    for (GLuint a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
    if (glGetError() != GL_NO_ERROR) return false;
    target = std::move(result);
    return true;
}

}  // namespace eng::paint
