// One recentre of the ground tiles: 25 tiles' heights and normals at their levels of detail (65 × 65
// vertices near the vehicle, fewer farther out) and the skirts over their seams, the collider's
// 33 × 33 heights and its rebuilt shape, over a 2049-sample height map.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "world/ground/TerrainManager.h"

namespace {
void BM_GroundRecentre(benchmark::State& state) {
    eng::HeadlessRuntime runtime;
    constexpr int kSide = 2049;
    std::vector<float> heights(static_cast<size_t>(kSide) * kSide);
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<float>((i * 2654435761u) % 1000u) / 4000.0f;
    auto* terrain = eng::GameObject::Create("Terrain")->AttachComponent<offroad::TerrainManager>();
    terrain->terrainSize = 2048;
    terrain->terrainHeight = 512;
    terrain->SetHeights(std::move(heights), kSide);
    runtime.Step();
    bool east = false;
    for (auto _ : state) {
        // Each call crosses a block, so each recentres.
        east = !east;
        benchmark::DoNotOptimize(terrain->Follow(eng::Vector3(east ? 1040.0f : 1000.0f, 0.0f, 1000.0f)));
    }
    state.counters["recentres"] = terrain->RecentreCount();
}
BENCHMARK(BM_GroundRecentre)->Unit(benchmark::kMillisecond);
}  // namespace
