#pragma once
// The content tool's picture canvas: straight colour in floating point with source-over blending,
// shapes painted by their signed distance, quantised to 8 bits only when written out.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace contentgen {

using eng::Color;
using eng::ColorBytes;
using eng::Image;

inline Color Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

// Floating-point canvas with source-over blending; quantised to 8 bits only when written out.
struct Canvas {
    int w, h;
    std::vector<Color> px;
    Canvas(int w_, int h_, Color fill = Color::Clear()) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, fill) {}

    void Blend(int x, int y, Color c, float coverage) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        if (a <= 0) return;
        Color& d = px[static_cast<size_t>(y) * w + x];
        const float outA = a + d.a * (1 - a);
        if (outA <= 0) return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
        d.a = outA;
    }

    // Fills where the signed distance (pixels, negative inside) is below zero, anti-aliased, with
    // a colour that may vary over the picture.
    void Shape(const std::function<float(float, float)>& sdf, const std::function<Color(float, float)>& paint,
               int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        if (x1 < 0) x1 = w;
        if (y1 < 0) y1 = h;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                const float fx = x + 0.5f, fy = y + 0.5f;
                const float cov = std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f);
                if (cov > 0) Blend(x, y, paint(fx, fy), cov);
            }
    }
    void Shape(const std::function<float(float, float)>& sdf, Color c) {
        Shape(sdf, [c](float, float) { return c; });
    }

    Image ToImage() const {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color& c = px[static_cast<size_t>(y) * w + x];
                img.SetPixel(x, y, ColorBytes::FromColor(c.a > 0 ? c : Color::Clear()));
            }
        return img;
    }
};

}  // namespace contentgen
