// The game executable.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/GameSetupScenes.h"
#include "app/ScriptRunner.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace {

const char* kUsage =
    "usage: offroad [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N]\n"
    "               [--run-for SECONDS] [--script FILE]\n";

struct Options {
    bool headless = false;
    std::string dataDir;
    std::string contentDir;
    bool hasSeed = false;
    unsigned long long seed = 0;
    double runFor = -1.0;
    std::string script;
};

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return *text && *end == '\0';
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return false;
            o.dataDir = v;
        } else if (a == "--content-dir") {
            const char* v = value("--content-dir");
            if (!v) return false;
            o.contentDir = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            char* end = nullptr;
            o.seed = std::strtoull(v, &end, 10);
            if (!*v || *end) {
                error = "--seed needs a whole number";
                return false;
            }
            o.hasSeed = true;
        } else if (a == "--run-for") {
            const char* v = value("--run-for");
            if (!v) return false;
            if (!ParseNumber(v, o.runFor) || o.runFor < 0) {
                error = "--run-for needs a number of seconds";
                return false;
            }
        } else if (a == "--script") {
            const char* v = value("--script");
            if (!v) return false;
            o.script = v;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "offroad: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (!options.dataDir.empty()) eng::Paths::SetPersistentDataPath(options.dataDir);
    if (!options.contentDir.empty()) eng::Paths::SetStreamingAssetsPath(options.contentDir);
    if (!eng::Paths::EnsureDirectory(eng::Paths::PersistentDataPath())) {
        std::fprintf(stderr, "offroad: cannot create data folder %s\n", eng::Paths::PersistentDataPath().c_str());
        return 1;
    }
    eng::Random::InitState(options.hasSeed ? options.seed
                                           : static_cast<unsigned long long>(
                                                 std::chrono::steady_clock::now().time_since_epoch().count()));

    offroad::ScriptRunner script;
    script.tapHandler = eng::ui::TapElementAtPath;
    if (!options.script.empty() && !script.Load(options.script, error)) {
        std::fprintf(stderr, "offroad: %s\n", error.c_str());
        return 2;
    }

    eng::Input::Install();
    eng::VirtualClock virtualClock;
    eng::WallClock wallClock;
    eng::Runtime::SetClock(options.headless ? static_cast<eng::Clock*>(&virtualClock) : &wallClock);
    eng::Runtime::Reset();

    offroad::RegisterScenes();
    if (!eng::SceneManager::LoadScene(offroad::FirstSceneName())) return 1;

    const double frame = 1.0 / 60.0;
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        if (options.headless) virtualClock.Advance(frame);
        eng::Runtime::Tick();
        const double now = eng::Runtime::UnscaledTime();
        if (script.RunDue(now)) break;
        if (options.runFor >= 0 && now + 1e-9 >= options.runFor) break;
        if (!options.headless) {
            // Without a window yet, pace the loop to the frame rate instead of spinning.
            const auto target = started + std::chrono::duration<double>(eng::Time::frameCount * frame);
            std::this_thread::sleep_until(target);
        }
    }
    eng::Log::Info("offroad: exit after " + std::to_string(eng::Time::frameCount) + " frames");
    eng::Runtime::Reset();
    eng::Settings::Save();
    return 0;
}
