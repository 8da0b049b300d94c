/*
 * Draws blended triangles with one small shader program and one set of buffers that each batch
 * refills. Init must succeed before Draw does anything, since Draw returns 0 without a program.
 * Draw sets the blending state once, then uploads and draws the batches in the order given, and
 * finally puts back depth writing and turns blending off for whatever is drawn next.
 */
#include "platform/render/GlBlendPass.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlProgram.h"

namespace eng {

namespace {

const char* kBlendVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kBlendFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

}  // namespace

GlBlendPass::~GlBlendPass() {
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
}

bool GlBlendPass::Init(std::string& error) {
    program = LinkGlProgram(kBlendVs, kBlendFs, error);
    if (!program) {
        error = "blended geometry: " + error;
        return false;
    }
    viewProjLocation = glGetUniformLocation(program, "uViewProj");
    glUseProgram(program);
    // The sampler reads unit 0, the unit Draw binds each batch's texture to.
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array records the element buffer bound while it is bound, so Draw can refill that
    // buffer without binding it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const GLsizei stride = sizeof(BlendedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlendedVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised bytes reach the shader as 0 to 1, so 255 becomes 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BlendedVertex, color)));
    glBindVertexArray(0);
    return true;
}

int GlBlendPass::Draw(const Matrix4& viewProjection, const std::vector<BlendedBatch>& batches,
                      const std::function<unsigned(const Texture*)>& textureName) {
    if (batches.empty() || !program) return 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Blended surfaces are tested against the scene's depth but leave it unchanged, so one does
    // not hide another drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 × 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniformMatrix4fv(viewProjLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    // Nothing is sorted here, and source-over blending depends on order, so the caller's order
    // decides what shows on top.
    for (const BlendedBatch& b : batches) {
        if (b.indices.empty() || b.vertices.empty()) continue;
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(BlendedVertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                     b.indices.data(), GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, textureName(b.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++calls;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // glClear obeys the depth mask, so leaving it off would stop a later clear from resetting
    // depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return calls;
}

}  // namespace eng
