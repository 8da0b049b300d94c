// What the quarry's mud patches and barrier cost: the barrier's check (the colliders within 100 m of
// a vehicle at the map's edge), and one near patch's render of its track texture with the copy back,
// on the offscreen GL device (the software renderer here).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/BenchWindow.h"
#include "tests/support/GameTestTypes.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Graphics.h"
#include "platform/render/Window.h"
#include "world/ground/Mud.h"
#include "world/ground/TerrainManager.h"

namespace {

bool LoadQuarry(benchmark::State& state) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::test::RegisterTypesThroughGarage();
    eng::Documents::RegisterScene("Quarry", "Scenes/Quarry.json");
    if (!eng::SceneManager::LoadScene("Quarry")) {
        state.SkipWithError("the map scene does not load");
        return false;
    }
    return true;
}

void BM_BarrierCheckAtTheEdge(benchmark::State& state) {
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    if (!LoadQuarry(state)) return;
    runtime.RunFor(0.3);
    auto* terrain = offroad::TerrainManager::instance.Get();
    const eng::Vector3 at(60.0f, terrain->SampleHeight(60.0f, 1024.0f) + 1.0f, 1024.0f);
    terrain->Follow(at);
    runtime.RunFor(0.1);
    size_t found = 0;
    for (auto _ : state) {
        const auto hits = eng::Physics::OverlapSphere(at, 100.0f);
        found = hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["colliders"] = static_cast<double>(found);
}
BENCHMARK(BM_BarrierCheckAtTheEdge)->Unit(benchmark::kMicrosecond);

void BM_MudPatchRenderAndCopy(benchmark::State& state) {
    auto window = offroad::bench::OpenBenchWindow(state);
    if (!window) return;
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    if (!LoadQuarry(state)) return;
    runtime.RunFor(0.3);
    eng::GameObject* patch = eng::GameObject::Find("MudPatches/Mud_0");
    auto* mud = patch ? patch->FindComponent<offroad::Mud>() : nullptr;
    if (!mud || !mud->cam.Get()) {
        state.SkipWithError("the quarry has no mud patch with a camera");
        return;
    }
    eng::Image picture;
    for (auto _ : state) {
        mud->cam->Render();
        eng::Graphics::CopyTexture(*mud->renderTextureCamera, *mud->renderTextureMud);
        // Waits for the drawing to finish, so its cost is counted.
        mud->renderTextureMud->ReadBackPixels(picture);
    }
    state.counters["side"] = mud->renderTextureMud->width();
}
BENCHMARK(BM_MudPatchRenderAndCopy)->Unit(benchmark::kMillisecond);

}  // namespace
