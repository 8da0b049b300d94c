// One frame of "Home" as the player sees it, at 1280 x 720 on the offscreen GL device (the
// software renderer here): the garage view after the game's own start-up, drawn and read back, at
// a quality level. The real time is the figure: the software renderer draws on threads of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchWindow.h"
#include "bench/LoadAverage.h"
#include "bench/ProcessCpu.h"
#include "bench/frame/GarageStartUp.h"
#include "garage/menu/Main.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/QualityLevels.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiPainter.h"

namespace {
void BM_HomeFrame1280x720(benchmark::State& state) {
    auto* window = offroad::bench::OpenBenchWindow(state);
    if (!window) return;
    std::string why;
    const auto dir = std::filesystem::temp_directory_path() / "offroad-home-bench";
    std::filesystem::remove_all(dir);
    eng::Paths::SetDataFolder(dir.string());
    eng::Settings::Reload();
    eng::Settings::SetInt("privacy_policy", 1);
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    {
        eng::HeadlessRuntime runtime;
        // After the runtime's reset, which puts the default level back.
        eng::QualityLevels::SetQualityLevel(static_cast<int>(state.range(0)));
        if (!offroad::bench::RunUpToGarage(runtime, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        // Past the start-up and the loading panel's fade-out.
        if (!runtime.RunUntil([] { auto* m = offroad::Main::instance.Get(); return m && m->StartUpFinished(); }, 30.0)) {
            state.SkipWithError("the start-up does not finish");
            return;
        }
        runtime.RunFor(1.0);
        eng::Image shot;
        const double processStart = offroad::bench::ProcessCpuSeconds();
        for (auto _ : state) {
            eng::ui::Canvas::RefreshAll();
            eng::Graphics::RenderFrame();
            eng::Graphics::ReadScreen(shot);
            benchmark::DoNotOptimize(shot.data());
        }
        if (state.iterations() > 0)
            state.counters["process_cpu_ms"] = (offroad::bench::ProcessCpuSeconds() - processStart) * 1000.0 / static_cast<double>(state.iterations());
        // OFFROAD_SHOT_DIR=DIR keeps the last frame as DIR/Home-q<level>.png, to look at.
        if (const char* shots = std::getenv("OFFROAD_SHOT_DIR"))
            if (std::string error; !eng::Png::WriteFile(std::string(shots) + "/Home-q" + std::to_string(state.range(0)) + ".png", shot, &error))
                state.SkipWithError(("the frame cannot be kept: " + error).c_str());
        state.counters["loadavg"] = offroad::bench::LoadAverage();
        state.counters["draw_items"] = static_cast<double>(eng::ui::CollectDrawList().size());
        state.counters["draw_calls"] = eng::Graphics::device().stats.drawCalls;
    }
    std::filesystem::remove_all(dir);
}
// The quality level: 0 ("Very Low") to 4 ("Ultra", with occlusion and the screen effects).
BENCHMARK(BM_HomeFrame1280x720)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
