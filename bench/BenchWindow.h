#pragma once
// The drawing surface of a benchmark that renders: headless unless asked otherwise, never waiting
// for the display's refresh, and the benchmark skipped with the reason when there is none.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/Window.h"

namespace offroad::bench {

inline std::unique_ptr<eng::Window> OpenBenchWindow(benchmark::State& state, bool headless = true) {
    eng::WindowOptions options;
    options.headless = headless;
    options.vsync = false;
    std::string why;
    auto window = eng::Window::Open(options, &why);
    if (!window) state.SkipWithError(("no headless OpenGL: " + why).c_str());
    return window;
}

}  // namespace offroad::bench
