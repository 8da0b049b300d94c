// The game executable.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/CompositionRoot.h"
#include "app/DirectSceneStart.h"
#include "app/GameSetupScenes.h"
#include "app/ScreenshotFile.h"
#include "app/ScriptActions.h"
#include "app/ScriptRunner.h"
#include "app/TraceWriter.h"
#include "frame/startup/SceneLoadingManager.h"
#include "multiplayer/session/MultiplayerManager.h"
#include "platform/core/Application.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/net/SessionPace.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/QualityLevels.h"
#include "platform/render/Window.h"
#include "platform/ui/PointerRouter.h"

// Takes the game from its command line to an exit code. Options, script and trace file are checked
// before a window or null device is set up; then the game is composed and its first scene starts
// loading. Each pass of the loop ticks the runtime, traces it, checks for failures, runs due
// script commands and presents, until the window closes, the script quits or the time limit is
// reached. Bad arguments, scripts or trace paths return 2; other failures, an unwritten screenshot
// included, return 1.
int main(int argc, char** argv) {
    eng::Application::SetIdentity("offroad", OFFROAD_CONTENT_DIR);
    offroad::CommandLine options;
    std::string error;
    if (!offroad::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "offroad: %s\n%s", error.c_str(), offroad::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(offroad::kUsage, stdout);
        return 0;
    }
    // A picture that cannot be written is known before the run, not after it.
    if (!options.screenshot.empty()) {
        const std::string refused = offroad::ScreenshotPathProblem(options.screenshot);
        if (!refused.empty()) {
            std::fprintf(stderr, "offroad: cannot write the screenshot %s: %s\n", options.screenshot.c_str(),
                         refused.c_str());
            return 1;
        }
    }
    // Both overrides come before EnsureDirectory, so the folder created is the one asked for and
    // not the default.
    if (!options.dataDir.empty()) eng::Paths::SetDataFolder(options.dataDir);
    if (!options.contentDir.empty()) eng::Paths::SetContentFolder(options.contentDir);
    if (!eng::Paths::EnsureDirectory(eng::Paths::DataFolder())) {
        std::fprintf(stderr, "offroad: cannot create data folder %s\n", eng::Paths::DataFolder().c_str());
        return 1;
    }
    // A given seed makes the random sequence repeatable. The separate flag lets 0 count as a seed;
    // without one the steady clock's tick count makes runs differ.
    eng::Random::Seed(options.hasSeed ? options.seed
                                           : static_cast<unsigned long long>(
                                                 std::chrono::steady_clock::now().time_since_epoch().count()));

    offroad::ScriptRunner script;
    script.tapHandler = offroad::script_actions::TapAtPath;
    script.warpHandler = offroad::script_actions::WarpPlayerVehicle;
    script.typeHandler = offroad::script_actions::TypeIntoField;
    if (!options.script.empty() && !script.Load(options.script, error)) {
        std::fprintf(stderr, "offroad: %s\n", error.c_str());
        return 2;
    }

    offroad::TraceWriter trace;
    if (!options.trace.empty() && !trace.Open(options.trace, error)) {
        std::fprintf(stderr, "offroad: %s\n", error.c_str());
        return 2;
    }
    // This also sets when the first line is due: an interval of 2 puts it at 2 s, not at 0, and an
    // interval of 0 writes a line every tick. It does no harm without a trace file, as Tick then
    // returns at once.
    trace.SetInterval(options.traceEvery);

    eng::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.headless = options.headless;
    std::string why;
    std::unique_ptr<eng::Window> window = eng::Window::Open(windowOptions, &why);
    if (!window) {
        if (!options.headless) {
            std::fprintf(stderr, "offroad: cannot open a window: %s\n", why.c_str());
            return 1;
        }
        // Headless without GL: the game still runs, drawing to the null device.
        eng::Log::Warning("offroad: no OpenGL (" + why + "); drawing to the null device");
        // From here on `window` stays null for the whole run, which is why the loop tests it
        // before pumping events or presenting. The input system is given the screen size here, as
        // there is no window to take it from.
        eng::Graphics::SetDevice(eng::CreateNullDevice(options.width, options.height));
        eng::Input::SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    }

    // A window on a desktop opens the privacy and terms pages in the browser; headless runs log them.
    if (window && !options.headless) eng::Application::SetUrlOpener(eng::Window::OpenWebAddress);

    eng::VirtualClock virtualClock;
    eng::WallClock wallClock;
    // The cast gives both branches of the conditional a common pointer type. The runtime is handed
    // a pointer, so both clocks are locals of main and outlive the loop.
    eng::Runtime::SetClock(options.headless ? static_cast<eng::Clock*>(&virtualClock) : &wallClock);
    eng::Runtime::Reset();

    // Shuts down in the same order as the normal end of main, runtime, window, then settings, so a
    // failed start still saves the settings. Its result is the exit code, so callers return it
    // directly.
    auto cannotRun = [&](const std::string& why) {
        std::fprintf(stderr, "offroad: cannot run: %s\n", why.c_str());
        eng::Runtime::Reset();
        window.reset();
        eng::Settings::Save();
        return 1;
    };
    // Without its scene list or its first scene the game has nothing to run: that ends it, not a
    // black screen.
    if (!offroad::ComposeGame(options.headless, error)) return cannotRun(error);
    const std::string firstSceneName = options.scene.empty() ? offroad::FirstSceneName() : options.scene;
    offroad::PrepareDirectStart(options.scene);
    auto firstScene = eng::SceneManager::LoadSceneInBackground(firstSceneName);

    bool shotTaken = false;
    bool shotWritten = true;
    auto takeScreenshot = [&] {
        if (options.screenshot.empty() || shotTaken) return;
        // Marked before the attempt, so a failed picture is not tried again and the call after the
        // loop does nothing once the last frame has been captured.
        shotTaken = true;
        eng::Image shot;
        std::string why;
        if (!eng::Graphics::ReadScreen(shot) || !offroad::WriteScreenshot(options.screenshot, shot, why)) {
            std::fprintf(stderr, "offroad: cannot write the screenshot %s: %s\n", options.screenshot.c_str(),
                         why.empty() ? "the screen could not be read" : why.c_str());
            shotWritten = false;
        }
    };
    auto paceStart = std::chrono::steady_clock::now();
    long long pacedFrames = 0;
    int pacedRate = 0;
    eng::net::SessionPace sessionPace;
    const auto wallStart = std::chrono::steady_clock::now();
    auto wallSeconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(); };
    // Looks the manager up on each call, since a session can begin or end while the loop runs.
    auto online = [] {
        const offroad::MultiplayerManager* manager = offroad::MultiplayerManager::instance.Get();
        return manager && manager->Runner() != nullptr;
    };
    for (;;) {
        if (window && !window->PumpEvents()) break;
        // Time has to move before the tick that uses it. The step comes from the session pace,
        // which is told the wall time and whether a session exists.
        if (options.headless) virtualClock.Advance(sessionPace.Advance(wallSeconds(), online()));
        eng::Runtime::Tick();
        // Traced after the tick, so the line shows the state this frame produced.
        trace.Tick(eng::Time::time);
        // Loading runs in the background over several frames, so its result is looked for here
        // until it is done. Clearing the pointer afterwards ends these checks; the fatal error
        // below is tested on every frame.
        if (firstScene && firstScene->isDone) {
            if (firstScene->failed)
                return cannotRun("the first scene '" + firstSceneName + "' could not be loaded");
            // A scene that said as it woke that it cannot run (a map without ground) has nowhere to
            // go back to when it is the first.
            if (!offroad::SceneLoadingManager::Refusal().empty())
                return cannotRun("the first scene '" + firstSceneName +
                                 "' cannot run: " + offroad::SceneLoadingManager::Refusal());
            firstScene = nullptr;
        }
        if (!offroad::SceneLoadingManager::FatalError().empty())
            return cannotRun(offroad::SceneLoadingManager::FatalError());
        // Unscaled time keeps the script and the run limit going when the game slows or pauses its
        // own time.
        const double now = eng::Runtime::UnscaledTime();
        // RunDue stands first so that the commands due on the final frame still run; with the
        // operands swapped, the limit would skip them. A negative runFor means no limit. The 1e-9
        // absorbs rounding: summed frame steps that reach 9.9999999999 still count as 10 s.
        const bool last = script.RunDue(now) || (options.runFor >= 0 && now + 1e-9 >= options.runFor);
        // The screen is read before Present: after a swap the back buffer holds nothing defined.
        if (last) takeScreenshot();
        if (window) window->Present();
        // Leaves only after Present, so the last frame is shown too.
        if (last) break;
        // Only an online headless run is held to real time; offline the loop goes on at once and
        // game time can run faster than the wall clock.
        if (options.headless && sessionPace.Online())
            std::this_thread::sleep_until(wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(sessionPace.NextFrameAt())));
        const int target = eng::QualityLevels::targetFrameRate() > 0 ? eng::QualityLevels::targetFrameRate() : 60;
        if (!options.headless) {
            // Vertical sync usually paces the loop already; this holds a lower target, and a
            // display that does not block on swaps.
            if (target != pacedRate) {
                // A new rate needs a new starting point. After 600 frames at 60 the count stands
                // for 10 s; read at 30 it would mean 20 s and the loop would sleep for the
                // difference. The rate starts at 0, so the first frame passes through here as
                // well.
                pacedRate = target;
                pacedFrames = 0;
                paceStart = std::chrono::steady_clock::now();
            }
            ++pacedFrames;
            // Each deadline is counted from the start, not from the previous frame, so small
            // oversleeps do not add up: at 30 a second, frame 90 is due at 3 s. A deadline already
            // past does not sleep, which lets the loop catch up after a slow frame.
            std::this_thread::sleep_until(paceStart + std::chrono::duration<double>(pacedFrames / double(target)));
        }
    }
    takeScreenshot();
    eng::Log::Info("offroad: exit after " + std::to_string(eng::Time::frameCount) + " frames");
    eng::Runtime::Reset();
    window.reset();
    eng::Settings::Save();
    return shotWritten ? 0 : 1;
}
