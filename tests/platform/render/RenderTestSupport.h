#pragma once
// A headless GL display for picture tests, or a skip with the reason when none can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/MaterialPrograms.h"
#include "platform/render/Window.h"

namespace eng::test {

inline std::unique_ptr<Window> OpenHeadless(int width, int height, std::string& why) {
    WindowOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    return Window::Open(options, &why);
}

// Draws one frame and reads it back.
inline Image Shoot() {
    Graphics::RenderFrame();
    Image shot;
    EXPECT_TRUE(Graphics::ReadScreen(shot));
    return shot;
}

// Pixel of a world point seen by the camera (top-left origin, as the picture is stored).
inline ColorBytes PixelAt(const Image& img, const Camera& camera, Vector3 world) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    return img.GetPixel(static_cast<int>(p.x), img.height() - 1 - static_cast<int>(p.y));
}

// A material program registered for as long as it lives, so one test's programs do not reach the next.
class ProgramForTest {
public:
    explicit ProgramForTest(MaterialProgram program) : name(program.name) { MaterialPrograms::Add(std::move(program)); }
    ~ProgramForTest() { MaterialPrograms::Remove(name); }
    ProgramForTest(const ProgramForTest&) = delete;
    ProgramForTest& operator=(const ProgramForTest&) = delete;

private:
    std::string name;
};

// An orthographic camera looking straight down on a square of half size `half` around the origin,
// drawing into target; left disabled so that only an explicit render draws it.
inline Camera* TopDownCamera(const char* name, float half, std::shared_ptr<RenderTarget> target, Color background) {
    GameObject* eye = GameObject::Create(name);
    eye->transform()->SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    eye->transform()->SetRotation(Quat::Euler(90.0f, 0.0f, 0.0f));
    auto* camera = eye->AttachComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = half;
    camera->nearDistance = 0.1f;
    camera->farDistance = 20.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    camera->shadows = false;
    camera->renderTarget = std::move(target);
    camera->SetEnabled(false);
    return camera;
}

}  // namespace eng::test

#define ENG_OPEN_HEADLESS_OR_SKIP(var, w, h)                                                  \
    std::string var##Why;                                                                     \
    auto var = ::eng::test::OpenHeadless(w, h, var##Why);                                     \
    if (!var) GTEST_SKIP() << "no headless OpenGL 3.3 context could be made: " << var##Why
