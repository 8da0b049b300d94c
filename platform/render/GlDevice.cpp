/*
 * Draws the engine's scene views and ImGui canvases through OpenGL, keeping GPU copies of meshes,
 * textures and render targets in maps keyed by resource id. The copies are made on demand: the
 * drawing code asks Upload, UploadTexture or EnsureTarget, which compare versions or sizes and
 * rebuild what is out of date. A view is drawn in a fixed order: shadow map, clear, opaque items,
 * sky, blended batches, screen effects, since the later steps rely on the depth and the
 * framebuffer left by the earlier ones. The light, fog and camera values go once per view to each
 * program used, the item and material values whenever the item, program or material changes. Init
 * has to succeed before anything is drawn, and the GL context has to be current for every call,
 * destruction included.
 */
#include "platform/render/GlDevice.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/GlBlendPass.h"
#include "platform/render/GlScreenEffects.h"
#include "platform/render/GlTextures.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlShaders.h"
#include "platform/render/ShadowLookups.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/ProgramInputs.h"
#include "platform/render/ReplacementShaders.h"
#include "platform/render/ShadowMapState.h"
#include "platform/render/WorkHandOver.h"

namespace eng {

namespace {

// A version that is set while vao is 0 marks a mesh version that failed validation, so that it is
// reported once and not on each draw.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
};

// GL ties a texture name to the kind of target it is first bound to, so array records which kind
// this name became; changing kind takes a new name.
struct GpuTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    bool array = false;
    // The shape of storage made once with all its levels (0 levels: specified picture by picture).
    int width = 0, height = 0, layers = 0, levels = 0;
};

// An fbo of 0 means not made yet; EnsureTarget relies on that. A depth of 0 means the target has
// no depth buffer.
struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// UniformsOf fills this by position, so the order here and there must stay the same. A program
// without one of these uniforms gets location -1, which glUniform calls ignore; that lets one set
// of calls serve programs that use only part of the list.
struct StandardUniforms {
    GLint model, viewProj, lightViewProj, normalMat, uvScaleOffset, color, mainTex, shadowMap, lightDir, lightColor,
        ambient, emission, gloss, eye, shadows, soft, shadowStrength, bias, shadowTexel, instanced, fog, fogColor,
        fogRange;
};

// A registered program as this device built it; program 0 when it did not build.
struct BuiltProgram {
    GLuint program = 0;
    StandardUniforms uniforms{};
    // The view whose values it last took.
    uint64_t view = 0;
};

// The builds of a program by the shadow lookups they take, by gl::ShadowLookups (see
// ShadowLookups.h).
constexpr int kShadowBuilds = 3;

// A registered program's builds, each made the first time something draws with it.
struct ProgramBuilds {
    BuiltProgram builds[kShadowBuilds];
    // Set even when the build fails, so a broken program is not compiled again on each draw.
    bool tried[kShadowBuilds] = {};
};

// Owns its GL objects directly by name, freeing them in the destructor, in CollectGarbage, or
// where a copy is remade. It holds no reference to the engine's meshes and textures, only their
// ids.
class GlDevice final : public RenderDevice {
public:
    // Sizes are raised to at least 1, so a minimised window of 0 by 0 becomes 1 by 1. With
    // ownScreen the screen is a framebuffer made by this device; otherwise it is framebuffer 0 of
    // the context.
    GlDevice(int w, int h, bool ownScreen) : screenW(std::max(w, 1)), screenH(std::max(h, 1)), ownsScreen(ownScreen) {}

