#pragma once
// The OpenGL 3.3 core back end. Needs a current context (a window's, or a headless one).
#include <memory>
#include <string>

#include "platform/render/RenderDevice.h"

namespace eng {

// With ownScreen the device draws the screen into a framebuffer of its own (headless contexts have
// no window surface); otherwise the screen is the context's default framebuffer. None, with a
// reason, when the context is not GL 3.3 core or a shader does not build.
std::unique_ptr<RenderDevice> CreateGlDevice(int screenWidth, int screenHeight, bool ownScreen,
                                             std::string* error = nullptr);

}  // namespace eng
