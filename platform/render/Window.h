#pragma once
// The display: an SDL2 window with a GL 3.3 core context, or a headless GL context (EGL surfaceless
// on Mesa, else SDL's offscreen driver) whose screen is a framebuffer of its own. Opening one makes
// the GL device the active renderer; closing it puts the null device back.
//
//   auto window = eng::Window::Open({.title = "Offroad", .width = 1280, .height = 720});
//   while (window->PumpEvents()) { eng::Runtime::Tick(); window->Present(); }
#include <memory>
#include <string>

namespace eng {

struct WindowOptions {
    std::string title = "Offroad";
    int width = 1280;
    int height = 720;
    bool headless = false;
    bool vsync = true;
    bool resizable = true;
};

class Window {
public:
    // None, with a reason, when no GL 3.3 context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool headless() const;
    int width() const;
    int height() const;
    // How the context was made: "sdl-window", "egl-surfaceless" or "sdl-offscreen".
    const std::string& contextKind() const;

    // Feeds pending SDL events to eng::Input and follows size changes; false once closing was asked
    // for (the window's close button, or RequestClose). A headless display has no events.
    bool PumpEvents();
    void RequestClose();
    // Hands an address to the desktop's browser; false when the desktop cannot open it.
    static bool OpenWebAddress(const std::string& url);
    // Shows the drawn frame: a window swaps buffers; headless waits until the frame before this
    // one is finished, so that frames never pile up in the driver.
    void Present();

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace eng