    // Names still 0 are ignored by the glDelete calls, so this also serves a device whose Init
    // stopped at a shader. The blend pass and the screen effects are destroyed after this body,
    // still needing the context.
    ~GlDevice() override {
        for (auto& [id, m] : meshes) FreeMesh(m);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
        for (auto& [id, t] : targets) FreeTarget(t);
        FreeTarget(screen);
        glDeleteTextures(1, &whiteTex);
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteVertexArrays(1, &canvasVao);
        glDeleteBuffers(1, &canvasVbo);
        glDeleteBuffers(1, &canvasEbo);
        for (GLuint program : standard) glDeleteProgram(program);
        glDeleteProgram(depthProgram);
        glDeleteProgram(canvasProgram);
        glDeleteProgram(skyProgram);
        glDeleteProgram(viewDepthProgram);
        FreeBuiltPrograms();
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &skyVao);
    }

    // Returns false with the reason in error at the first thing that fails. epoxy gives the
    // version as ten times the major plus the minor: 21 is told as "2.1".
    bool Init(std::string& error) {
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is needed, the context gives " + std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10);
            return false;
        }
        // Immutable texture storage is core from 4.2 and an extension before that; UploadTexture
        // falls back to glTexImage calls without it.
        texStorage = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
        // Each link is tried only if the one before it worked, here and in the chain below, so
        // error keeps the message of the first failure instead of a later one.
        for (int b = 0; b < kShadowBuilds; ++b)
            if (b == 0 || standard[b - 1])
                standard[b] = LinkGlProgram(gl::kStandardVs, gl::WithShadowLookups(gl::kStandardFs, gl::ShadowLookups(b)).c_str(), error);
        depthProgram = standard[kShadowBuilds - 1] ? LinkGlProgram(gl::kDepthVs, gl::kDepthFs, error) : 0;
        canvasProgram = depthProgram ? LinkGlProgram(gl::kCanvasVs, gl::kCanvasFs, error) : 0;
        skyProgram = canvasProgram ? LinkGlProgram(gl::kScreenVs, gl::kSkyFs, error) : 0;
        if (!skyProgram || !blendPass.Init(error) || !screenEffects.Init(error)) return false;
        // Built on the standard vertex stage, so it takes the same per-view and per-item uniforms
        // as the standard program and can replace it in the item loop.
        viewDepthProgram = LinkGlProgram(gl::kStandardVs, gl::ViewDepthFragmentSource(), error);
        if (!viewDepthProgram) return false;
        vdu = UniformsOf(viewDepthProgram);
        viewDepthRange = glGetUniformLocation(viewDepthProgram, "uDepthRange");
        for (int b = 0; b < kShadowBuilds; ++b) su[b] = UniformsOf(standard[b]);
        depthInstanced = glGetUniformLocation(depthProgram, "uInstanced");
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &skyVao);
        depthMvp = glGetUniformLocation(depthProgram, "uMvp");
        canvasProj = glGetUniformLocation(canvasProgram, "uProj");
        // Sampler units are stored in the program, so setting them once here is enough: pictures
        // on unit 0, the shadow map on unit 1.
        glUseProgram(canvasProgram);
        glUniform1i(glGetUniformLocation(canvasProgram, "uTex"), 0);
        for (int b = 0; b < kShadowBuilds; ++b) {
            glUseProgram(standard[b]);
            glUniform1i(su[b].mainTex, 0);
            glUniform1i(su[b].shadowMap, 1);
        }
        glUseProgram(0);

        // One white pixel stands in for a missing texture: colour times white is the colour
        // itself, so shaders need no untextured variant.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTex);
        glBindTexture(GL_TEXTURE_2D, whiteTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minification filter expects mipmaps, which this texture lacks; without a
        // plain filter it would be incomplete and not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A one-pixel map, so that there is a depth texture to bind on unit 1 and shadowSize is
        // not 0 when DrawView divides by it, even if no light has cast a shadow yet.
        EnsureShadowMap(1);

        glGenVertexArrays(1, &canvasVao);
        glGenBuffers(1, &canvasVbo);
        glGenBuffers(1, &canvasEbo);
        // The vertex array records the attribute layout and the index buffer binding, so
        // DrawCanvas has only to bind it and refill the buffers. The array buffer binding is not
        // recorded, which is why that one is bound again there.
        glBindVertexArray(canvasVao);
        glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasEbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, pos));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, uv));
        // Normalised: the colour bytes 0 to 255 arrive in the shader as 0 to 1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), (void*)offsetof(ImDrawVert, col));
        glBindVertexArray(0);

        if (ownsScreen) MakeTarget(screen, screenW, screenH, 24);
        // GL errors stay pending until read, so an error raised on this context before Init would
        // be reported here as well.
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            error = "OpenGL error " + std::to_string(e) + " while setting up";
            return false;
        }
        return true;
    }

    // The order follows the fields of StandardUniforms, not the shader's declarations. Names the
    // program lacks come back as -1.
    static StandardUniforms UniformsOf(GLuint program) {
        auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
        return {u("uModel"),    u("uViewProj"),  u("uLightViewProj"), u("uNormalMat"), u("uUvScaleOffset"),
                u("uColor"),    u("uMainTex"),   u("uShadowMap"),     u("uLightDir"),  u("uLightColor"),
                u("uAmbient"),  u("uEmission"),  u("uGloss"),         u("uEye"),       u("uShadows"),
                u("uSoft"),     u("uShadowStrength"), u("uBias"),     u("uShadowTexel"), u("uInstanced"),
                u("uFog"),      u("uFogColor"),  u("uFogRange")};
    }

    std::string name() const override {
        const GLubyte* r = glGetString(GL_RENDERER);
        return std::string("OpenGL ") + (r ? reinterpret_cast<const char*>(r) : "");
    }
    bool isNull() const override { return false; }
    int screenWidth() const override { return screenW; }
    int screenHeight() const override { return screenH; }
    // An own screen is made anew and loses its picture, even when the size is unchanged. For the
    // context's framebuffer just the remembered size changes, its storage belonging to the window.
    void ResizeScreen(int w, int h) override {
        screenW = std::max(w, 1);
        screenH = std::max(h, 1);
        if (ownsScreen) {
            FreeTarget(screen);
            MakeTarget(screen, screenW, screenH, 24);
        }
    }

    void DrawView(const ViewData& view, const SceneData& scene) override {
        const bool shadows = scene.light.present && scene.light.shadows;
        // Done before the view's target is bound, since both calls bind the shadow framebuffer.
        // The map is drawn again only when its state asks for it; EnsureShadowMap makes the state
        // forget when it replaces the texture, so a new, empty map is not taken for a drawn one.
        if (shadows) {
            EnsureShadowMap(scene.light.shadowResolution);
            if (shadowState.NeedsDraw(scene.light)) DrawShadowMap(scene);
        }

        int targetH = 0;
        BindTarget(view.target, targetH);
        // With feature passes the camera draws into a picture of its own, at its origin.
        const bool effects = gl::ScreenEffects::Wanted(view);
        GLint targetFbo = 0;
        int vx = view.x, vy = view.y;
        if (effects) {
            // BindTarget has just bound the real destination. It is remembered here because the
            // effects bind their own framebuffer, and Resolve is given this one at the end.
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &targetFbo);
            screenEffects.Begin(view, static_cast<GLuint>(targetFbo));
            vx = vy = 0;
        }
        glViewport(vx, vy, view.width, view.height);
        // glClear ignores the viewport but obeys the scissor, so this keeps one camera's clear
        // from wiping the rectangles of others on the same target.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, view.width, view.height);
        GLbitfield clear = 0;
        // A skybox view clears its colour too: with the sky disabled, the background colour is
        // what remains behind the scene.
        if (view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox) {
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        } else if (view.clearFlags == CameraClearFlags::Depth) {
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        // glClear also obeys the write masks, so they must be open before it, whatever an earlier
        // pass left set.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (clear) glClear(clear);
        glDisable(GL_SCISSOR_TEST);

        glEnable(GL_DEPTH_TEST);
        // Less-or-equal rather than less, because the sky is drawn later at depth 1, exactly the
        // value the depth buffer was cleared to.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Clockwise triangles face the viewer here; a mesh wound the other way would be culled.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);

        const Matrix4 viewProj = view.projection * view.view;
        // Counted up before its first use, so the first view is 1 and a fresh build, whose view is
        // 0, is seen not to have this view's values yet.
        ++viewCount;
        // Builds are keyed by the address of their registry entry, so when the registry changes
        // they are all dropped before this view looks any of them up.
        if (builtRevision != MaterialPrograms::Revision()) {
            FreeBuiltPrograms();
            builtRevision = MaterialPrograms::Revision();
        }
        // Every program over the standard vertex stage lights alike: each takes the view and the light.
        auto viewValues = [&](const StandardUniforms* pu) {
            // Writes to the program in use, so the caller binds it first and passes that program's
            // own locations.
            glUniformMatrix4fv(pu->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniformMatrix4fv(pu->lightViewProj, 1, GL_FALSE, glm::value_ptr(scene.light.viewProjection));
            glUniform3fv(pu->eye, 1, glm::value_ptr(view.position));
            glUniform3f(pu->ambient, scene.ambient.r, scene.ambient.g, scene.ambient.b);
            // Without a light the colour is black, so the direction does not matter but stays a
            // proper unit vector.
            Vector3 lightDir = scene.light.present ? scene.light.direction : Vector3(0, -1, 0);
            Color lc = scene.light.present ? scene.light.color * scene.light.intensity : Color::Black();
            glUniform3fv(pu->lightDir, 1, glm::value_ptr(lightDir));
            glUniform3f(pu->lightColor, lc.r, lc.g, lc.b);
            glUniform1i(pu->soft, scene.light.softShadows ? 1 : 0);
            glUniform1f(pu->shadowStrength, scene.light.shadowStrength);
            glUniform1f(pu->bias, scene.light.shadowBias);
            // The size of one shadow map pixel in texture coordinates: a map of 1024 gives 1/1024,
            // about 0.00098.
            glUniform2f(pu->shadowTexel, 1.0f / shadowSize, 1.0f / shadowSize);
            glUniform1i(pu->fog, scene.fog.enabled ? 1 : 0);
            glUniform3f(pu->fogColor, scene.fog.color.r, scene.fog.color.g, scene.fog.color.b);
            glUniform2f(pu->fogRange, scene.fog.start, scene.fog.end);
        };
        // The standard builds and the depth program take the view's values up front. Registered
        // programs take theirs when first used in the view, so those that draw nothing cost
        // nothing.
        for (auto [program, pu] : {std::pair{standard[0], &su[0]}, std::pair{standard[1], &su[1]}, std::pair{standard[2], &su[2]},
                                   std::pair{viewDepthProgram, &vdu}}) {
            glUseProgram(program);
            viewValues(pu);
        }
        glUseProgram(viewDepthProgram);
        glUniform2f(viewDepthRange, view.nearClip, view.farClip);
        // A replacement view draws every covered submesh with the depth program, whatever its
        // material's shader.
        const bool replaced = !view.replacementShader.empty();
        // These two move together: current is the program in use and currentUniforms its
        // locations. Values sent through the locations of another program would land in the wrong
        // uniforms.
        GLuint current = standard[0];
        const StandardUniforms* currentUniforms = &su[0];
        // What shadows fall on takes the build with the light's lookups; the rest the one with none.
        const gl::ShadowLookups lit = scene.light.softShadows ? gl::ShadowLookups::Soft : gl::ShadowLookups::Hard;
        glUseProgram(current);
        // Unit 1 is where the shadow samplers of the standard and registered builds were pointed
        // when they were made.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);

        // Used for items without materials and for null entries in their lists.
        static const Material fallback;
        handOver.BeginView();
        for (const auto& item : scene.items) {
            if (!item.visible) continue;
            // Null for a mesh that does not validate; the item is then skipped. Upload leaves no
            // vertex array bound, so the mesh's own is bound after it.
            GpuMesh* gm = Upload(*item.mesh);
            if (!gm) continue;
            // The inverse transpose keeps normals perpendicular under uneven scale: stretching x
            // by 2 has to shrink the normal's x by half, which the model matrix alone would
            // double.
            const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
            const bool instanced = !item.instances.empty();
            const int build = static_cast<int>(shadows && item.receiveShadows ? lit : gl::ShadowLookups::None);
            // Uniform values belong to a program, so these are sent for each item and again each
            // time the item switches to another program.
            auto perItem = [&](const StandardUniforms& pu) {
                glUniformMatrix4fv(pu.model, 1, GL_FALSE, glm::value_ptr(item.model));
                glUniformMatrix3fv(pu.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
                glUniform1i(pu.shadows, shadows && item.receiveShadows ? 1 : 0);
                glUniform1i(pu.instanced, instanced ? 1 : 0);
            };
            perItem(*currentUniforms);
            glBindVertexArray(gm->vao);
            // Recorded into the vertex array bound just above, so the order of these two lines
            // matters; UnbindInstances takes it out again after the item.
            if (instanced) BindInstances(item.instances);
            const size_t n = item.mesh->subMeshCount();
            // Submeshes of one material one after another take its values once.
            const Material* applied = nullptr;
            for (size_t s = 0; s < n; ++s) {
                // With fewer materials than submeshes the last one is repeated: three submeshes
                // and two materials draw with materials 0, 1 and 1.
                const Material* m = item.materials.empty() ? &fallback
                                                           : item.materials[std::min(s, item.materials.size() - 1)];
                if (!m) m = &fallback;
                SubMesh sub = item.mesh->GetSubMesh(s);
                // The mask has a bit for each of the first 64 submeshes: the value 5, binary 101,
                // hides submeshes 0 and 2. Submeshes from 64 on cannot be hidden, and the test on
                // s keeps the shift in range.
                if (sub.indexCount == 0 || (s < 64 && (item.hiddenSubMeshes >> s & 1))) continue;
                // In a replacement view, submeshes whose shader tag the replacement does not cover
                // are left out, not drawn with their own shader.
                if (replaced && !ReplacementCovers(view.replacementShader, ShaderTagOf(m->shader, view.replacementTag))) continue;
                const MaterialProgram* own = replaced ? nullptr : ProgramOf(m->shader);
                BuiltProgram* built = own ? Built(*own, build) : nullptr;
                // A program that did not build is treated as if there were none, so the submesh
                // takes the standard build for the same shadow lookups.
                if (built && !built->program) {
                    own = nullptr;
                    built = nullptr;
                }
                const GLuint wanted = replaced ? viewDepthProgram : built ? built->program : standard[build];
                // Built may have bound a program it has just made. That program is not current
                // yet, so this branch runs and the record agrees with GL again.
                if (wanted != current) {
                    current = wanted;
                    currentUniforms = replaced ? &vdu : built ? &built->uniforms : &su[build];
                    glUseProgram(current);
                    // The first use of this build in the view: it takes the camera, light and fog
                    // now, and later switches back to it in the same view skip that.
                    if (built && built->view != viewCount) {
                        viewValues(currentUniforms);
                        built->view = viewCount;
                    }
                    perItem(*currentUniforms);
                    // The material's values went to the previous program, so they have to be sent
                    // again even if the next submesh has the same material.
                    applied = nullptr;
                }
                if (m != applied) {
                    ApplyMaterial(*m, *currentUniforms);
                    // After the standard values, so a program's own values win where both set the
                    // same uniform.
                    if (own && own->applyValues) {
                        Inputs inputs(*this, current);
                        own->applyValues(*m, item.model, inputs);
                    }
                    applied = m;
                }
                // The next submeshes, seen too, of the same material and right after it in the
                // indices, go in the same draw: the driver's cost is per draw as much as per triangle.
                while (s + 1 < n && s + 1 < 64 && !(item.hiddenSubMeshes >> (s + 1) & 1)) {
                    // Resolved the same way as for the first submesh, so a repeated last material
                    // still joins.
                    const Material* next = item.materials.empty() ? &fallback : item.materials[std::min(s + 1, item.materials.size() - 1)];
                    const SubMesh more = item.mesh->GetSubMesh(s + 1);
                    if ((next ? next : &fallback) != m || more.firstIndex != sub.firstIndex + sub.indexCount) break;
                    // Submeshes with indices 0 to 299 and 300 to 599 become one draw of 600.
                    // Moving s along makes the outer loop go on after the last one joined.
                    sub.indexCount += more.indexCount;
                    ++s;
                }
                // GL wants the start as a byte offset into the index buffer: firstIndex 300 with
                // four-byte indices gives 1200.
                const void* first = reinterpret_cast<void*>(static_cast<uintptr_t>(sub.firstIndex) * sizeof(uint32_t));
                const GLsizei copies = instanced ? static_cast<GLsizei>(item.instances.size()) : 1;
                if (instanced) glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT, first, copies);
                else glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT, first);
                stats.drawCalls++;
                // 600 indices drawn as 10 copies count as 200 × 10 = 2000 triangles.
                const int triangles = static_cast<int>(sub.indexCount / 3) * copies;
                stats.triangles += triangles;
                if (instanced) stats.instances += copies;
                // The hand-over counter is told the size of each draw and says when to flush, so
                // the driver can start on the work queued so far instead of receiving it all at
                // the end.
                if (handOver.AfterDraw(triangles)) {
                    glFlush();
                    stats.handOvers++;
                }
            }
            // Must happen while the mesh's vertex array is still bound: otherwise a later plain
            // draw of the same mesh would still have the copies' attributes switched on.
            if (instanced) UnbindInstances();
        }
        glBindVertexArray(0);
        glUseProgram(0);
        // The sky triangle and the blended batches that follow show both faces.
        glDisable(GL_CULL_FACE);
        // Last of the opaque things, behind all of them: only the pixels left uncovered are shaded.
        if (view.clearFlags == CameraClearFlags::Skybox && scene.sky.enabled) DrawSky(view, scene);

        // Blended materials carry no type a replacement covers.
        if (!replaced)
            stats.drawCalls += blendPass.Draw(viewProj, scene.blended,
                                              [this](const Texture* t) { return t ? UploadTexture(*t) : whiteTex; });
        // Last, so that the sky and the blended batches are part of the picture the effects work
        // on.
        if (effects) screenEffects.Resolve(view, static_cast<GLuint>(targetFbo));
    }

    // Draws ImGui's lists over what the target already holds, clearing nothing; a null target is
    // the screen. Sets its own blend, cull, depth and scissor state, then turns scissor and
    // blending off again.
    void DrawCanvas(const ImDrawData& data, const RenderTarget* target) override {
        int targetH = 0;
        BindTarget(target, targetH);
        const int targetW = target ? target->width() : screenW;
        glViewport(0, 0, targetW, targetH);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Alpha has its own factors so that coverage adds up in a render texture: half-opaque over
        // empty gives 0.5, where the colour factors would give 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(canvasProgram);
        const float L = data.DisplayPos.x, R = data.DisplayPos.x + data.DisplaySize.x;
        const float T = data.DisplayPos.y, B = data.DisplayPos.y + data.DisplaySize.y;
        // An orthographic projection, column by column, with y turned over. For a display of 800
        // by 600 at the origin, x from 0 to 800 maps to -1 to 1, and y from 0 to 600 maps to 1 to
        // -1.
        const float proj[16] = {2.0f / (R - L),    0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0,
                                (R + L) / (L - R), (T + B) / (B - T), 0, 1};
        glUniformMatrix4fv(canvasProj, 1, GL_FALSE, proj);
        glBindVertexArray(canvasVao);
        glActiveTexture(GL_TEXTURE0);
        // The canvas spans the whole target: its pixels map one to one when the sizes agree.
        const float sx = data.DisplaySize.x > 0 ? targetW / data.DisplaySize.x : 1.0f;
        const float sy = data.DisplaySize.y > 0 ? targetH / data.DisplaySize.y : 1.0f;
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList* list = data.CmdLists[l];
            glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                         list->VtxBuffer.Data, GL_STREAM_DRAW);
            // Reaches canvasEbo through the vertex array bound above, which remembers its index
            // buffer.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                         list->IdxBuffer.Data, GL_STREAM_DRAW);
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                // User callbacks are skipped, not called.
                if (cmd.UserCallback || cmd.ElemCount == 0) continue;
                // Clip rectangles come in display coordinates; taking off the display's origin and
                // scaling gives target pixels. Empty or inverted ones are dropped, as glScissor
                // raises an error on negative sizes.
                const float x0 = (cmd.ClipRect.x - L) * sx, y0 = (cmd.ClipRect.y - T) * sy;
                const float x1 = (cmd.ClipRect.z - L) * sx, y1 = (cmd.ClipRect.w - T) * sy;
                if (x1 <= x0 || y1 <= y0) continue;
                // GL counts rows from the bottom: in a target 600 high, a clip from y 100 to 150
                // becomes a scissor starting at 450, 50 high.
                glScissor(static_cast<GLint>(x0), static_cast<GLint>(targetH - y1), static_cast<GLsizei>(x1 - x0),
                          static_cast<GLsizei>(y1 - y0));
                // The texture id of a command is a pointer to an engine Texture, so that texture
                // has to be alive when the canvas is drawn. Null samples white.
                const Texture* tex = static_cast<const Texture*>(cmd.TextureId);
                glBindTexture(GL_TEXTURE_2D, tex ? UploadTexture(*tex) : whiteTex);
                // The base vertex is added to each index, which lets lists with 16-bit indices use
                // more than 65536 vertices in sections.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                         sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                         reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)),
                                         static_cast<GLint>(cmd.VtxOffset));
                stats.canvasCommands++;
            }
        }
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }

    // Reads the whole target as RGBA bytes, waiting for the drawing to finish, and leaves the
    // target's framebuffer bound. On failure an out of the right size may already have been
    // written to, while one of another size is untouched.
    bool ReadBackPixels(const RenderTarget* target, Image& out) override {
        int h = 0;
        BindTarget(target, h);
        const int w = target ? target->width() : screenW;
        // Straight into the picture when it has the size already (a frame's read allocates and
        // clears nothing), then its rows turned top first in place: no second screen-sized buffer.
        Image fresh;
        Image& into = out.width() == w && out.height() == h ? out : (fresh = Image(w, h));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, into.data());
        // Any error still pending from earlier calls also makes this fail.
        if (glGetError() != GL_NO_ERROR) return false;
        into.FlipVertically();
        if (&into != &out) out = std::move(fresh);
        return true;
    }

    // Copies the whole colour of from into a rectangle of to, or of the screen when to is null.
    // The rectangle is in GL coordinates, y counted from the bottom. Leaves the destination bound
    // for both reading and drawing.
    bool StretchCopy(const RenderTarget& from, const RenderTarget* to, int x, int y, int width, int height,
                     FilterMode filter) override {
        int fromH = 0, toH = 0;
        BindTarget(&from, fromH);
        // Asking GL which framebuffer BindTarget bound covers render textures, the own screen and
        // the context's framebuffer alike. It is read before the next BindTarget, which replaces
        // both bindings.
        GLint readFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &readFbo);
        BindTarget(to, toH);
        GLint drawFbo = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        // A blit is clipped by the scissor of the draw framebuffer, so one left on would cut the
        // copy short.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, from.width(), fromH, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                          filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        return glGetError() == GL_NO_ERROR;
    }

    // Copies colour between targets of the same size and puts the framebuffer bindings back, so it
    // can be called in the middle of other drawing. Sizes that differ are refused, not stretched.
    bool CopyTexture(const RenderTarget& from, const RenderTarget& to) override {
        if (from.width() != to.width() || from.height() != to.height()) return false;
        // Already equal, and a blit that reads and writes the same pixels has undefined results.
        if (from.id() == to.id()) return true;
        GLint drawFbo = 0, readFbo = 0;
        // Saved before EnsureTarget: when it makes a target, it restores one framebuffer for both
        // reading and drawing, which would lose a separate read binding.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        // A reference into an unordered_map survives later insertions, so source stays valid when
        // making dest adds an entry.
        const GpuTarget& source = EnsureTarget(from);
        const GpuTarget& dest = EnsureTarget(to);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest.fbo);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, from.width(), from.height(), 0, 0, to.width(), to.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        return glGetError() == GL_NO_ERROR;
    }

    // Like CopyTexture with the screen as the source: the sizes have to match, and the framebuffer
    // bindings are restored.
    bool CopyScreenTo(const RenderTarget& to) override {
        if (to.width() != screenW || to.height() != screenH) return false;
        GLint drawFbo = 0, readFbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        const GpuTarget& dest = EnsureTarget(to);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ownsScreen ? screen.fbo : 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest.fbo);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, screenW, screenH, 0, 0, screenW, screenH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
        return glGetError() == GL_NO_ERROR;
    }

    // Frees the GPU copies of resources the engine has let go. The ids do not say what kind of
    // resource they were, so each is looked up in all three maps; one that was not drawn here is
    // simply not found.
    void CollectGarbage() override {
        for (uint64_t id : detail::TakeReleasedResources()) {
            if (auto it = meshes.find(id); it != meshes.end()) {
                FreeMesh(it->second);
                meshes.erase(it);
            }
            if (auto it = textures.find(id); it != textures.end()) {
                glDeleteTextures(1, &it->second.tex);
                textures.erase(it);
            }
            if (auto it = targets.find(id); it != targets.end()) {
                FreeTarget(it->second);
                targets.erase(it);
            }
        }
    }

