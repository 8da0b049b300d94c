/*
 * Runs a caller's fragment stage into a 16-bit texture and reports whether OpenGL accepted it. A
 * DataTexture owns a texture and the framebuffer around it; Write and Read move values between
 * memory and that texture, and both passes draw into its framebuffer. Each pass checks the target
 * before touching GL, saves the renderer's bindings, links a program for this one call, draws,
 * checks for errors and deletes what it made. Textures made while the GL device is not active keep
 * id 0, and calls on them return false.
 */
#include "platform/render/DataPasses.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlProgram.h"
#include "platform/render/Graphics.h"

namespace eng {

namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vWorld = aPos;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// One triangle over the whole target.
constexpr const char* kScreenVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

GLenum FormatOf(int channels) { return channels == 1 ? GL_RED : GL_RG; }

// What the passes change, put back afterwards so the renderer finds its own state.
struct SavedState {
    GLint framebuffer = 0, viewport[4] = {0, 0, 0, 0}, program = 0, vertexArray = 0;
    SavedState() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    }
    // Runs on every return after the save, a failed link included. The depth test, depth writes
    // and active unit go to fixed values, not to saved ones.
    ~SavedState() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
};

// The version line has to come first in GLSL, so it is put in front here together with the output;
// a stage that declares result again fails to compile.
GLuint Link(const char* vertex, const char* fragmentStage, std::string* error) {
    const std::string fragment = std::string("#version 330 core\nout vec4 result;\n") + fragmentStage;
    std::string why;
    const GLuint program = LinkGlProgram(vertex, fragment.c_str(), why);
    if (!program && error) *error = why;
    return program;
}

// False (with the reason) when the target has no texture, before any GL call: there may be no
// context at all.
bool HasTexture(const DataTexture& target, std::string* error) {
    if (target.framebuffer()) return true;
    if (error) *error = "the target has no texture on the graphics processor";
    return false;
}

// Needs the program in use, since glUniform calls act on the current one. Textures take units in
// list order, so two of them get units 0 and 1. A name the program does not use has location -1,
// which GL ignores.
void SetInputs(GLuint program, const DataInputs& inputs) {
    for (const auto& [name, value] : inputs.floats) glUniform1f(glGetUniformLocation(program, name.c_str()), value);
    int unit = 0;
    for (const auto& [name, texture] : inputs.textures) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture ? texture->texture() : 0);
        glUniform1i(glGetUniformLocation(program, name.c_str()), unit);
        ++unit;
    }
    glActiveTexture(GL_TEXTURE0);
}

// GL holds an error until it is asked for, so one check after the draw also catches errors from
// the setup before it.
bool Finish(std::string* error) {
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) *error = "OpenGL error " + std::to_string(e);
        return false;
    }
    return true;
}

}  // namespace

DataTexture::DataTexture(int width, int height, int channels)
    : w(std::max(width, 1)), h(std::max(height, 1)), c(channels <= 1 ? 1 : 2) {
    if (!DataPasses::Available()) return;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Normalised 16-bit storage: a stage's 0..1 result is scaled by 65535, so 0.25 reads back as
    // about 16384, and 65535 written from memory is sampled as 1.0.
    glTexImage2D(GL_TEXTURE_2D, 0, c == 1 ? GL_R16 : GL_RG16, w, h, 0, FormatOf(c), GL_UNSIGNED_SHORT, nullptr);
    // There are no mip levels, so the default mipmapped filter would leave the texture incomplete;
    // nearest also keeps neighbouring values from being blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Both ids go back to 0, so a format the driver cannot draw into looks the same to callers as
    // having no GL.
    if (!complete) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &tex);
        fbo = tex = 0;
    }
}

DataTexture::~DataTexture() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    // The driver keeps a deleted texture's storage until the commands that used it are done, and
    // a map's roads are carved one after another in one frame: without the wait each carving's
    // tens of megabytes stayed beside the next one's.
    if (tex) glFinish();
}

DataDepth::DataDepth(int width, int height) : w(std::max(width, 1)), h(std::max(height, 1)) {
    if (!DataPasses::Available()) return;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

DataDepth::~DataDepth() {
    if (!rb) return;
    glDeleteRenderbuffers(1, &rb);
    glFinish();  // as for a texture: the storage goes only once the driver is done with it
}

bool DataTexture::Write(const std::vector<uint16_t>& values) {
    // A 4 by 4 texture of two channels takes exactly 32 values; the cast comes first so the
    // product is worked out in size_t.
    if (!tex || values.size() != static_cast<size_t>(w) * h * c) return false;
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are tightly packed. With the default alignment of 4, a row of three one-channel texels
    // (6 bytes) would be taken as 8 and the rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, FormatOf(c), GL_UNSIGNED_SHORT, values.data());
    return glGetError() == GL_NO_ERROR;
}

bool DataTexture::Read(std::vector<uint16_t>& values) const {
    if (!fbo) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    values.assign(static_cast<size_t>(w) * h * c, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, FormatOf(c), GL_UNSIGNED_SHORT, values.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return glGetError() == GL_NO_ERROR;
}

namespace DataPasses {

bool Available() {
    RenderDevice& device = Graphics::device();
    return !device.isNull() && device.name().rfind("OpenGL", 0) == 0;
}

bool DrawMesh(const Mesh& mesh, const Matrix4& viewProjection, const char* fragmentStage, const DataInputs& inputs,
              DataTexture& target, const Vector4& clear, std::string* error, DataDepth* sharedDepth) {
    if (!HasTexture(target, error)) return false;
    SavedState saved;
    const GLuint program = Link(kMeshVertex, fragmentStage, error);
    if (!program) return false;
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * 5);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3 p = mesh.vertices[i];
        // Vertices beyond the uv list get (0, 0), so a mesh without uvs still draws.
        const Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.0f);
        data.insert(data.end(), {p.x, p.y, p.z, t.x, t.y});
    }
    GLuint vao = 0, vbo = 0, ebo = 0, ownDepth = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    GLuint depth = 0;
    // A depth buffer of another size, or one with id 0, is passed over; a temporary one is then
    // made and deleted below.
    if (sharedDepth && sharedDepth->renderbuffer() && sharedDepth->width() == target.width() &&
        sharedDepth->height() == target.height()) {
        depth = sharedDepth->renderbuffer();
    } else {
        glGenRenderbuffers(1, &ownDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, ownDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, target.width(), target.height());
        depth = ownDepth;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, target.width(), target.height());
    // A clear obeys the scissor box and the colour and depth masks, so these are reset before
    // glClear; left from the renderer, they could keep part of the target's old contents.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetInputs(program, inputs);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
    const bool ok = Finish(error);

    // Detached so the target keeps only its colour: a shared depth buffer stays free for the next
    // target, and none is left attached for later passes.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (ownDepth) glDeleteRenderbuffers(1, &ownDepth);
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
    // The program is still current, so GL only marks it for deletion; it goes when SavedState
    // binds the earlier program on return.
    glDeleteProgram(program);
    return ok;
}

bool DrawFullScreen(const char* fragmentStage, const DataInputs& inputs, DataTexture& target, std::string* error) {
    if (!HasTexture(target, error)) return false;
    SavedState saved;
    const GLuint program = Link(kScreenVertex, fragmentStage, error);
    if (!program) return false;
    // The core profile refuses a draw without a vertex array bound, even though this shader reads
    // no attributes.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, target.width(), target.height());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(program);
    SetInputs(program, inputs);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), a triangle that contains the
    // whole -1 to 1 square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    const bool ok = Finish(error);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    return ok;
}

}  // namespace DataPasses
}  // namespace eng
