// The plain driver's lap of each trail with the starter vehicle, headless, in process: the choice
// in "Home", the countdown and the drive to the finish on the virtual clock at 50 physics steps a
// second. The counter is game seconds per wall second over the whole lap.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "app/CompositionRoot.h"
#include "app/GameSetupScenes.h"
#include "tests/app/TrailDriver.h"

namespace {

// Each iteration drives one whole lap from a fresh data folder and a new runtime. The benchmark's
// own time covers the set-up too, while the counters rest on a narrower clock around the drive
// alone.
void TrailLap(benchmark::State& state, offroad::testing::TrailCourseChoice course) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    eng::Audio::UseNullOutput();
    // The process id and trail name keep concurrent runs and the different trails out of each
    // other's folders.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("offroad-traillap-" + std::to_string(::getpid()) + "-" + course.trail);
    double game = 0.0, wall = 0.0, driven = 0.0;
    for (auto _ : state) {
        // Emptied every time, so that nothing saved by the previous lap carries over into this
        // one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "settings.json") << R"({"privacy_policy":1})";
        eng::Paths::SetDataFolder(dir.string());
        eng::Input::Install();
        eng::Input::Clear();
        offroad::RegisterAllTypes();
        std::string error;
        if (!offroad::RegisterScenes(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        eng::HeadlessRuntime rt{1.0 / 50.0};
        // Started after the types, scenes and runtime are set up, so wall leaves their cost out.
        const auto from = std::chrono::steady_clock::now();
        const offroad::testing::TrailLap lap = offroad::testing::DriveTrail(rt, course);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        game += rt.Now();
        // Overwritten, not summed as game and wall are: the counter shows the last lap's figure.
        driven = lap.driven;
        eng::Input::Clear();
        if (!lap.finished) {
            state.SkipWithError(lap.trouble.c_str());
            // Leaves only the loop, so the folder is still removed below.
            break;
        }
    }
    std::filesystem::remove_all(dir);
    // A ratio of sums, not a mean of ratios: laps of 60 game seconds in 2 and 3 wall seconds give
    // 120 / 5 = 24, not 25. Wall stays 0 when registration fails before the first lap, hence the
    // guard.
    state.counters["game_s_per_wall_s"] = wall > 0.0 ? game / wall : 0.0;
    state.counters["driven_s"] = driven;
}

// The count is fixed at two laps, so the library does not choose one from the measured time.
BENCHMARK_CAPTURE(TrailLap, valley_creek, offroad::testing::TrailCourseChoice{"Valley", "valley_creek", 40.0f})
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(TrailLap, valley_ridge, offroad::testing::TrailCourseChoice{"Valley", "valley_ridge", 20.0f})
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(TrailLap, quarry_haul, offroad::testing::TrailCourseChoice{"Quarry", "quarry_haul", 40.0f})
    ->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(TrailLap, quarry_flats, offroad::testing::TrailCourseChoice{"Quarry", "quarry_flats", 20.0f})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
