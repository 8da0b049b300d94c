// The map load as a player makes it, headless on the offscreen GL device at 1280 x 720 and the
// quality level of the benchmark's argument (3 "High", 4 "Ultra"), chosen as the settings panel
// chooses it once "Home" is up, each frame presented as the game's loop presents it: from the tap on the map in "Home"'s map
// list until the vehicle stands on the map with the loading panel gone. The figures are the CPU
// time of the whole process over that stretch (every thread the software renderer runs included),
// the game time it took, the process's resident size after three more seconds on the map and its
// high-water mark (the driver's copies and working memory included), and the machine's load
// beside them. Run one map and level a process for the high-water mark to be theirs alone:
// --benchmark_filter=MapLoad/Quarry/3.
//
// The load's CPU is also given by stretch: the panel fading in over "Home", the frames behind the
// opaque panel (the scene change and the map's set-up among them), and the map showing through the
// panel as it fades out. The driver keeps the shaders it compiled in its cache folder across runs:
// shader_cache_files is how many files that folder held when the run began (-1 with the cache
// turned off), so a run on an empty one (MESA_SHADER_CACHE_DIR=<new folder>) is a cold figure and
// a run after it the warm one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/BenchWindow.h"
#include "bench/LoadAverage.h"
#include "bench/ProcessCpu.h"
#include "app/ScriptActions.h"
#include "bench/frame/GarageStartUp.h"
#include "frame/settings/QualityLevelListener.h"
#include "frame/settings/UISettingsPanel.h"
#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/render/QualityLevels.h"
#include "platform/render/Window.h"
#include "platform/ui/ElementGroup.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace {

using offroad::bench::ProcessCpuSeconds;

// The resident size now and the most it has been, in bytes.
std::pair<double, double> ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double now = 0.0, peak = 0.0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) now = std::stod(line.substr(6)) * 1024.0;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) * 1024.0;
    }
    return {now, peak};
}

// Starts the high-water mark again from the resident size now, so that each load's peak is its own
// and not that of an earlier load in the same process.
void RestartResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// How many files the driver's shader cache holds; -1 when the cache is turned off.
double ShaderCacheFiles() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v ? std::string(v) : std::string();
    };
    const std::string off = set("MESA_SHADER_CACHE_DISABLE");
    if (off == "1" || off == "true") return -1.0;
    std::filesystem::path dir = set("MESA_SHADER_CACHE_DIR");
    if (dir.empty()) {
        const std::string xdg = set("XDG_CACHE_HOME");
        dir = (xdg.empty() ? std::filesystem::path(set("HOME")) / ".cache" : std::filesystem::path(xdg)) / "mesa_shader_cache";
    }
    std::error_code ec;
    double files = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) ++files;
    return files;
}

bool Standing(const std::string& scene) {
    const eng::Scene* active = eng::SceneManager::GetActiveScene();
    if (!active || active->name() != scene || !offroad::VehicleSpawner::PlayerVehicle()) return false;
    const auto* loading = offroad::SceneLoadingManager::instance.Get();
    const auto* panel = loading ? loading->loadingPanel.Get() : nullptr;
    return !loading || (!loading->IsLoading() && (!panel || panel->alpha <= 0.0f));
}

void MapLoad(benchmark::State& state, const std::string& scene) {
    const double shaderCacheFiles = ShaderCacheFiles();
    auto window = offroad::bench::OpenBenchWindow(state);
    if (!window) return;
    std::string why;
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const auto dir = std::filesystem::temp_directory_path() / "offroad-map-load-bench";
    double cpu = 0.0, game = 0.0, fadeIn = 0.0, covered = 0.0, fadeOut = 0.0;
    std::pair<double, double> resident;
    double residentAtStart = 0.0;
    for (auto _ : state) {
        RestartResidentPeak();
        residentAtStart = ResidentBytes().first;
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        eng::Settings::SetInt("privacy_policy", 1);
        eng::HeadlessRuntime runtime;
        if (!offroad::bench::RunUpToGarage(runtime, why, 30.0, [&] { window->Present(); })) {
            state.SkipWithError(why.c_str());
            return;
        }
        const int quality = static_cast<int>(state.range(0));
        if (auto* settings = offroad::UISettingsPanel::instance.Get())
            settings->SetQuality(quality);
        else
            eng::QualityLevels::SetQualityLevel(quality);
        const auto runPresenting = [&](double seconds) {
            const double until = runtime.Now() + seconds;
            runtime.RunUntil([&] {
                window->Present();
                return runtime.Now() >= until;
            }, seconds + 1.0);
        };
        for (const char* path : {"Canvas/Garage/Content/Play", "Canvas/GameMode/Content/Panel/FreeRoam"}) {
            runPresenting(0.5);
            if (!offroad::script_actions::TapAtPath(path)) {
                state.SkipWithError((std::string("nothing to tap at ") + path).c_str());
                return;
            }
        }
        runPresenting(0.5);
        const double cpuBefore = ProcessCpuSeconds(), gameBefore = runtime.Now();
        if (!offroad::script_actions::TapAtPath("Canvas/MapList/Content/Panel/Maps/" + scene)) {
            state.SkipWithError("the map list has no such map");
            return;
        }
        double frameStart = cpuBefore;
        bool wasCovered = false;
        if (!runtime.RunUntil([&] {
                window->Present();
                const double now = ProcessCpuSeconds();
                const auto* loading = offroad::SceneLoadingManager::instance.Get();
                const auto* panel = loading ? loading->loadingPanel.Get() : nullptr;
                const bool opaque = panel && panel->alpha >= 1.0f;
                wasCovered = wasCovered || opaque;
                (opaque ? covered : wasCovered ? fadeOut : fadeIn) += now - frameStart;
                frameStart = now;
                return Standing(scene);
            }, 60.0)) {
            state.SkipWithError("the vehicle is not standing on the map after 60 s of game time");
            return;
        }
        cpu = ProcessCpuSeconds() - cpuBefore;
        game = runtime.Now() - gameBefore;
        runPresenting(3.0);
        resident = ResidentBytes();
    }
    std::filesystem::remove_all(dir);
    state.counters["process_cpu_s"] = cpu;
    state.counters["game_s"] = game;
    state.counters["resident_bytes"] = resident.first;
    state.counters["peak_resident_bytes"] = resident.second;
    state.counters["resident_at_start_bytes"] = residentAtStart;
    state.counters["load_average"] = offroad::bench::LoadAverage();
    state.counters["cpu_fade_in_s"] = fadeIn;
    state.counters["cpu_covered_s"] = covered;
    state.counters["cpu_fade_out_s"] = fadeOut;
    state.counters["shader_cache_files"] = shaderCacheFiles;
    state.counters["quality"] = static_cast<double>(state.range(0));
}

BENCHMARK_CAPTURE(MapLoad, Valley, std::string("Valley"))->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MapLoad, Quarry, std::string("Quarry"))->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
