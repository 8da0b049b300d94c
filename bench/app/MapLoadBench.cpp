// The map load as a player makes it, headless on the offscreen GL device at 1280 x 720: from the
// tap on the map in "Home"'s map list until the vehicle stands on the map with the loading panel
// gone. The figures are the CPU time of the whole process over that stretch (every thread the
// software renderer runs included), the game time it took and the machine's load beside them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/ScriptActions.h"
#include "bench/frame/GarageStartUp.h"
#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/render/Window.h"
#include "platform/ui/ElementGroup.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1.0;
    return in >> load ? load : -1.0;
}

bool Standing(const std::string& scene) {
    const eng::Scene* active = eng::SceneManager::GetActiveScene();
    if (!active || active->name() != scene || !offroad::VehicleSpawner::PlayerVehicle()) return false;
    const auto* loading = offroad::SceneLoadingManager::instance.Get();
    const auto* panel = loading ? loading->loadingPanel.Get() : nullptr;
    return !loading || (!loading->IsLoading() && (!panel || panel->alpha <= 0.0f));
}

void MapLoad(benchmark::State& state, const std::string& scene) {
    eng::WindowOptions options;
    options.headless = true;
    options.vsync = false;
    std::string why;
    auto window = eng::Window::Open(options, &why);
    if (!window) {
        state.SkipWithError(("no headless OpenGL: " + why).c_str());
        return;
    }
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const auto dir = std::filesystem::temp_directory_path() / "offroad-map-load-bench";
    double cpu = 0.0, game = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        eng::Settings::SetInt("privacy_policy", 1);
        eng::HeadlessRuntime runtime;
        if (!offroad::bench::RunUpToGarage(runtime, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        for (const char* path : {"Canvas/Garage/Content/Play", "Canvas/GameMode/Content/Panel/FreeRoam"}) {
            runtime.RunFor(0.5);
            if (!offroad::script_actions::TapAtPath(path)) {
                state.SkipWithError((std::string("nothing to tap at ") + path).c_str());
                return;
            }
        }
        runtime.RunFor(0.5);
        const double cpuBefore = ProcessCpuSeconds(), gameBefore = runtime.Now();
        if (!offroad::script_actions::TapAtPath("Canvas/MapList/Content/Panel/Maps/" + scene)) {
            state.SkipWithError("the map list has no such map");
            return;
        }
        if (!runtime.RunUntil([&] { return Standing(scene); }, 60.0)) {
            state.SkipWithError("the vehicle is not standing on the map after 60 s of game time");
            return;
        }
        cpu = ProcessCpuSeconds() - cpuBefore;
        game = runtime.Now() - gameBefore;
    }
    std::filesystem::remove_all(dir);
    state.counters["process_cpu_s"] = cpu;
    state.counters["game_s"] = game;
    state.counters["load_average"] = LoadAverage();
}

BENCHMARK_CAPTURE(MapLoad, Valley, std::string("Valley"))->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(MapLoad, Quarry, std::string("Quarry"))->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
