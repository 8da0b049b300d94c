/*
 * Draws a camera's view into an offscreen colour and depth picture, then puts it on the target
 * with two screen passes: occlusion computed from depth, and a composite of colour and occlusion.
 * Init must succeed before Resolve, since it builds the two programs and the vertex array the
 * passes use. For each view, Begin comes first, sizing the picture through Ensure and leaving it
 * bound, and Resolve follows with the same view and target. The textures are kept between views
 * and rebuilt when the size changes, so cameras of different sizes sharing one object cause a
 * rebuild at each switch.
 */
#include "platform/render/GlScreenEffects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlTextures.h"

namespace eng::gl {

// The context must still be current here. GL ignores the name 0 in these calls, so this also works
// after an Init that failed or never ran.
ScreenEffects::~ScreenEffects() {
    Free();
    glDeleteProgram(occlusionProgram);
    glDeleteProgram(compositeProgram);
    glDeleteVertexArrays(1, &emptyVao);
}

bool ScreenEffects::Init(std::string& error) {
    occlusionProgram = LinkGlProgram(kScreenVs, kOcclusionFs, error);
    // Skipped when the first link failed, so error keeps that first message.
    compositeProgram = occlusionProgram ? LinkGlProgram(kScreenVs, kCompositeFs, error) : 0;
    if (!compositeProgram) return false;
    glGenVertexArrays(1, &emptyVao);
    glUseProgram(occlusionProgram);
    // Sampler units are stored in the program object, so setting them once here is enough; Resolve
    // only has to bind textures to units 0 and 1.
    glUniform1i(glGetUniformLocation(occlusionProgram, "uDepth"), 0);
    glUseProgram(compositeProgram);
    glUniform1i(glGetUniformLocation(compositeProgram, "uColor"), 0);
    glUniform1i(glGetUniformLocation(compositeProgram, "uOcclusion"), 1);
    glUseProgram(0);
    return true;
}

// Zeroing the names makes a second call harmless and makes the next Ensure rebuild. Programs and
// the vertex array don't depend on size and stay.
void ScreenEffects::Free() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteFramebuffers(1, &occlusionFbo);
    glDeleteTextures(1, &color);
    glDeleteTextures(1, &depth);
    glDeleteTextures(1, &occlusionTex);
    fbo = occlusionFbo = color = depth = occlusionTex = 0;
    width = height = 0;
}

void ScreenEffects::Ensure(int w, int h) {
    if (fbo && w == width && h == height) return;
    Free();
    width = w;
    height = h;
    color = MakeClampedTexture(w, h, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_NEAREST);
    depth = MakeClampedTexture(w, h, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, GL_NEAREST);
    // The occlusion is soft and blurred afterwards: a quarter of the pixels carry it, at a quarter
    // of the cost of the pass that costs most on a software renderer.
    occlusionW = std::max(1, (w + 1) / 2);
    // Rounding up keeps the last odd row or column covered: 1281x721 gives 641x361. The lower
    // bound of 1 avoids an empty texture.
    occlusionH = std::max(1, (h + 1) / 2);
    occlusionTex = MakeClampedTexture(occlusionW, occlusionH, GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GlDevice: the camera feature picture " + std::to_string(w) + "x" + std::to_string(h) +
                   " is incomplete");
    glGenFramebuffers(1, &occlusionFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, occlusionFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, occlusionTex, 0);
}

void ScreenEffects::Begin(const ViewData& view, GLuint targetFbo) {
    Ensure(view.width, view.height);
    const bool clears = view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox;
    if (!clears) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        // Nothing keeps the target's depth and stencil too, so new geometry is tested against what
        // is already there; otherwise only colour carries over. Blitting depth or stencil requires
        // GL_NEAREST.
        const GLbitfield what = view.clearFlags == CameraClearFlags::Nothing
                                    ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                                    : GL_COLOR_BUFFER_BIT;
        glBlitFramebuffer(view.x, view.y, view.x + view.width, view.y + view.height, 0, 0, view.width, view.height,
                          what, GL_NEAREST);
    }
    // The blit left the read binding on the target; this points both bindings at the picture.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void ScreenEffects::Resolve(const ViewData& view, GLuint targetFbo) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The core profile refuses to draw without a vertex array bound, even though these passes read
    // no vertex attributes.
    glBindVertexArray(emptyVao);
    glActiveTexture(GL_TEXTURE0);
    if (view.occlusion.enabled) {
        glBindFramebuffer(GL_FRAMEBUFFER, occlusionFbo);
        glViewport(0, 0, occlusionW, occlusionH);
        glUseProgram(occlusionProgram);
        glUniformMatrix4fv(glGetUniformLocation(occlusionProgram, "uProj"), 1, GL_FALSE,
                           glm::value_ptr(view.projection));
        const Matrix4 inverse = glm::inverse(view.projection);
        glUniformMatrix4fv(glGetUniformLocation(occlusionProgram, "uInvProj"), 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform1f(glGetUniformLocation(occlusionProgram, "uRadius"), view.occlusion.radius);
        glBindTexture(GL_TEXTURE_2D, depth);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(view.x, view.y, view.width, view.height);
    glUseProgram(compositeProgram);
    auto u = [&](const char* name) { return glGetUniformLocation(compositeProgram, name); };
    // The step is one texel of the occlusion texture, not of the colour picture: a view 1280 wide
    // gives 1/640.
    glUniform2f(u("uTexel"), 1.0f / occlusionW, 1.0f / occlusionH);
    glUniform1i(u("uUseOcclusion"), view.occlusion.enabled ? 1 : 0);
    glUniform1f(u("uOcclusionIntensity"), view.occlusion.intensity);
    glUniform1i(u("uUsePost"), view.post.enabled ? 1 : 0);
    glUniform1f(u("uExposure"), view.post.exposure);
    glUniform1f(u("uContrast"), view.post.contrast);
    glUniform1f(u("uSaturation"), view.post.saturation);
    glUniform3f(u("uColorFilter"), view.post.colorFilter.r, view.post.colorFilter.g, view.post.colorFilter.b);
    glBindTexture(GL_TEXTURE_2D, color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, occlusionTex);
    // Unit 0 is made active again so that later texture binds don't land on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    // The depth mask also governs glClear, so leaving it off would stop later depth clears. Depth
    // test, culling and blending stay disabled, and the viewport stays on the view's rectangle.
    glDepthMask(GL_TRUE);
}

}  // namespace eng::gl
