/*
 * Resamples picture and mask to the output size by nearest texel, then mixes all four channels,
 * alpha included, towards the overlay colour.
 */
#include "platform/paint/ColorOverlay.h"

#include <algorithm>
#include <cmath>

namespace eng::paint {

namespace {
ColorBytes At(const Image& img, int x, int y, int width, int height) {
    // Integer division rounds down: a picture 2 texels wide spread over 4 gives columns 0, 0, 1,
    // 1.
    const int sx = std::min(img.width() - 1, x * img.width() / std::max(width, 1));
    const int sy = std::min(img.height() - 1, y * img.height() / std::max(height, 1));
    return img.GetPixel(sx, sy);
}
// The byte is brought to 0 to 1 before mixing: a = 0, b = 1, t = 0.5 gives 127.5, which rounds to
// 128.
uint8_t Mix(uint8_t a, float b, float t) {
    return static_cast<uint8_t>(std::lround(std::clamp(a / 255.0f + (b - a / 255.0f) * t, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Image ApplyColorOverlay(const Image& picture, const Color& color, const Image& mask, int width, int height) {
    Image out(std::max(width, 1), std::max(height, 1));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const ColorBytes base = picture.empty() ? ColorBytes{0, 0, 0, 0} : At(picture, x, y, out.width(), out.height());
            const float t = mask.empty() ? 1.0f : At(mask, x, y, out.width(), out.height()).a / 255.0f;
            out.SetPixel(x, y, {Mix(base.r, color.r, t), Mix(base.g, color.g, t), Mix(base.b, color.b, t), Mix(base.a, color.a, t)});
        }
    return out;
}

}  // namespace eng::paint
