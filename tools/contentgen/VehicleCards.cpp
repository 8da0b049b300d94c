/*
 * Paints a small side-view picture of each vehicle from a handful of pixel measures.
 * VehicleCardPictures fills one Look per vehicle, Card lays down the background and hands the Look
 * to Draw, and the finished canvas becomes an image paired with its path. Outlines are functions
 * giving the signed distance from a pixel, negative inside, and fills are a flat colour or a
 * function of the pixel. Later shapes cover earlier ones, so the order of calls in Draw is part of
 * the picture.
 */
#include "tools/contentgen/VehicleCards.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/contentgen/PictureCanvas.h"

namespace contentgen {

namespace {

constexpr int kWidth = 240, kHeight = 150;

// Signed distance to a rounded box from (x0, y0) to (x1, y1), top-left origin, in pixels.
auto Box(float x0, float y0, float x1, float y1, float r) {
    // The straight part shrinks by r and the final - r grows it back with round corners. For the
    // card, 240 x 150 with r 10, hx is 110; at the right edge, (240, 75), qx is 10 and qy is -65,
    // so the result is 10 + 0 - 10 = 0.
    return [=](float x, float y) {
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

auto Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

std::function<Color(float, float)> VerticalGradient(Color top, Color bottom, float y0, float y1) {
    return [=](float, float y) {
        // The clamp holds the end colours outside y0 to y1, which must differ since their gap is
        // the divisor.
        const float t = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
        return Color(top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                     top.a + (bottom.a - top.a) * t);
    };
}

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// How a vehicle is drawn from the side: its body boxes, cab, wheels and colours.
struct Look {
    Color paint;
    float bodyTop, bodyBottom;  // the lower body, from the top of the card
    float cabX0, cabX1, cabTop;
    float bedX0;                // an open bed behind the cab, or 0
    std::vector<float> wheels;  // wheel centres across
    float wheelRadius;
    bool tracks = false;
    bool cage = false;
    bool stripe = false;
};

void Draw(Canvas& c, const Look& l) {
    const Color glass = Hex(0x1B2733), tyre = Hex(0x16181B), rim = Hex(0x8D949C);
    // Wheel centres are ground less the radius, so a bigger wheel rises and still touches y = 128.
    const float ground = 128.0f;
    c.Shape(Box(26, ground - 3, 214, ground + 5, 4), Color(0, 0, 0, 0.35f));
    // The tracks go in before the body, which hides their upper edge: on the dozer they span y 98
    // to 128 and the body ends at 106.
    if (l.tracks) {
        c.Shape(Box(34, ground - 2 * l.wheelRadius, 206, ground, l.wheelRadius), tyre);
        for (float x : l.wheels) c.Shape(Circle(x, ground - l.wheelRadius, l.wheelRadius * 0.55f), rim);
    }
    c.Shape(Box(30, l.bodyTop, 210, l.bodyBottom, 6), VerticalGradient(l.paint, Shade(l.paint, 0.62f), l.bodyTop, l.bodyBottom));
    // The cab reaches 4 px into the body so no gap shows between them.
    c.Shape(Box(l.cabX0, l.cabTop, l.cabX1, l.bodyTop + 4, 7), VerticalGradient(l.paint, Shade(l.paint, 0.8f), l.cabTop, l.bodyTop));
    c.Shape(Box(l.cabX0 + 8, l.cabTop + 6, l.cabX1 - 8, l.bodyTop - 2, 4), glass);
    if (l.bedX0 > 0) c.Shape(Box(l.bedX0, l.bodyTop - 4, 206, l.bodyTop + 6, 2), Shade(l.paint, 0.45f));
    if (l.stripe) c.Shape(Box(34, (l.bodyTop + l.bodyBottom) * 0.5f - 3, 206, (l.bodyTop + l.bodyBottom) * 0.5f + 3, 2), Hex(0xF2F2F2, 0.9f));
    if (l.cage) {
        c.Shape(Box(l.cabX0 - 4, l.cabTop - 14, l.cabX1 + 30, l.cabTop - 8, 2), tyre);
        c.Shape(Box(l.cabX1 + 24, l.cabTop - 14, l.cabX1 + 30, l.bodyTop, 2), tyre);
    }
    // The red light on the right and the pale one on the left make the vehicle face left.
    c.Shape(Box(204, l.bodyTop + 4, 212, l.bodyTop + 12, 2), Hex(0xFF3B30));
    c.Shape(Box(28, l.bodyTop + 4, 36, l.bodyTop + 12, 2), Hex(0xFFF2C0));
    if (!l.tracks)
        for (float x : l.wheels) {
            c.Shape(Circle(x, ground - l.wheelRadius, l.wheelRadius), tyre);
            c.Shape(Circle(x, ground - l.wheelRadius, l.wheelRadius * 0.5f), rim);
        }
}

Canvas Card(const Look& look, Color top, Color bottom) {
    Canvas c(kWidth, kHeight);
    c.Shape(Box(0, 0, kWidth, kHeight, 10), VerticalGradient(top, bottom, 0, kHeight));
    Draw(c, look);
    return c;
}

}  // namespace

std::vector<std::pair<std::string, eng::Image>> VehicleCardPictures() {
    const Color top = Hex(0x3A4656), bottom = Hex(0x1A2330);
    // The braces fill Look in order of declaration, up to wheelRadius, and the flags keep their
    // defaults. A field added in between would shift the values after it.
    Look scout{Hex(0xB8322A), 70, 104, 70, 140, 40, 150, {62, 176}, 17};
    Look trail = scout;
    trail.paint = Hex(0x2F6F3A);
    trail.stripe = true;
    trail.wheelRadius = 19;
    Look buggy{Hex(0xE58A1F), 84, 106, 80, 150, 56, 0, {60, 180}, 19};
    buggy.cage = true;
    Look hauler{Hex(0x2B5C9A), 62, 104, 32, 92, 34, 100, {54, 142, 186}, 16};
    Look crawler{Hex(0x6A7D2B), 74, 102, 76, 150, 46, 0, {62, 178}, 21};
    crawler.stripe = true;
    Look pickup{Hex(0x3C8DB0), 72, 104, 66, 128, 42, 134, {62, 176}, 16};
    Look dozer{Hex(0xE9B61E), 70, 106, 60, 130, 36, 0, {52, 92, 132, 172}, 15};
    dozer.tracks = true;
    std::vector<std::pair<std::string, eng::Image>> out;
    auto add = [&](const std::string& id, const Look& look) {
        out.emplace_back("Pictures/Vehicles/Cards/" + id + ".png", Card(look, top, bottom).ToImage());
    };
    add("scout_4x4", scout);
    add("scout_4x4_trail", trail);
    add("buggy_rwd", buggy);
    add("hauler_6x6", hauler);
    add("crawler_proto", crawler);
    add("pickup_classic", pickup);
    add("dozer_tracks", dozer);
    return out;
}

}  // namespace contentgen
