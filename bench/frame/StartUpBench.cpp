// Start-up from launch to the "garage" view, headless on the virtual clock, with the game's own
// subsystems, types and scenes. The waits the start-up prescribes pass in simulated time at no
// cost, so the wall time measured is all our own overhead: loading the documents, building the
// scenes and running every frame of the way.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/frame/GarageStartUp.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

namespace {
void BM_StartUpToGarage(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "offroad-startup-bench";
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    double simulated = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        eng::Settings::SetInt("privacy_policy", 1);
        state.ResumeTiming();
        {
            eng::HeadlessRuntime runtime;
            std::string why;
            if (!offroad::bench::RunUpToGarage(runtime, why)) {
                state.SkipWithError(why.c_str());
                break;
            }
            simulated = runtime.Now();
        }
    }
    state.counters["simulated_s"] = simulated;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpToGarage)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
