// The dealer, the depot and the thumbnail cache in "Home" after the game's own start-up: opening the depot with 100 owned vehicles, a dealer
// preview of a vehicle whose models are loaded (CPU time of the game thread, less the cost of the
// scene's own frames that the creation's waits span on the virtual clock), one thumbnail capture
// (CPU time of the whole process, the software GL driver's threads included; the settling wait
// excluded), and start-up loading of 20 thumbnail files. The depot, the preview and the loading run
// on the null device, so their figures are the game's own work.
#include <benchmark/benchmark.h>

#include <ctime>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/frame/GarageStartUp.h"
#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "garage/dealer/DealerManager.h"
#include "garage/depot/DepotManager.h"
#include "garage/menu/Main.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

using offroad::GameData;
using offroad::GameDataController;
using offroad::VehiclePreviewManager;

// "Home" started as the game starts it, with the thumbnails of its start made.
struct Home {
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::HeadlessRuntime> runtime;
    std::filesystem::path dir;
    std::string why;

    // gl: on the offscreen GL device; otherwise on the null device, for the game's own work alone.
    Home(const std::string& name, bool gl) : dir(std::filesystem::temp_directory_path() / ("offroad-garage-bench-" + name)) {
        if (gl) {
            eng::WindowOptions options;
            options.headless = true;
            window = eng::Window::Open(options, &why);
        }
        std::filesystem::remove_all(dir);
        eng::Paths::SetDataFolder(dir.string());
        eng::Settings::Reload();
        eng::Settings::SetInt("privacy_policy", 1);
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        runtime = std::make_unique<eng::HeadlessRuntime>();
        if (!offroad::bench::RunUpToGarage(*runtime, why)) return;
        if (!runtime->RunUntil([] { return VehiclePreviewManager::instance && !VehiclePreviewManager::instance->Busy(); }, 30.0))
            why = "the start-up's thumbnails are not made";
        else why.clear();
    }
    ~Home() {
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    bool Ready(benchmark::State& state) {
        if (why.empty()) return true;
        state.SkipWithError(why.c_str());
        return false;
    }
    static std::shared_ptr<offroad::VehicleData> Add(const std::string& name) {
        return GameDataController::AddVehicle(*offroad::VehicleList::instance->GetVehicleByNameID(name));
    }
};

void BM_DepotOpenWith100Vehicles(benchmark::State& state) {
    Home home("depot", false);
    if (!home.Ready(state)) return;
    GameData* data = GameData::instance.Get();
    data->garageData.garage_slots_amount = 100;
    const char* names[] = {"buggy_rwd", "pickup_classic", "hauler_6x6", "scout_4x4"};
    for (int i = 1; i < 100; ++i) Home::Add(names[i % 4]);
    auto* depot = offroad::DepotManager::instance.Get();
    for (auto _ : state) {
        depot->Show();
        // Laid out and listed for drawing, as the next frame would.
        eng::ui::Canvas::RefreshAll();
        benchmark::DoNotOptimize(eng::ui::CollectDrawList().size());
    }
    state.counters["rows"] = static_cast<double>(depot->depotElements.size());
}
BENCHMARK(BM_DepotOpenWith100Vehicles)->Unit(benchmark::kMillisecond);

void BM_DealerPreviewOfALoadedVehicle(benchmark::State& state) {
    Home home("dealer", false);
    if (!home.Ready(state)) return;
    auto* dealer = offroad::DealerManager::instance.Get();
    dealer->Open();
    home.runtime->RunFor(1.0);
    dealer->OnButtonListing("stock");
    home.runtime->RunUntil([&] { return !dealer->isVehicleLoading; }, 10.0);
    std::shared_ptr<offroad::DealerManager::VehicleElement> scout;
    for (const auto& e : dealer->vehicleElements)
        if (e->element && e->element->name == "scout_4x4") scout = e;
    // What a frame of "Home" costs without a preview, to take the frames the waits span off.
    const double idleStart = ThreadSeconds();
    home.runtime->RunFor(1.0);
    const double idleFrame = (ThreadSeconds() - idleStart) / 60.0;
    int frames = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        int here = 0;
        dealer->OnVehicleSelected(scout);
        while (dealer->isVehicleLoading) {
            home.runtime->RunFor(1.0 / 60.0);
            ++here;
        }
        frames += here;
        state.SetIterationTime(std::max(0.0, ThreadSeconds() - start - here * idleFrame));
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["idle_frame_ms"] = idleFrame * 1000.0;
}
BENCHMARK(BM_DealerPreviewOfALoadedVehicle)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ThumbnailCapture(benchmark::State& state) {
    Home home("capture", true);
    if (!home.Ready(state)) return;
    auto* previews = VehiclePreviewManager::instance.Get();
    auto record = GameData::instance->vehicleDatas.front();
    // A vehicle at the picture place, as a job leaves it after its wait.
    previews->GenerateVehicleThumb(record);
    home.runtime->RunUntil([&] { return previews->currentPreviewVehicle.Get() != nullptr; }, 10.0);
    for (auto _ : state) {
        eng::Image picture;
        if (!previews->CaptureFrame(picture)) {
            state.SkipWithError("the picture cannot be read back");
            return;
        }
        previews->AddVehicleThumb(record->id, std::move(picture));
        previews->Files().Flush();
    }
    state.counters["gl"] = home.window ? 1 : 0;
}
BENCHMARK(BM_ThumbnailCapture)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_LoadTwentyThumbnails(benchmark::State& state) {
    Home home("load", false);
    if (!home.Ready(state)) return;
    auto* previews = VehiclePreviewManager::instance.Get();
    for (int i = 1; i < 20; ++i) Home::Add("buggy_rwd");
    previews->StressTestThumbnails();
    home.runtime->RunUntil([&] { return !previews->Busy(); }, 120.0);
    for (auto _ : state) {
        // Runs up to its one-frame wait: every file read and decoded.
        previews->StartRoutine(previews->LoadPreviews());
        benchmark::DoNotOptimize(previews->vehicleThumbs.size());
    }
    state.counters["thumbs"] = static_cast<double>(previews->vehicleThumbs.size());
}
BENCHMARK(BM_LoadTwentyThumbnails)->Unit(benchmark::kMillisecond);

}  // namespace
