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

// A 20 m ground under a 1 m box standing 1 m up, lit steeply by a sun with hard shadows, the camera
// above and behind: shadowPoint is on the ground in the box's shadow, litPoint well away from it.
struct ShadowScene {
    Camera* camera = nullptr;
    Light* light = nullptr;
    MeshDrawer* ground = nullptr;
    Vector3 shadowPoint{0.0f};
    Vector3 litPoint{4.0f, 0.0f, 4.0f};
};

inline ShadowScene BuildShadowScene(std::shared_ptr<Material> groundMaterial) {
    ShadowScene scene;
    scene.ground = GameObject::Create("Ground")->AttachComponent<MeshDrawer>();
    scene.ground->mesh = Mesh::Plane(20, 20, 4);
    scene.ground->SetCommonMaterial(std::move(groundMaterial));
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition({0, 1, 0});
    auto* b = box->AttachComponent<MeshDrawer>();
    b->mesh = Mesh::Box();
    b->SetCommonMaterial(std::make_shared<Material>());
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(60, 0, 0));
    scene.light = sun->AttachComponent<Light>();
    scene.light->shadows = LightShadows::Hard;
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 6, 8});
    cam->transform()->LookAt({0, 0, 0});
    scene.camera = cam->AttachComponent<Camera>();
    const Vector3 dir = scene.light->direction();
    scene.shadowPoint = Vector3(0, 1, 0) + dir * (1.0f / -dir.y);
    return scene;
}

}  // namespace eng::test

#define ENG_OPEN_HEADLESS_OR_SKIP(var, w, h)                                                  \
    std::string var##Why;                                                                     \
    auto var = ::eng::test::OpenHeadless(w, h, var##Why);                                     \
    if (!var) GTEST_SKIP() << "no headless OpenGL 3.3 context could be made: " << var##Why
