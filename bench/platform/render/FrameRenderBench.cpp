// One frame of a small lit scene with shadows and a 2D overlay, 1280x720 on the headless GL context.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Components.h"
#include "platform/render/Graphics.h"
#include "platform/render/Window.h"

namespace {

using namespace eng;

// Makes 51 mesh drawers: the ground, ten bodies and forty wheels. The objects need a live runtime,
// so callers create it first.
void BuildScene() {
    auto ground = std::make_shared<Material>();
    ground->SetColor(Color(0.45f, 0.5f, 0.35f));
    auto* g = GameObject::Create("Ground")->AttachComponent<MeshDrawer>();
    g->mesh = Mesh::Plane(200, 200, 20);
    g->SetCommonMaterial(ground);
    auto paint = std::make_shared<Material>();
    paint->SetColor(Color(0.8f, 0.2f, 0.1f));
    paint->SetFloat("_Glossiness", 0.5f);
    // One box, one wheel mesh and one paint serve all the trucks, so changing any of them changes
    // every truck.
    auto box = Mesh::Box({2, 1, 4});
    auto wheel = Mesh::Cylinder(0.5f, 0.4f, 24);
    for (int i = 0; i < 10; ++i) {
        GameObject* truck = GameObject::Create("Truck");
        // Two rows of five, with integer division choosing the row: truck 7 stands at x = 2 x 6 -
        // 12 = 0 and z = 8.
        truck->transform()->SetPosition({(i % 5) * 6.0f - 12.0f, 1.0f, (i / 5) * 8.0f});
        auto* body = truck->AttachComponent<MeshDrawer>();
        body->mesh = box;
        body->SetCommonMaterial(paint);
        for (int w = 0; w < 4; ++w) {
            GameObject* wh = GameObject::Create("Wheel", truck->transform());
            // The position is relative to the truck, whose origin is at height 1, so wheel centres
            // end up at 0.5.
            wh->transform()->SetLocalPosition({w % 2 ? 1.1f : -1.1f, -0.5f, w / 2 ? 1.4f : -1.4f});
            // The quarter turn about z lays the mesh's y axis along the truck's sideways axis.
            wh->transform()->SetLocalRotation(Quat::Euler(0, 0, 90));
            auto* r = wh->AttachComponent<MeshDrawer>();
            r->mesh = wheel;
        }
    }
    GameObject::Create("Sun")->transform()->SetRotation(Quat::Euler(50, 30, 0));
    GameObject::Find("Sun")->AttachComponent<Light>();
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 8, -18});
    cam->transform()->LookAt({0, 0, 4});
    cam->AttachComponent<Camera>();
}

// On failure the skip is already recorded, so a caller that gets null only has to return.
// Otherwise the caller owns the window and must keep it while it draws.
std::unique_ptr<Window> OpenHeadless(benchmark::State& state) {
    WindowOptions options;
    options.headless = true;
    std::string why;
    auto window = Window::Open(options, &why);
    if (!window) state.SkipWithError(("no headless GL context: " + why).c_str());
    return window;
}

void BM_FrameSimpleScene1280x720(benchmark::State& state) {
    auto window = OpenHeadless(state);
    if (!window) return;
    // Declared after the window and therefore destroyed before it, so the scene goes while the GL
    // context still exists.
    HeadlessRuntime rt;
    BuildScene();
    auto overlay = Graphics::overlays().Subscribe([](Canvas2D& c) {
        c.FillRect({20, 20}, {300, 80}, Color(0, 0, 0, 0.5f), 8);
        c.DrawText({36, 32}, "Home", Color::White(), 36);
    });
    Image pixels;
    for (auto _ : state) {
        Graphics::RenderFrame();
        // Reading the picture back waits for the software renderer to finish the frame.
        Graphics::ReadScreen(pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
    // The overlay list is global: without this, the callback would go on drawing in the next
    // benchmark.
    Graphics::overlays().Unsubscribe(overlay);
    state.counters["draws"] = Graphics::device().stats.drawCalls;
}
BENCHMARK(BM_FrameSimpleScene1280x720)->Unit(benchmark::kMillisecond);

// Returns 0 when the file or the line is not there. The 6 skips the label, and strtol passes over
// the blanks and stops at the unit, so "VmRSS:  2048 kB" gives 2048.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Headless frames presented as the game's loop presents them, never read back: resident memory
// after the first 60 frames and how much it grew over the rest.
void BM_HeadlessPresentedFrames(benchmark::State& state) {
    auto window = OpenHeadless(state);
    if (!window) return;
    HeadlessRuntime rt;
    BuildScene();
    auto overlay = Graphics::overlays().Subscribe([](Canvas2D& c) {
        // The last of the 40 lines starts at 20 + 39 x 16 = 644, still within a height of 720.
        for (int i = 0; i < 40; ++i) c.DrawText({20.0f, 20.0f + i * 16}, "Garage line " + std::to_string(i), Color::White(), 14);
    });
    long settled = 0;
    int frames = 0;
    for (auto _ : state) {
        Graphics::RenderFrame();
        window->Present();
        // Sampled once, on frame 60, so the first frames' allocations are not counted as growth.
        if (++frames == 60) settled = ResidentKilobytes();
    }
    const long end = ResidentKilobytes();
    Graphics::overlays().Unsubscribe(overlay);
    state.counters["rss_settled_MB"] = settled / 1024.0;
    // A settled value of 0 means that frame 60 was not reached or the reading failed; growth is
    // then given as 0 and not as the whole resident size.
    state.counters["rss_growth_MB"] = settled > 0 ? (end - settled) / 1024.0 : 0.0;
}
// The fixed count gets past frame 60 and makes the growth cover the same 1140 frames in every run.
BENCHMARK(BM_HeadlessPresentedFrames)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
