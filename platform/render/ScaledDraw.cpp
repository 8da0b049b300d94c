/*
 * Begin swaps the camera's target and viewport for a reduced picture that is reused while its size
 * holds, and End restores them, so a Begin must be ended before the next.
 */
#include "platform/render/ScaledDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Graphics.h"

namespace eng {

void ScaledDraw::Begin(Camera& camera, float scale) {
    const Vector4 pixels = camera.pixelRect();
    if (!(std::isfinite(scale) && scale > 0.0f && scale <= 1.0f)) scale = 1.0f;
    // A 1280 by 720 viewport at scale 0.5 gives 640 by 360; the floor of 1 keeps a tiny one from
    // rounding to nothing.
    const int w = std::max(1, static_cast<int>(std::lround(pixels.z * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(pixels.w * scale)));
    if (!scaled || scaled->width() != w || scaled->height() != h) scaled = std::make_shared<RenderTarget>(w, h, 24);
    destination = camera.renderTarget;
    viewport = camera.rect;
    destinationPixels = pixels;
    destinationSet = true;
    camera.renderTarget = scaled;
    camera.rect = ViewportRect{};
}

void ScaledDraw::End(Camera& camera, FilterMode filter) {
    if (!destinationSet || camera.renderTarget != scaled) return;
    destinationSet = false;
    camera.renderTarget = destination;
    camera.rect = viewport;
    const Vector4 p = destinationPixels;
    Graphics::device().StretchCopy(*scaled, destination.get(), static_cast<int>(p.x), static_cast<int>(p.y),
                                   static_cast<int>(p.z), static_cast<int>(p.w), filter);
    // Drops the shared hold, so the target is not kept alive between draws.
    destination.reset();
}

}  // namespace eng
