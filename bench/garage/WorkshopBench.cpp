// The workshop's costs on the processor, headless on the null renderer after the game's own
// start-up: opening it with the vehicle on the stand, one gear-slider step with its price, and a
// rims swap on the working copy with the rims' models loaded. Opening and the swap run frames
// while the vehicle's creation waits (its 250 ms and the loads that end over a frame); the
// figures leave out what those frames cost when nothing happens in them, measured alongside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/ProcessCpu.h"
#include "bench/frame/GarageStartUp.h"
#include "garage/stand/GarageManager.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

namespace {

using offroad::bench::ProcessCpuSeconds;

// The game up to its garage, in a data folder of its own.
class Game {
public:
    explicit Game(benchmark::State& state) : dir(std::filesystem::temp_directory_path() / "offroad-workshop-bench") {
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        eng::Settings::SetInt("privacy_policy", 1);
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        std::string why;
        if (!offroad::bench::RunUpToGarage(runtime, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        ready = runtime.RunUntil([] { return Garage() && Garage()->ReadyToPlay(); }, 20.0);
        if (!ready) state.SkipWithError("no vehicle on the stand");
    }
    ~Game() { std::filesystem::remove_all(dir); }

    static offroad::GarageManager* Garage() { return offroad::GarageManager::instance.Get(); }
    static offroad::WorkshopManager* Workshop() { return offroad::WorkshopManager::instance.Get(); }
    static bool Open() {
        const auto* w = Workshop();
        return w && w->workshopVehicle && !w->lists_table.empty();
    }

    // Runs frames until done, counting them; false when it never is.
    bool Frames(const std::function<bool()>& done, int& frames, int limit = 2000) {
        frames = 0;
        while (!done()) {
            if (++frames > limit) return false;
            runtime.Step();
        }
        return true;
    }

    // Into the workshop; none, with the run marked skipped, when it does not open.
    offroad::WorkshopManager* OpenWorkshop(benchmark::State& state) {
        Garage()->GoToWorkshop();
        int frames = 0;
        if (Frames(Open, frames)) return Workshop();
        state.SkipWithError("the workshop does not open");
        return nullptr;
    }

    // The processor time of that many frames in which nothing is asked of the workshop.
    double IdleFrames(int frames) {
        const double start = ProcessCpuSeconds();
        for (int i = 0; i < frames; ++i) runtime.Step();
        return ProcessCpuSeconds() - start;
    }

    eng::HeadlessRuntime runtime{1.0 / 60.0};
    bool ready = false;

private:
    std::filesystem::path dir;
};

void BM_WorkshopOpen(benchmark::State& state) {
    Game game(state);
    if (!game.ready) return;
    double frameShare = 0.0;
    for (auto _ : state) {
        int frames = 0;
        const double start = ProcessCpuSeconds();
        game.Garage()->GoToWorkshop();
        if (!game.Frames(Game::Open, frames)) {
            state.SkipWithError("the workshop does not open");
            return;
        }
        const double spent = ProcessCpuSeconds() - start;
        const double idle = game.IdleFrames(frames);
        frameShare += idle;
        state.SetIterationTime(std::max(spent - idle, 0.0));
        game.Workshop()->ReturnToGarage(true);
        if (!game.Frames([] { return Game::Garage()->ReadyToPlay() && !Game::Workshop()->workshopVehicle; }, frames)) {
            state.SkipWithError("the workshop does not close");
            return;
        }
    }
    state.counters["idle_frames_ms"] = frameShare * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorkshopOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GearSliderStepWithPrice(benchmark::State& state) {
    Game game(state);
    if (!game.ready) return;
    offroad::WorkshopManager* w = game.OpenWorkshop(state);
    if (!w) return;
    w->OnCustomButtonClick("tune");
    game.runtime.RunFor(0.1);
    offroad::CustomSlider* slider = w->gearsInterface->ratioSliders.empty() ? nullptr : w->gearsInterface->ratioSliders[0].Get();
    if (!slider) {
        state.SkipWithError("no gear slider");
        return;
    }
    bool up = true;
    for (auto _ : state) {
        if (up) slider->OnClickIncrease();
        else slider->OnClickDecrease();
        up = !up;
    }
    benchmark::DoNotOptimize(w->mods_price_gold);
}
BENCHMARK(BM_GearSliderStepWithPrice)->Unit(benchmark::kMicrosecond);

void BM_RimsSwapOnTheWorkingCopy(benchmark::State& state) {
    Game game(state);
    if (!game.ready) return;
    offroad::WorkshopManager* w = game.OpenWorkshop(state);
    if (!w) return;
    int frames = 0;
    const char* const rims[] = {"rims_chrome", "rims_alloy"};
    // Each model once, so that the swaps find them loaded.
    for (const char* r : rims) {
        auto list = w->lists_table["rims_front"];
        for (const auto& e : list)
            if (e->item->name_id == r) w->OnItemElement(e);
        game.Frames([w] { return w->PendingInstalls() == 0; }, frames);
    }
    int i = 0;
    for (auto _ : state) {
        std::shared_ptr<offroad::WorkshopManager::Element> element;
        for (const auto& e : w->lists_table["rims_front"])
            if (e->item->name_id == rims[i % 2]) element = e;
        ++i;
        const double start = ProcessCpuSeconds();
        w->OnItemElement(element);
        if (!game.Frames([w] { return w->PendingInstalls() == 0; }, frames)) {
            state.SkipWithError("the rims are never installed");
            return;
        }
        const double spent = ProcessCpuSeconds() - start;
        state.SetIterationTime(std::max(spent - game.IdleFrames(frames), 0.0));
    }
}
BENCHMARK(BM_RimsSwapOnTheWorkingCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
