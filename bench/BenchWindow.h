#pragma once
// The drawing surface of a benchmark that renders: headless unless asked otherwise, never waiting
// for the display's refresh, and the benchmark skipped with the reason when there is none.
//
// One surface serves the whole process. The framework calls a benchmark's function several times
// while it settles the iteration count, and textures that let their pixels go after the first
// upload (the font atlas, sprites, content pictures) cannot be sent to a second device: a new
// surface per call would draw them blank, and time a frame the game never draws.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/Window.h"

namespace offroad::bench {

inline eng::Window* OpenBenchWindow(benchmark::State& state, bool headless = true) {
    static std::unique_ptr<eng::Window> window;
    static bool windowHeadless = true;
    static std::string failure;
    if (window && windowHeadless != headless) window.reset();
    if (!window && failure.empty()) {
        eng::WindowOptions options;
        options.headless = headless;
        options.vsync = false;
        window = eng::Window::Open(options, &failure);
        windowHeadless = headless;
        if (!window && failure.empty()) failure = "the window could not be opened";
    }
    if (!window) state.SkipWithError(("no headless OpenGL: " + failure).c_str());
    return window.get();
}

}  // namespace offroad::bench
