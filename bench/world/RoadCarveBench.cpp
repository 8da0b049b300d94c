// Carving one map's roads at load on the processor: every road of the map's roads file carved
// into its 2049-sample height map, each with its meshes and its copy of the ground's normals.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SplineContainer.h"
#include "platform/render/HeightImage.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/TerrainManager.h"

namespace {

// The files are read and converted once, before the loop, so the timing holds no file reading or
// parsing.
void CarveMapRoads(benchmark::State& state, const std::string& map) {
    const std::string dir = eng::Paths::ContentFolder() + "/Maps/" + map + "/";
    eng::HeightImage image;
    std::string text, why;
    std::vector<eng::Spline> roads;
    if (!eng::HeightImage::ReadFile(dir + "heightmap.png", image, &why) || !eng::Paths::ReadFile(dir + "roads.json", text) ||
        !eng::SplineContainer::ReadSplines(text, roads, why)) {
        state.SkipWithError(("the map's files do not read: " + why).c_str());
        return;
    }
    std::vector<float> heights(image.samples.size());
    // Brings the 16-bit samples to the range 0 to 1: 0 stays 0, 65535 becomes 1 and 32768 about
    // 0.5.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<float>(image.samples[i]) / 65535.0f;
    size_t carved = 0;
    for (auto _ : state) {
        // Carving changes the terrain, so each iteration builds a new one from the same uncarved
        // heights, with the clock stopped meanwhile.
        state.PauseTiming();
        eng::HeadlessRuntime runtime;
        auto* terrain = eng::GameObject::Create("Terrain")->AttachComponent<offroad::TerrainManager>();
        terrain->terrainSize = 2048;
        terrain->terrainHeight = 512;
        terrain->SetHeights(heights, image.width);
        state.ResumeTiming();
        for (const eng::Spline& spline : roads) {
            eng::GameObject* go = eng::GameObject::Create("Road");
            // The object is inactive while its parts are added, so the road mesh has its spline
            // and terrain before it comes alive.
            go->SetActivation(false);
            go->AttachComponent<eng::SplineContainer>()->splines = {spline};
            go->AttachComponent<offroad::RoadMesh>()->terrain = terrain;
            go->SetActivation(true);
            // No frame is stepped in between: activation has done the carving by the time the
            // count is read.
            carved += go->FindComponent<offroad::RoadMesh>()->CarvedSamples();
        }
    }
    state.counters["roads"] = static_cast<double>(roads.size());
    // The total runs over all iterations and is divided by their number: 5 iterations of 1000
    // samples report 1000.
    state.counters["samples_carved"] = benchmark::Counter(static_cast<double>(carved), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(CarveMapRoads, Valley, std::string("Valley"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CarveMapRoads, Quarry, std::string("Quarry"))->Unit(benchmark::kMillisecond);

}  // namespace
