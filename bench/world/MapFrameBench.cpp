// One frame of each map scene at 1280 x 720 on the offscreen GL device (the software renderer
// here), behind the player's vehicle at the free-roam start point, with the driving controls on
// screen, at the lowest quality level, at "High" (the level the map load's fade-out draws) and at the
// highest. process_cpu_ms is the CPU a frame costs across all of the process's threads, the
// software renderer's shading threads among them. The game is put together as the executable
// does it: its subsystems (the interface painter with them), every type it registers, its scenes.
#include <benchmark/benchmark.h>

#include "bench/BenchWindow.h"
#include "bench/LoadAverage.h"
#include "bench/ProcessCpu.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/save/GameDataController.h"
#include "app/CompositionRoot.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Document.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/QualityLevels.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace {

void MapFrame(benchmark::State& state, const std::string& scene) {
    const int level = static_cast<int>(state.range(0));
    // OFFROAD_WINDOW=1 draws into a window on the display (under Xvfb) instead.
    auto window = offroad::bench::OpenBenchWindow(state, std::getenv("OFFROAD_WINDOW") == nullptr);
    if (!window) return;
    std::string why;
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    {
        eng::HeadlessRuntime runtime;
        if (!offroad::ComposeGame(true, why)) {
            state.SkipWithError(("the game cannot be put together: " + why).c_str());
            return;
        }
        eng::QualityLevels::SetQualityLevel(level);
        // What "Home" leaves behind for a map: the game manager with the player's starting vehicle.
        const auto saveDir = std::filesystem::temp_directory_path() / "offroad-map-frame-bench";
        std::filesystem::create_directories(saveDir);
        if (auto keeper = eng::Documents::LoadTemplate("Templates/GameManager.json")) eng::DontDestroyOnLoad(eng::Instantiate(keeper.get()));
        eng::ContentLoader::RegisterDirectory(eng::Paths::ContentFolder() + "/ContentPack");
        if (auto* controller = offroad::GameDataController::instance.Get()) controller->saveFile = (saveDir / "gamedata.json").string();
        if (!eng::SceneManager::LoadScene(scene)) {
            state.SkipWithError("the map scene does not load");
            return;
        }
        const bool spawned = runtime.RunUntil(
            [] { return offroad::VehicleSpawner::instance && offroad::VehicleSpawner::instance->vehicle; }, 30.0);
        if (!spawned) {
            state.SkipWithError("the player's vehicle was not spawned");
            return;
        }
        runtime.RunFor(2.0);  // the camera settles behind it
        if (!eng::GameObject::Find("GameUI")) {
            state.SkipWithError("the map has no HUD");
            return;
        }
        eng::Image shot;
        eng::Graphics::RenderFrame();  // uploads the ground, the scenery and the textures once
        const double cpuBefore = offroad::bench::ProcessCpuSeconds();
        for (auto _ : state) {
            eng::ui::Canvas::RefreshAll();
            eng::Graphics::RenderFrame();
            eng::Graphics::ReadScreen(shot);
            benchmark::DoNotOptimize(shot.data());
        }
        const double frameCpu = (offroad::bench::ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
        // OFFROAD_SHOT_DIR=DIR keeps the last frame as DIR/<scene>-q<level>.png, to look at.
        if (const char* dir = std::getenv("OFFROAD_SHOT_DIR"))
            if (std::string error; !eng::Png::WriteFile(std::string(dir) + "/" + scene + "-q" + std::to_string(level) + ".png", shot, &error))
                state.SkipWithError(("the frame cannot be kept: " + error).c_str());
        const auto& stats = eng::Graphics::device().stats;
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["instances"] = stats.instances;
        state.counters["canvas_commands"] = stats.canvasCommands;
        state.counters["hand_overs"] = stats.handOvers;
        state.counters["process_cpu_ms"] = frameCpu * 1e3;
        state.counters["loadavg"] = offroad::bench::LoadAverage();
        if (eng::GameObject* keeper = eng::GameObject::Find("GameManager")) eng::Destroy(keeper);
        runtime.Step();
        std::filesystem::remove_all(saveDir);
    }
}

void BM_ValleyFrame1280x720(benchmark::State& state) { MapFrame(state, "Valley"); }
void BM_QuarryFrame1280x720(benchmark::State& state) { MapFrame(state, "Quarry"); }
// The first frames after the load still upload what the view newly shows; they are not counted.
BENCHMARK(BM_ValleyFrame1280x720)->Arg(0)->Arg(3)->Arg(4)->MinWarmUpTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuarryFrame1280x720)->Arg(0)->Arg(3)->Arg(4)->MinWarmUpTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
