// Presenting a headless frame holds the loop until that frame is finished: nothing shows a headless
// frame, so without that wait a software driver queues frames without end, and with a frame still
// drawing while the next is built it holds both frames' memory.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace eng {
namespace {

// Draws five frames of a ball; each frame's end must be passed once framesAfter more frames have
// been drawn and presented after its own present.
void ExpectEachFrameFinished(Window& window, int framesAfter) {
    auto* ball = GameObject::Create("Ball")->AttachComponent<MeshDrawer>();
    ball->mesh = Mesh::Sphere(0.5f, 96, 64);
    GameObject::Create("Camera")->AttachComponent<Camera>()->transform()->SetPosition({0, 0, -3});
    GameObject::Create("Sun")->AttachComponent<Light>();
    for (int frame = 0; frame < 5; ++frame) {
        Graphics::RenderFrame();
        // Marks the end of this frame's drawing, without asking the driver to get on with it.
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        window.Present();
        for (int after = 0; after < framesAfter; ++after) {
            Graphics::RenderFrame();
            window.Present();
        }
        const GLenum state = glClientWaitSync(drawn, 0, 0);
        EXPECT_TRUE(state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED) << "frame " << frame;
        glDeleteSync(drawn);
    }
}

TEST(HeadlessPresent, AFrameIsFinishedOnceTheNextOneIsPresented) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 240);
    HeadlessRuntime rt;
    ExpectEachFrameFinished(*window, 1);
}

TEST(HeadlessPresent, AFrameIsFinishedOnceItIsPresented) {
    ENG_OPEN_HEADLESS_OR_SKIP(window, 320, 240);
    HeadlessRuntime rt;
    ExpectEachFrameFinished(*window, 0);
}

}  // namespace
}  // namespace eng
