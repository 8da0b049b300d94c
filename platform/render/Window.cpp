/*
 * Makes a GL 3.3 core context, on screen or headless, and ties the life of the active render
 * device to it. Open creates the device only once a context is current, then publishes the device
 * and the screen size to the rest of the engine. After that the owner's loop alternates PumpEvents
 * and Present, which both choose their path by the kind string set when the context was made. The
 * destructor goes the other way: device first, context after.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Graphics.h"
#include "platform/input/SdlInput.h"

namespace eng {

struct Window::Impl {
    std::string kind;
    // Starts as the size asked for; for a visible window it becomes the drawable size in pixels.
    int width = 0, height = 0;
    bool headless = false;
    bool closing = false;
    SDL_Window* sdlWindow = nullptr;
    SDL_GLContext sdlContext = nullptr;
    // True once this object has started SDL's video subsystem. SDL counts starts and quits, so
    // Close must quit only what was started here.
    bool sdlVideo = false;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    // A swap makes the driver finish a frame before it takes the next; headless nothing does,
    // and a software driver then keeps queueing frames (and the memory they hold) for as long as
    // the loop runs ahead. Each present waits for its own frame: the driver holds a frame's
    // binned triangles until they are drawn, and a frame built over the one still drawing kept
    // both frames' worth resident (about 35 MB on the largest map at quality 3). Nobody sees a
    // headless frame, so the overlap bought nothing but the memory.
    void FinishFrame() { glFinish(); }

    void MakeCurrent() {
        if (eglContext != EGL_NO_CONTEXT) eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext);
        else if (sdlContext) SDL_GL_MakeCurrent(sdlWindow, sdlContext);
    }

    // Undoes whatever part of an opening succeeded, so it also serves after a failed attempt. Each
    // handle is cleared as it goes, which makes a second call harmless and lets another way of
    // opening follow on the same object.
    void Close() {
        if (eglContext != EGL_NO_CONTEXT) {
            // EGL puts off destroying a context that is still current, so it is unbound first.
            eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(eglDisplay, eglContext);
            eglContext = EGL_NO_CONTEXT;
        }
        // The display stays initialised for the process: terminating it unloads the GL driver, and
        // opening it again for every headless display is slow.
        eglDisplay = EGL_NO_DISPLAY;
        // The context goes before its window, and the window before the video subsystem that both
        // need.
        if (sdlContext) {
            SDL_GL_DeleteContext(sdlContext);
            sdlContext = nullptr;
        }
        if (sdlWindow) {
            SDL_DestroyWindow(sdlWindow);
            sdlWindow = nullptr;
        }
        if (sdlVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            sdlVideo = false;
        }
    }

    bool OpenEglSurfaceless(std::string& why) {
        // Asking with no display queries the client extensions, which can be read before any
        // display exists.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            why = "EGL has no surfaceless platform";
            return false;
        }
        // Runs once per process and keeps its result, a failure included: later headless openings
        // then stop at the check below without trying again.
        static EGLDisplay shared = [] {
            EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            EGLint major = 0, minor = 0;
            return d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor) ? d : EGL_NO_DISPLAY;
        }();
        eglDisplay = shared;
        if (eglDisplay == EGL_NO_DISPLAY) {
            why = "EGL surfaceless display did not initialise";
            return false;
        }
        // EGL creates contexts for the API bound to the thread, which is OpenGL ES unless changed,
        // so this must precede eglCreateContext.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            why = "EGL cannot bind desktop OpenGL";
            return false;
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        eglContext = eglCreateContext(eglDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (eglContext == EGL_NO_CONTEXT) {
            why = "EGL could not make a GL 3.3 core context";
            return false;
        }
        if (!eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext)) {
            why = "EGL could not make the context current";
            return false;
        }
        kind = "egl-surfaceless";
        return true;
    }

    bool OpenSdl(const WindowOptions& o, bool offscreen, std::string& why) {
        // SDL reads the hint when the video subsystem starts, so it is set before that call.
        if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        sdlVideo = true;
        // These attributes apply to windows and contexts made afterwards, so they are set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (offscreen) flags |= SDL_WINDOW_HIDDEN;
        else if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
        sdlWindow = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!sdlWindow) {
            why = std::string("SDL window: ") + SDL_GetError();
            return false;
        }
        sdlContext = SDL_GL_CreateContext(sdlWindow);
        if (!sdlContext) {
            why = std::string("SDL GL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(sdlWindow, sdlContext);
        if (!offscreen) {
            SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
            // With high-density drawing the pixels can outnumber the window's units: 1280 by 720
            // at double density draws 2560 by 1440. The device is then created with the pixel
            // size.
            SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
        }
        kind = offscreen ? "sdl-offscreen" : "sdl-window";
        return true;
    }
};

Window::Window(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

Window::~Window() {
    // Another context may have become current since the opening, and GL deletes act on whichever
    // is current.
    impl->MakeCurrent();
    // GL objects go while their context is still current.
    Graphics::SetDevice(nullptr);
    impl->Close();
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->width = std::max(options.width, 1);
    impl->height = std::max(options.height, 1);
    impl->headless = options.headless;
    std::string why;
    bool ok = false;
    if (options.headless) {
        std::string eglWhy;
        ok = impl->OpenEglSurfaceless(eglWhy);
        if (!ok) {
            // Clears a half-made EGL context before SDL is tried; MakeCurrent would otherwise go
            // on preferring it to SDL's.
            impl->Close();
            ok = impl->OpenSdl(options, true, why);
            if (!ok) why = eglWhy + "; " + why;
        }
    } else {
        ok = impl->OpenSdl(options, false, why);
    }
    std::unique_ptr<RenderDevice> device;
    if (ok) {
        // The size is read back from impl, since OpenSdl may have replaced the requested one with
        // the drawable size.
        device = CreateGlDevice(impl->width, impl->height, options.headless, &why);
        ok = device != nullptr;
    }
    if (!ok) {
        impl->Close();
        if (error) *error = why;
        return nullptr;
    }
    Log::Info("Window: " + impl->kind + " " + std::to_string(impl->width) + "x" + std::to_string(impl->height) +
              " on " + device->name());
    Graphics::SetDevice(std::move(device));
    Input::SetScreenSize({static_cast<float>(impl->width), static_cast<float>(impl->height)});
    SdlInput::Reset();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::headless() const { return impl->headless; }
int Window::width() const { return impl->width; }
int Window::height() const { return impl->height; }
const std::string& Window::contextKind() const { return impl->kind; }
void Window::RequestClose() { impl->closing = true; }

bool Window::PumpEvents() {
    // Only the visible window polls events here; the headless kinds just report whether
    // RequestClose was called.
    if (impl->kind != "sdl-window") return !impl->closing;
    SDL_Event e;
    int winW = 0, winH = 0;
    // Events are handled against the window's size in its own units, so it is needed even when no
    // resize arrives.
    SDL_GetWindowSize(impl->sdlWindow, &winW, &winH);
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) impl->closing = true;
        // Refreshed inside the loop, so that this event and those after it are handled with the
        // new size.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            SDL_GetWindowSize(impl->sdlWindow, &winW, &winH);
        if (!SdlInput::HandleEvent(e, winW, winH)) impl->closing = true;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->sdlWindow, &w, &h);
    // An empty drawable size is ignored and the last one kept, so the device is not resized to
    // nothing.
    if ((w != impl->width || h != impl->height) && w > 0 && h > 0) {
        impl->width = w;
        impl->height = h;
        Graphics::device().ResizeScreen(w, h);
    }
    // Pointer positions arrive in window units; the screen size they refer to is the same units.
    Input::SetScreenSize({static_cast<float>(winW), static_cast<float>(winH)});
    return !impl->closing;
}

void Window::Present() {
    if (impl->kind == "sdl-window") SDL_GL_SwapWindow(impl->sdlWindow);
    else impl->FinishFrame();
}

bool Window::OpenWebAddress(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace eng
