#include "tools/contentgen/GaugeContent.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"
#include "tools/contentgen/PictureCanvas.h"

namespace contentgen {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Distance to the segment a-b, less half its width: a stroke with round ends.
float Stroke(float x, float y, eng::Vector2 a, eng::Vector2 b, float halfWidth) {
    const eng::Vector2 p(x, y), ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - halfWidth;
}

// The picture's direction (y down) of a needle turned by `degrees` from straight up, counter-
// clockwise as the screen sees it.
eng::Vector2 Direction(float degrees) {
    return {-std::sin(degrees * kDegrees), -std::cos(degrees * kDegrees)};
}

// A dial face whose scale runs from +sweep/2 (zero, lower left) to -sweep/2 (full, lower right):
// major ticks at every tenth, minor ones between, and a red band over the last sixth.
Image DialFace(float sweep) {
    const int n = 256;
    const float c = n * 0.5f;
    Canvas p(n, n);
    p.Shape([=](float x, float y) { return Disc(x, y, c, c, c - 2); }, Hex(0x30363F));
    p.Shape([=](float x, float y) { return Disc(x, y, c, c, c - 9); }, Hex(0x0E1116));
    const float start = sweep * 0.5f, end = -sweep * 0.5f;
    auto at = [&](float fraction) { return start + fraction * (end - start); };
    // The red band: short strokes close together along the outer edge.
    for (int i = 0; i <= 40; ++i) {
        const eng::Vector2 d = Direction(at(5.0f / 6.0f + i / 240.0f));
        const eng::Vector2 a = eng::Vector2(c) + d * (c - 32), b = eng::Vector2(c) + d * (c - 16);
        p.Shape([=](float x, float y) { return Stroke(x, y, a, b, 2.5f); }, Hex(0xD23A2A));
    }
    for (int i = 0; i <= 50; ++i) {
        const bool major = i % 5 == 0;
        const eng::Vector2 d = Direction(at(i / 50.0f));
        const eng::Vector2 a = eng::Vector2(c) + d * (c - (major ? 38 : 28)), b = eng::Vector2(c) + d * (c - 16);
        p.Shape([=](float x, float y) { return Stroke(x, y, a, b, major ? 3.0f : 1.4f); }, Hex(0xE8E8E8));
    }
    return p.ToImage();
}

// Pointing up, its pivot a sixth of the way from its foot.
Image Needle() {
    const int w = 24, h = 192;
    Canvas p(w, h);
    const eng::Vector2 tip(w * 0.5f, 6.0f), foot(w * 0.5f, h - 8.0f);
    p.Shape([=](float x, float y) {
        // Narrows from 9 px at the foot to 3 px at the tip.
        const float t = std::clamp((y - tip.y) / (foot.y - tip.y), 0.0f, 1.0f);
        return Stroke(x, y, tip, foot, 1.5f + 3.0f * t);
    }, Hex(0xFF5A1F));
    return p.ToImage();
}

Image Hub() {
    const int n = 64;
    Canvas p(n, n);
    p.Shape([=](float x, float y) { return Disc(x, y, n * 0.5f, n * 0.5f, n * 0.5f - 2); }, Hex(0x9AA3AD));
    p.Shape([=](float x, float y) { return Disc(x, y, n * 0.5f, n * 0.5f, n * 0.5f - 10); }, Hex(0x20252C));
    return p.ToImage();
}

}  // namespace

std::vector<std::pair<std::string, eng::Image>> GaugePictures() {
    std::vector<std::pair<std::string, eng::Image>> out;
    // One face for each sweep the tachometer's faces and the cab's speedometer use.
    for (int sweep : {270, 240, 220}) out.emplace_back("Pictures/UI/Gauges/dial_" + std::to_string(sweep) + ".png", DialFace(static_cast<float>(sweep)));
    out.emplace_back("Pictures/UI/Gauges/needle.png", Needle());
    out.emplace_back("Pictures/UI/Gauges/hub.png", Hub());
    return out;
}

}  // namespace contentgen
