/*
 * Draws the task board's pictures from signed distance functions, with no source artwork. The
 * helpers return a distance in pixels, negative inside, which Canvas::Shape turns into coverage
 * and blends at once, so the order of calls is the stacking order. DrawKind paints the sign shared
 * by icons, landscapes and map pins, scaled and shifted to fit each. TaskPictures runs them all
 * and returns the images in memory with their paths.
 */
#include "tools/contentgen/TaskPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/contentgen/PictureCanvas.h"

namespace contentgen {

namespace {

using Sdf = std::function<float(float, float)>;

// The returned function outlives this call, so it holds its numbers by copy, as the other shape
// helpers do; references would dangle.
Sdf Disc(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// Measures from a rectangle shrunk by r and then grows it back, so rounded corners stay within the
// given bounds. For Rect(0, 0, 10, 10, 2) at (11, 5), qx is 3 and qy is -3, giving 3 - 2 = 1 pixel
// outside. Keep r within half the shorter side.
Sdf Rect(float x0, float y0, float x1, float y1, float r = 0.0f) {
    return [=](float x, float y) {
        const float qx = std::fabs(x - (x0 + x1) * 0.5f) - (x1 - x0) * 0.5f + r;
        const float qy = std::fabs(y - (y0 + y1) * 0.5f) - (y1 - y0) * 0.5f + r;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

// Distance to the segment a-b less half its width.
Sdf Stroke(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        // Clamping to the segment's ends gives round caps. The small floor avoids dividing by zero
        // when both ends coincide, which then draws a disc.
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / std::max(dx * dx + dy * dy, 1e-6f), 0.0f, 1.0f);
        return std::hypot(x - (ax + dx * t), y - (ay + dy * t)) - halfWidth;
    };
}

// Inside the triangle a, b, c (either winding): less the distance to its nearest edge line.
Sdf Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    // The sign of the cross product gives the winding, and multiplying by it makes the inner side
    // positive either way. The corners must be distinct, since each edge's length is a divisor.
    const float turn = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
    return [=](float x, float y) {
        // Positive on the inner side of the edge p-q.
        auto inside = [&](float px, float py, float qx, float qy) {
            // Cross product over edge length is the distance from the edge line. In the play mark,
            // the edge from (24, 17) to (24, 47) puts (32, 32) 8 pixels inside.
            return turn * ((qx - px) * (y - py) - (qy - py) * (x - px)) / std::hypot(qx - px, qy - py);
        };
        return -std::min({inside(ax, ay, bx, by), inside(bx, by, cx, cy), inside(cx, cy, ax, ay)});
    };
}

const Color kInk = Hex(0xF4F4F0);
const Color kAmber = Hex(0xF29A1E);

// The four kinds: 0 mail delivery, 1 taxi, 2 rescue, 3 transport. Drawn in white on a 64 px badge.
void DrawKind(Canvas& p, int kind, float s, float ox, float oy, Color ink) {
    // Badge units become canvas pixels here. Radii and half widths must be multiplied by s as
    // well, or the sign's proportions change with its size.
    auto X = [&](float v) { return ox + v * s; };
    auto Y = [&](float v) { return oy + v * s; };
    switch (kind) {
        case 0:  // an envelope
            p.Shape(Rect(X(12), Y(18), X(52), Y(46), 3 * s), ink);
            p.Shape(Stroke(X(14), Y(20), X(32), Y(34), 2.5f * s), Hex(0x2B3440));
            p.Shape(Stroke(X(50), Y(20), X(32), Y(34), 2.5f * s), Hex(0x2B3440));
            break;
        case 1:  // a car with a roof sign
            p.Shape(Rect(X(10), Y(30), X(54), Y(44), 4 * s), ink);
            p.Shape(Rect(X(18), Y(20), X(46), Y(32), 4 * s), ink);
            p.Shape(Rect(X(27), Y(13), X(37), Y(19), 1 * s), Hex(0xFFD23A));
            p.Shape(Disc(X(20), Y(45), 5 * s), Hex(0x1C2128));
            p.Shape(Disc(X(44), Y(45), 5 * s), Hex(0x1C2128));
            break;
        case 2:  // a hook on a cable
            p.Shape(Stroke(X(32), Y(8), X(32), Y(30), 2.5f * s), ink);
            // A ring of radius 10 and half width 3, opened into a hook: right of the cable and
            // above 38 the distance is forced positive, which removes that quarter.
            p.Shape([=](float x, float y) {
                const float d = std::hypot(x - X(32), y - Y(40)) - 10 * s;
                const float ring = std::fabs(d) - 3 * s;
                return y < Y(38) && x > X(32) ? std::max(ring, Y(38) - y) : ring;
            }, ink);
            break;
        default:  // a trailer with a crate
            p.Shape(Rect(X(8), Y(36), X(50), Y(42), 1 * s), ink);
            p.Shape(Rect(X(16), Y(20), X(42), Y(36), 2 * s), kAmber);
            p.Shape(Stroke(X(50), Y(39), X(58), Y(39), 2 * s), ink);
            p.Shape(Disc(X(26), Y(46), 5 * s), Hex(0x1C2128));
            break;
    }
}

// Indexed by kind without a check, so kind must be 0 to 3. The order has to match DrawKind's cases
// and the names in TaskPictures.
const uint32_t kKindColour[] = {0x3D7CC9, 0xD9A21B, 0xC8432E, 0x4E9A3E};

Image Icon(int kind) {
    Canvas p(64, 64);
    p.Shape(Disc(32, 32, 30), Hex(kKindColour[kind]));
    p.Shape([](float x, float y) { return std::fabs(std::hypot(x - 32, y - 32) - 29) - 1.5f; }, Hex(0xFFFFFF, 0.6f));
    DrawKind(p, kind, 1.0f, 0, 0, kInk);
    return p.ToImage();
}

// A landscape behind the kind's sign: sky, two hills, a road, and the sign large in the middle.
Image Picture(int kind) {
    const int w = 256, h = 160;
    Canvas p(w, h);
    const Color tint = Hex(kKindColour[kind]);
    // Pixel centres on the border lie half a pixel inside, which gives full coverage, so the sky
    // leaves no transparent edge.
    p.Shape(Rect(0, 0, w, h), [=](float, float y) {
        const float t = y / h;
        return Color{0.45f + 0.3f * t, 0.62f + 0.2f * t, 0.85f, 1.0f};
    });
    // Height above the ridge line stands in for true distance, which is close enough on such
    // gentle slopes. y grows downwards, so everything below the ridge is filled.
    p.Shape([=](float x, float y) { return (h * 0.62f + 18 * std::sin(x * 0.025f)) - y; }, Hex(0x5E8A3C));
    p.Shape([=](float x, float y) { return (h * 0.75f + 10 * std::sin(x * 0.04f + 1.3f)) - y; }, Hex(0x47702C));
    // Two triangles sharing a diagonal make the road, 28 pixels wide at the horizon and 120 at the
    // bottom, ending one pixel past the canvas.
    p.Shape(Triangle(w * 0.5f - 14, h * 0.62f, w * 0.5f + 14, h * 0.62f, w * 0.5f + 60, h + 1.0f), Hex(0x8A7A5C));
    p.Shape(Triangle(w * 0.5f - 14, h * 0.62f, w * 0.5f - 60, h + 1.0f, w * 0.5f + 60, h + 1.0f), Hex(0x8A7A5C));
    p.Shape(Disc(w * 0.5f, h * 0.42f, 44), Color{tint.r, tint.g, tint.b, 0.9f});
    // The badge's middle is at 32, so the offset is 32 * 1.25 = 40 to centre the sign on the disc.
    DrawKind(p, kind, 1.25f, w * 0.5f - 40, h * 0.42f - 40, kInk);
    return p.ToImage();
}

Image Mark(int which) {
    Canvas p(64, 64);
    const uint32_t fill[] = {0x3FAE4A, 0x2F8FD8, 0xE0A21E};
    p.Shape(Disc(32, 32, 29), Hex(fill[which]));
    switch (which) {
        case 0: p.Shape(Triangle(24, 17, 24, 47, 48, 32), kInk); break;  // play
        case 1:  // completed: a tick
            // Both strokes end at (28, 43), where their round caps join without a notch.
            p.Shape(Stroke(18, 33, 28, 43, 4), kInk);
            p.Shape(Stroke(28, 43, 47, 21, 4), kInk);
            break;
        default:  // equipment missing: an exclamation mark
            p.Shape(Stroke(32, 15, 32, 36, 4), kInk);
            p.Shape(Disc(32, 46, 4.5f), kInk);
            break;
    }
    return p.ToImage();
}

Image Lock() {
    Canvas p(64, 64);
    p.Shape([](float x, float y) {
        const float ring = std::fabs(std::hypot(x - 32, y - 28) - 12) - 3.5f;
        // Keeps only the upper arch: below 28 the value is 128 - y, at least 64 anywhere on this
        // canvas, so nothing is painted there. A much taller canvas would need a larger constant.
        return y > 28 ? std::max(ring, 28 - y + 100) : ring;
    }, Hex(0xD0D4DA));
    p.Shape(Rect(16, 28, 48, 56, 4), Hex(0xD0D4DA));
    p.Shape(Disc(32, 40, 4), Hex(0x2B3440));
    p.Shape(Rect(30, 40, 34, 49), Hex(0x2B3440));
    return p.ToImage();
}

// A map pin in the kind's colour with its sign.
Image Marker(int kind) {
    Canvas p(64, 64);
    // The upper corners lie about 16 pixels from the disc's centre, within its radius of 22, so
    // the disc hides them and only the point shows.
    p.Shape(Triangle(18, 34, 46, 34, 32, 62), Hex(kKindColour[kind]));
    p.Shape(Disc(32, 26, 22), Hex(kKindColour[kind]));
    p.Shape([](float x, float y) { return std::fabs(std::hypot(x - 32, y - 26) - 21) - 1.5f; }, Hex(0xFFFFFF));
    DrawKind(p, kind, 0.55f, 32 - 17.6f, 26 - 17.6f, kInk);
    return p.ToImage();
}

}  // namespace

std::vector<std::pair<std::string, eng::Image>> TaskPictures() {
    std::vector<std::pair<std::string, eng::Image>> out;
    const char* kinds[] = {"mail_delivery", "taxi", "rescue", "transport"};
    for (int k = 0; k < 4; ++k) {
        out.emplace_back(std::string("Pictures/UI/Tasks/icon_") + kinds[k] + ".png", Icon(k));
        out.emplace_back(std::string("Pictures/UI/Tasks/picture_") + kinds[k] + ".png", Picture(k));
        out.emplace_back(std::string("Pictures/UI/Tasks/marker_") + kinds[k] + ".png", Marker(k));
    }
    out.emplace_back("Pictures/UI/Tasks/mark_play.png", Mark(0));
    out.emplace_back("Pictures/UI/Tasks/mark_completed.png", Mark(1));
    out.emplace_back("Pictures/UI/Tasks/mark_warning.png", Mark(2));
    out.emplace_back("Pictures/UI/Tasks/lock.png", Lock());
    return out;
}

}  // namespace contentgen
