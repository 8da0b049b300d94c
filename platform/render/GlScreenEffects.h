#pragma once
// A camera's feature passes on the GL back end. With any of them on, the camera draws into a
// picture of its own (colour in half floats, so lighting above white survives until tone mapping,
// and depth as a texture the occlusion pass reads); Resolve then puts it on the camera's target.
#include "platform/render/RenderDevice.h"

typedef unsigned int GLuint;

namespace eng::gl {

class ScreenEffects {
public:
    ScreenEffects() = default;
    ~ScreenEffects();
    ScreenEffects(const ScreenEffects&) = delete;
    ScreenEffects& operator=(const ScreenEffects&) = delete;

    bool Init(std::string& error);
    static bool Wanted(const ViewData& view) { return view.occlusion.enabled || view.post.enabled; }

    // Binds the camera's own picture, sized to the view, as where the camera draws. A camera that
    // does not clear starts from what its target holds in its rectangle.
    void Begin(const ViewData& view, GLuint targetFbo);
    // The passes, onto the target's rectangle.
    void Resolve(const ViewData& view, GLuint targetFbo);

private:
    void Ensure(int width, int height);
    void Free();

    GLuint occlusionProgram = 0, compositeProgram = 0, emptyVao = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint occlusionFbo = 0, occlusionTex = 0;
    int width = 0, height = 0;
    int occlusionW = 0, occlusionH = 0;  // half the picture's size, rounded up
};

}  // namespace eng::gl
