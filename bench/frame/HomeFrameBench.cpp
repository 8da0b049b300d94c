// One frame of "Home" as the player sees it, at 1280 x 720 on the offscreen GL device (the
// software renderer here): the garage view after start-up, drawn and read back.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "garage/GarageTypes.h"
#include "garage/menu/Main.h"
#include "tests/support/FrameTestTypes.h"
#include "platform/content/Document.h"
#include "platform/ui/PointerRouter.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiPainter.h"

namespace {
void BM_HomeFrame1280x720(benchmark::State& state) {
    eng::WindowOptions options;
    options.headless = true;
    std::string why;
    auto window = eng::Window::Open(options, &why);
    if (!window) {
        state.SkipWithError(("no headless OpenGL: " + why).c_str());
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "offroad-home-bench";
    std::filesystem::remove_all(dir);
    eng::Paths::SetDataFolder(dir.string());
    eng::Settings::Reload();
    eng::Settings::SetInt("privacy_policy", 1);
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    offroad::test::RegisterTypesThroughFrame();
    offroad::RegisterHomeControllerType();
    eng::ui::PointerRouter::Install();
    eng::Graphics::Install();
    eng::ui::UiPainter::Install();
    {
        eng::HeadlessRuntime runtime;
        eng::Documents::RegisterScene("Start", "Scenes/Start.json");
        eng::Documents::RegisterScene("SceneLoader", "Scenes/SceneLoader.json");
        eng::Documents::RegisterScene("Home", "Scenes/Home.json");
        eng::SceneManager::LoadScene("Start");
        // Past the start-up and the loading panel's fade-out.
        runtime.RunUntil([] { auto* m = offroad::Main::instance.Get(); return m && m->StartUpFinished(); }, 30.0);
        runtime.RunFor(1.0);
        eng::Image shot;
        for (auto _ : state) {
            eng::ui::Canvas::RefreshAll();
            eng::Graphics::RenderFrame();
            eng::Graphics::ReadScreen(shot);
            benchmark::DoNotOptimize(shot.data());
        }
        state.counters["draw_items"] = static_cast<double>(eng::ui::CollectDrawList().size());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HomeFrame1280x720)->Unit(benchmark::kMillisecond);
}  // namespace
