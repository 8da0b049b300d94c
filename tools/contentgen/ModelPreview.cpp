// Draws models on a grey floor from a three-quarter view into a PNG, to look at what the content
// tool built (or a model from a 3D editor) without starting the game.
//
//   offroad_modelpreview OUT.png MODEL.glb [x,y,z MODEL.glb ...] [--distance D] [--yaw DEG] [--size WxH]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/ModelInstance.h"
#include "platform/render/Window.h"
#include "vehicle/assembly/VehicleShader.h"

// Takes its arguments in one pass from left to right, building each model into a shared scene as
// its path is met, then adds floor, sun and camera and saves a single frame as argv[1]. The
// headless window has to open first, since everything after it needs GL. Camera settings are only
// read after the pass, so they may stand anywhere after the output path, while an offset counts by
// its place. Returns 2 for too few arguments, 1 when GL or the image fails, 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: offroad_modelpreview OUT.png MODEL.glb [x,y,z MODEL.glb ...] [--distance D] [--yaw DEG]\n");
        return 2;
    }
    float distance = 7.0f, yaw = 35.0f, height = 0.8f;
    int w = 960, h = 540;
    eng::WindowOptions options;
    options.headless = true;
    options.width = w;
    options.height = h;
    std::string why;
    auto window = eng::Window::Open(options, &why);
    if (!window) {
        std::fprintf(stderr, "no GL: %s\n", why.c_str());
        return 1;
    }
    eng::HeadlessRuntime rt;
    offroad::RegisterVehicleShader();
    eng::Vector3 at(0.0f);
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--distance" && i + 1 < argc) distance = std::strtof(argv[++i], nullptr);
        else if (a == "--yaw" && i + 1 < argc) yaw = std::strtof(argv[++i], nullptr);
        else if (a == "--height" && i + 1 < argc) height = std::strtof(argv[++i], nullptr);
        else if (a.find(',') != std::string::npos) std::sscanf(a.c_str(), "%f,%f,%f", &at.x, &at.y, &at.z);
        else {
            eng::GameObject* go = eng::GameObject::Create(a);
            go->transform()->SetLocalPosition(at);
            go->AttachComponent<eng::ModelInstance>()->model = a;
            // Built here rather than left to a later update, because the loop below searches the
            // drawers under this object.
            go->FindComponent<eng::ModelInstance>()->Build();
            // Only the top level of detail.
            for (auto* r : go->FindComponentsBelow<eng::MeshDrawer>())
                if (r->gameObject->name.find("_LOD1") != std::string::npos || r->gameObject->name.find("_LOD2") != std::string::npos)
                    r->SetEnabled(false);
            // An offset serves one model only: with "2,0,0 a.glb b.glb", a.glb stands at x = 2 and
            // b.glb back at the origin.
            at = eng::Vector3(0.0f);
        }
    }
    eng::GameObject* floor = eng::GameObject::Create("Floor");
    auto* fr = floor->AttachComponent<eng::MeshDrawer>();
    fr->mesh = eng::Mesh::Plane(30, 30, 1);
    auto fm = std::make_shared<eng::Material>();
    fm->SetColor(eng::Color(0.45f, 0.45f, 0.47f));
    fr->SetCommonMaterial(fm);
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetRotation(eng::Quat::Euler(50, -30, 0));
    sun->AttachComponent<eng::Light>()->shadows = eng::LightShadows::Soft;
    eng::GameObject* cam = eng::GameObject::Create("Camera");
    const eng::Vector3 dir = eng::Quat::Euler(0, yaw, 0) * eng::Vector3(0, 0, 1);
    // The distance is measured along the floor and the rise grows with it, so the view looks down
    // at about 19 degrees however far away it is. With the defaults the camera is 7 out and 7 ×
    // 0.35 + 0.8 = 3.25 up, aimed at 0.8 above the origin.
    cam->transform()->SetPosition(dir * distance + eng::Vector3(0, distance * 0.35f + height, 0));
    cam->transform()->LookAt({0, height, 0});
    cam->tag = "MainCamera";
    cam->AttachComponent<eng::Camera>()->fieldOfView = 45.0f;
    eng::Graphics::RenderFrame();
    eng::Image shot;
    // The read must follow the rendered frame, and the file is written only if the read succeeds.
    if (!eng::Graphics::ReadScreen(shot) || !eng::Png::WriteFile(argv[1], shot)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