private:
    static void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        // Resets the version too, which is why Upload sets it again after freeing an invalid mesh.
        m = {};
    }
    static void FreeTarget(GpuTarget& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        // Back to fbo 0, which EnsureTarget and MakeTarget take as not made.
        t = {};
    }

    // depthBits: 0 none, 16, or 24 (with stencil).
    static void MakeTarget(GpuTarget& t, int w, int h, int depthBits) {
        // Expects an empty t, as any names in it would be overwritten without being freed. Leaves
        // the new framebuffer and its colour texture bound; callers that care restore them.
        t.width = w;
        t.height = h;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        // Storage without pixels: the contents are undefined until something is cleared or drawn
        // into it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Sampled by materials, a picture of a camera should not wrap round at its edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (depthBits > 0) {
            // Anything above 16 bits gets the 24-bit depth with stencil, so a request for 32 does
            // too.
            const bool small = depthBits <= 16;
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, small ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, small ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                                      GL_RENDERBUFFER, t.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("GlDevice: render target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
    }

    // Binds the target for reading and drawing, null being the screen, and gives back its height,
    // which callers need to turn top-down coordinates into GL's.
    void BindTarget(const RenderTarget* target, int& height) {
        if (!target) {
            glBindFramebuffer(GL_FRAMEBUFFER, ownsScreen ? screen.fbo : 0);
            height = screenH;
            return;
        }
        const GpuTarget& t = EnsureTarget(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        height = t.height;
    }

    // The device's framebuffer of a render texture, made (or remade at a new size) when needed,
    // leaving the framebuffer and texture bindings as they were.
    const GpuTarget& EnsureTarget(const RenderTarget& target) {
        // Adds an empty entry the first time a target is seen; its fbo of 0 then leads to
        // MakeTarget.
        GpuTarget& t = targets[target.id()];
        if (t.fbo && (t.width != target.width() || t.height != target.height())) FreeTarget(t);
        if (!t.fbo) {
            // The bindings are queried only when a target has to be made, so the usual call asks
            // the driver nothing.
            GLint fbo = 0, tex = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex);
            MakeTarget(t, target.width(), target.height(), target.depthBits());
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex));
        }
        return t;
    }

    // Makes the square shadow map of this size, or keeps the one there. When it makes one it
    // leaves framebuffer 0 bound, so it has to run before the view's target is bound.
    void EnsureShadowMap(int size) {
        if (shadowTex && shadowSize == size) return;
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        shadowSize = size;
        // The new texture holds no shadows, so the next view with a shadow light has to draw the
        // map even if the light has not changed.
        shadowState.Forget();
        // Sixteen bits: a step of the map's depth is a hundredth of the comparison's bias, and a
        // software driver keeps half the bytes of a 24-bit map's.
        shadowTex = gl::MakeClampedTexture(size, size, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GL_LINEAR);
        // Sampling returns the result of comparing a depth with the map instead of the depth
        // itself; with linear filtering the driver may blend neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // There is no colour attachment, and in GL 3.3 a framebuffer that still names one as its
        // draw or read buffer counts as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        // Cleared to the far depth, so comparisons against a map not drawn yet find everything
        // lit.
        glClear(GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws the depth of the casters as the light sees them. Leaves the shadow framebuffer and its
    // viewport set; DrawView sets its own right after.
    void DrawShadowMap(const SceneData& scene) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Both faces, so thin and open meshes still cast.
        glDisable(GL_CULL_FACE);
        glUseProgram(depthProgram);
        for (const auto& item : scene.items) {
            // An item's visible flag is not looked at: something outside the camera's view can
            // still throw a shadow into it.
            if (!item.castShadows) continue;
            GpuMesh* gm = Upload(*item.mesh);
            if (!gm) continue;
            const Matrix4 mvp = scene.light.viewProjection * item.model;
            glUniformMatrix4fv(depthMvp, 1, GL_FALSE, glm::value_ptr(mvp));
            glBindVertexArray(gm->vao);
            // The whole mesh goes in one draw, since depth needs no materials; submeshes hidden in
            // the view therefore still cast.
            const GLsizei count = static_cast<GLsizei>(item.mesh->indices.size());
            if (item.instances.empty()) {
                glUniform1i(depthInstanced, 0);
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            } else {
                glUniform1i(depthInstanced, 1);
                BindInstances(item.instances);
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(item.instances.size()));
                UnbindInstances();
            }
            stats.shadowDrawCalls++;
        }
        glBindVertexArray(0);
    }

    // A material program's own uniforms, set on the bound program by name.
    class Inputs final : public ProgramInputs {
    public:
        // The program given must be the one in use: glUniform writes to the bound program, while
        // the name lookups go to this one.
        Inputs(GlDevice& device, GLuint program) : device(device), program(program) {}
        void SetInt(const char* name, int v) override { glUniform1i(At(name), v); }
        void SetFloat(const char* name, float v) override { glUniform1f(At(name), v); }
        void SetVector2(const char* name, Vector2 v) override { glUniform2f(At(name), v.x, v.y); }
        void SetVector3(const char* name, Vector3 v) override { glUniform3f(At(name), v.x, v.y, v.z); }
        void SetVector4(const char* name, Vector4 v) override { glUniform4f(At(name), v.x, v.y, v.z, v.w); }
        void SetMatrix4(const char* name, const Matrix4& v) override {
            glUniformMatrix4fv(At(name), 1, GL_FALSE, glm::value_ptr(v));
        }
        // Points the sampler at the unit and binds the texture there. A null texture becomes the
        // white one.
        void SetTexture(const char* name, const Texture* texture, int unit) override {
            glUniform1i(At(name), unit);
            BindTexture(&device, texture, unit);
        }

    private:
        // Asked of the driver once per program and name: its lookup is costly on a software driver.
        GLint At(const char* name) const {
            // A missing name is remembered as -1 like any other answer, so it is not asked again
            // either. FreeBuiltPrograms clears the cache, as GL may give a deleted program's
            // number to a new one.
            auto& known = device.uniformLocations[program];
            if (auto found = known.find(std::string_view(name)); found != known.end()) return found->second;
            const GLint location = glGetUniformLocation(program, name);
            known.emplace(name, location);
            return location;
        }
        GlDevice& device;
        GLuint program;
    };

    // The registered program of a shader name; none for the standard one and for names without a
    // program, which draw with the standard program.
    const MaterialProgram* ProgramOf(const std::string& shader) {
        if (shader == "Standard") return nullptr;
        const MaterialProgram* p = MaterialPrograms::Find(shader);
        // insert reports true only the first time a name goes in, so the warning appears once per
        // shader name and not on each draw.
        if (!p && unknownShaders.insert(shader).second)
            Log::Warning("GlDevice: no program for the shader \"" + shader + "\"; its materials draw with the standard one");
        return p;
    }

    // Builds a registered program with the shadow lookups of the build the first time it is drawn
    // with so, leaving it bound.
    BuiltProgram* Built(const MaterialProgram& p, int build) {
        // A new entry starts with nothing tried. The returned pointer stays good until
        // FreeBuiltPrograms, because growing the map does not move its entries.
        ProgramBuilds& builds = builtPrograms[&p];
        BuiltProgram& b = builds.builds[build];
        // May be a failed build: its program is then 0, which the caller has to check.
        if (builds.tried[build]) return &b;
        builds.tried[build] = true;
        std::string error;
        // An entry that gives no vertex stage takes the standard one, and with it the uniforms set
        // by viewValues and perItem.
        const char* vertex = p.vertexSource.empty() ? gl::kStandardVs : p.vertexSource.c_str();
        b.program = LinkGlProgram(vertex, gl::WithShadowLookups(p.fragmentSource, gl::ShadowLookups(build)).c_str(), error);
        if (!b.program) {
            Log::Error("GlDevice: the program of \"" + p.name + "\" does not build; its materials draw with the standard one: " +
                       error);
            // Told once: the other builds have the same source but for the lookups.
            for (bool& tried : builds.tried) tried = true;
            return &b;
        }
        b.uniforms = UniformsOf(b.program);
        glUseProgram(b.program);
        // The same units as for the standard builds, set once because the program keeps them.
        glUniform1i(b.uniforms.mainTex, 0);
        glUniform1i(b.uniforms.shadowMap, 1);
        return &b;
    }

    void FreeBuiltPrograms() {
        // Cleared together with the programs: a stale location under a reused program number would
        // set the wrong uniform.
        uniformLocations.clear();
        for (auto& [entry, b] : builtPrograms)
            for (const BuiltProgram& build : b.builds) glDeleteProgram(build.program);
        builtPrograms.clear();
    }

    // The unit is chosen before the upload because UploadTexture binds to the active one. Unit 0
    // is active again at the end, where ApplyMaterial's picture belongs.
    static void BindTexture(void* self, const Texture* tex, int unit) {
        auto* device = static_cast<GlDevice*>(self);
        glActiveTexture(GL_TEXTURE0 + unit);
        if (tex && tex->layers > 1 && tex->HasPicture()) glBindTexture(GL_TEXTURE_2D_ARRAY, device->UploadTexture(*tex));
        else glBindTexture(GL_TEXTURE_2D, tex ? device->UploadTexture(*tex) : device->whiteTex);
        glActiveTexture(GL_TEXTURE0);
    }

    // The copies' matrices as four vertex attributes (3 to 6) that advance once per copy.
    void BindInstances(const std::vector<Matrix4>& matrices) {
        // The mesh's vertex array must be bound, as the attribute settings are stored in it. One
        // buffer serves every instanced draw and is refilled each time.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size() * sizeof(Matrix4)), matrices.data(), GL_STREAM_DRAW);
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(3 + c);
            // One column per attribute: a matrix is 64 bytes, and its columns start at bytes 0,
            // 16, 32 and 48.
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4), reinterpret_cast<void*>(sizeof(float) * 4 * c));
            glVertexAttribDivisor(3 + c, 1);
        }
    }
    static void UnbindInstances() {
        for (int c = 0; c < 4; ++c) {
            // The divisor is put back to 0 as well, so the vertex array returns to the state
            // Upload left it in.
            glVertexAttribDivisor(3 + c, 0);
            glDisableVertexAttribArray(3 + c);
        }
    }

    void DrawSky(const ViewData& view, const SceneData& scene) {
        // At the far plane, where the cleared depth lies: it passes only where nothing was drawn.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The sky does not write depth; it only tests against what the opaque items wrote.
        glDepthMask(GL_FALSE);
        // Squeezes every depth to exactly 1, whatever the shader puts out, so no rounding can push
        // the sky in front of or behind the far plane.
        glDepthRange(1.0, 1.0);
        glDisable(GL_CULL_FACE);
        glUseProgram(skyProgram);
        auto u = [this](const char* n) { return glGetUniformLocation(skyProgram, n); };
        // Directions only: the view without its translation.
        Matrix4 rotationOnly = view.view;
        // Column 3 holds the translation. With it gone the sky stays put however the camera moves,
        // and the eye in these coordinates is the origin, as set below.
        rotationOnly[3] = Vector4(0, 0, 0, 1);
        const Matrix4 inverse = glm::inverse(view.projection * rotationOnly);
        glUniformMatrix4fv(u("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3f(u("uEye"), 0.0f, 0.0f, 0.0f);
        glUniform3f(u("uTop"), scene.sky.top.r, scene.sky.top.g, scene.sky.top.b);
        glUniform3f(u("uHorizon"), scene.sky.horizon.r, scene.sky.horizon.g, scene.sky.horizon.b);
        glUniform3f(u("uGround"), scene.sky.ground.r, scene.sky.ground.g, scene.sky.ground.b);
        const Vector3 sun = scene.light.present ? scene.light.direction : Vector3(0, -1, 0);
        const Color sc = scene.light.present ? scene.light.color * scene.light.intensity : Color::Black();
        glUniform3f(u("uSunDir"), sun.x, sun.y, sun.z);
        glUniform3f(u("uSunColor"), sc.r, sc.g, sc.b);
        // The triangle has no vertex data, but a core context draws nothing without some vertex
        // array bound, so an empty one is kept for this.
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // Without this, all later drawing would land at depth 1.
        glDepthRange(0.0, 1.0);
        glDepthMask(GL_TRUE);
        stats.drawCalls++;
    }

    // Sends the material's values to the program in use through the locations given; that
    // parameter hides the member of the same name. Leaves unit 0 active with the main texture on
    // it.
    void ApplyMaterial(const Material& m, const StandardUniforms& su) {
        const Color c = m.GetColor("_Color");
        glUniform4f(su.color, c.r, c.g, c.b, c.a);
        // Black by default, so a material that sets no emission adds no light.
        const Color e = m.GetColor("_EmissionColor", Color::Black());
        glUniform3f(su.emission, e.r, e.g, e.b);
        // Held to 0 to 1: a material asking for 1.7 draws with 1.
        glUniform1f(su.gloss, Scalar::Clamp01(m.GetFloat("_Glossiness", 0.0f)));
        const Vector2 scale = m.GetTextureScale("_MainTex"), offset = m.GetTextureOffset("_MainTex");
        glUniform4f(su.uvScaleOffset, scale.x, scale.y, offset.x, offset.y);
        glActiveTexture(GL_TEXTURE0);
        auto tex = m.GetTexture("_MainTex");
        glBindTexture(GL_TEXTURE_2D, tex ? UploadTexture(*tex) : whiteTex);
    }

    // Gives the GPU copy of a mesh, filling it again when the mesh's version has changed, or null
    // for an invalid mesh. May leave vertex array 0 bound, so callers bind the result themselves.
    GpuMesh* Upload(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.id()];
        if (g.vao && g.version == mesh.version()) return &g;
        if (!mesh.Validate()) {
            if (g.version != mesh.version()) Log::Error("GlDevice: mesh " + mesh.name + " is not valid; not drawn");
            // Remembers the rejected version so it is reported once. It is set again below because
            // FreeMesh resets it.
            g.version = mesh.version();
            if (g.vao) FreeMesh(g);
            g.version = mesh.version();
            return nullptr;
        }
        // The names are kept over later versions; just the contents of the buffers are replaced.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        const size_t n = mesh.vertices.size();
        // Eight floats a vertex, 32 bytes: position at byte 0, normal at 12, texture coordinates
        // at 24. The attribute pointers below must match.
        std::vector<float> data(n * 8);
        for (size_t i = 0; i < n; ++i) {
            const Vector3 p = mesh.vertices[i];
            // Missing normals point up and missing texture coordinates are zero, so the shader can
            // read both attributes for any mesh.
            const Vector3 nn = mesh.normals.empty() ? Vector3(0, 1, 0) : mesh.normals[i];
            const Vector2 t = mesh.uv.empty() ? Vector2(0.0f) : mesh.uv[i];
            float* d = &data[i * 8];
            d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = t.x, d[7] = t.y;
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        // Bound while the vertex array is, which stores it there; drawing then needs the vertex
        // array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        g.version = mesh.version();
        return &g;
    }

    // Returns the GL texture to sample, uploading when the version has changed. A texture drawn
    // into by a camera gives that target's colour directly, and one without a picture gives white.
    GLuint UploadTexture(const Texture& tex) {
        if (tex.drawnInto) return EnsureTarget(*tex.drawnInto).color;
        if (!tex.HasPicture()) return whiteTex;
        auto found = textures.find(tex.id());
        if (found != textures.end() && found->second.tex && found->second.version == tex.version()) return found->second.tex;
        // Pixels let go with no copy here (another device had them) can only be drawn white.
        if (tex.pixelsLetGo() && found == textures.end()) return whiteTex;
        // Past this point the texture is new here, or its pixels or sampling settings are of
        // another version than the copy.
        GpuTexture& g = textures[tex.id()];
        // A layered picture whose height does not split into its layers is drawn as one picture.
        const bool array = tex.pixelsLetGo() ? g.array : tex.layers > 1 && tex.height() % tex.layers == 0;
        const GLenum target = array ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
        // Layers lie one below the other in the picture: 256 by 1024 with 4 layers becomes four
        // layers of 256 by 256.
        const int w = tex.width(), h = array ? tex.height() / tex.layers : tex.height(), layers = array ? tex.layers : 1;
        // The full chain down to one pixel: for a larger side of 256, bit_width gives 9 levels,
        // 256, 128 and so on to 1.
        const int levels = tex.mipmaps ? static_cast<int>(std::bit_width(static_cast<unsigned>(std::max(w, h)))) : 1;
        // Storage made at once cannot change its shape, so another size or level count needs a new
        // name. Levels of 0 means pictures specified by glTexImage, which can simply be specified
        // again.
        const bool reshaped = g.levels > 0 && (g.width != w || g.height != h || g.layers != layers || g.levels != levels);
        if (g.tex && (g.array != array || (!tex.pixelsLetGo() && reshaped))) {
            glDeleteTextures(1, &g.tex);
            g.tex = 0;
        }
        // Only a new name may be given immutable storage; a second glTexStorage call on the same
        // name is an error.
        const bool fresh = !g.tex;
        if (fresh) glGenTextures(1, &g.tex);
        g.array = array;
        glBindTexture(target, g.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Storage made with its levels at once: a driver that makes the first level alone moves the
        // picture to new storage when the mipmaps are made, holding both copies in between.
        if (fresh && !tex.pixelsLetGo() && texStorage) {
            if (array)
                glTexStorage3D(GL_TEXTURE_2D_ARRAY, levels, GL_RGBA8, w, h, layers);
            else
                glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
            g.width = w, g.height = h, g.layers = layers, g.levels = levels;
        }
        // A picture whose pixels are gone keeps the copy here; only its sampling can change.
        if (tex.pixelsLetGo()) {
        } else if (g.levels > 0 && array)
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, w, h, layers, GL_RGBA, GL_UNSIGNED_BYTE, tex.image.data());
        else if (g.levels > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, tex.image.data());
        else if (array)
            glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, w, h, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.image.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.image.data());
        const bool linear = tex.filter == FilterMode::Bilinear;
        GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
        // Made again from the first level on each upload, since new pixels there leave the smaller
        // levels out of date. Without mipmaps the filter must not ask for them, or the texture
        // would be incomplete.
        if (tex.mipmaps) {
            glGenerateMipmap(target);
            minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        }
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = tex.wrap == WrapMode::Repeat ? GL_REPEAT : tex.wrap == WrapMode::Border ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        // Sampled outside the picture with the border wrap mode; the other modes ignore it.
        const float border[4] = {tex.borderColor.r, tex.borderColor.g, tex.borderColor.b, tex.borderColor.a};
        glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
        if (!array) glBindTexture(GL_TEXTURE_2D, g.tex);
        // From now on the early return above answers for this texture until its version changes.
        g.version = tex.version();
        // Textures are drawn through const references but never made const.
        const_cast<Texture&>(tex).PixelsUploaded();
        return g.tex;
    }

    int screenW, screenH;
    bool ownsScreen;
    // Names looked up with a string view, without making a string.
    struct NameHash {
        using is_transparent = void;
        // String keys and string views hash through the same function, which a lookup by view
        // depends on to find a key stored as a string.
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Uniform locations by program and then by name, filled by Inputs for the registered programs.
    std::unordered_map<GLuint, std::unordered_map<std::string, GLint, NameHash, std::equal_to<>>> uniformLocations;
    // Stays empty when the device draws to the context's own framebuffer.
    GpuTarget screen;
    // The standard program's builds, by gl::ShadowLookups.
    GLuint standard[kShadowBuilds] = {};
    StandardUniforms su[kShadowBuilds] = {};
    GLuint depthProgram = 0, canvasProgram = 0, skyProgram = 0, viewDepthProgram = 0;
    StandardUniforms vdu{};
    // The registered programs built so far, for the registry's revision they were built at.
    std::unordered_map<const MaterialProgram*, ProgramBuilds> builtPrograms;
    uint64_t builtRevision = 0;
    // Numbers the views drawn; a registered build compares it with its own to know whether it has
    // this view's values.
    uint64_t viewCount = 0;
    // Shader names without a program, each told once.
    std::unordered_set<std::string> unknownShaders;
    GLint viewDepthRange = -1;
    GLint depthMvp = -1, canvasProj = -1, depthInstanced = -1;
    GLuint instanceVbo = 0, skyVao = 0;
    GLuint whiteTex = 0;
    bool texStorage = false;
    GLuint shadowFbo = 0, shadowTex = 0;
    // The side of the square map in pixels; at least what Init asked for once the device is set
    // up, as DrawView divides by it.
    int shadowSize = 0;
    ShadowMapState shadowState;
    WorkHandOver handOver;
    GLuint canvasVao = 0, canvasVbo = 0, canvasEbo = 0;
    // Both hold GL objects of their own and free them as members, after the device's destructor
    // body has run.
    GlBlendPass blendPass;
    gl::ScreenEffects screenEffects;
    // Keyed by resource id rather than by address, so a new resource at an old address is not
    // mistaken for the one that was there.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, GpuTarget> targets;
};

}  // namespace

// The GL context has to be current already. Returns null when setting up fails, with the reason in
// error if one was given; on success error is left alone. What Init had made by then is freed by
// the device's destructor.
std::unique_ptr<RenderDevice> CreateGlDevice(int screenWidth, int screenHeight, bool ownScreen, std::string* error) {
    auto device = std::make_unique<GlDevice>(screenWidth, screenHeight, ownScreen);
    std::string why;
    if (!device->Init(why)) {
        if (error) *error = why;
        return nullptr;
    }
    return device;
}

}  // namespace eng
