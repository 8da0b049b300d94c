// Draws the game's placeholder pictures (currency sprites, the privacy screen, the garage backdrop,
// menu panels and buttons), builds the vehicle, part and wheel models, and synthesises the menu
// music loop, into a content folder.
//
//   offroad_contentgen <content folder>
//
// Everything is computed from fixed numbers, so two runs write the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Math.h"
#include "platform/core/Paths.h"
#include "platform/render/Image.h"
#include "tools/contentgen/DecalContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/EffectsContent.h"
#include "tools/contentgen/FindsContent.h"
#include "tools/contentgen/GaugeContent.h"
#include "tools/contentgen/TaskModels.h"
#include "tools/contentgen/TaskPictures.h"
#include "tools/contentgen/PictureCanvas.h"
#include "tools/contentgen/TestAreaContent.h"
#include "tools/contentgen/TrailerModels.h"
#include "tools/contentgen/SuspensionModels.h"
#include "tools/contentgen/TrackModels.h"
#include "tools/contentgen/VehicleCards.h"
#include "tools/contentgen/VehicleModels.h"
#include "tools/contentgen/WheelModels.h"

namespace {

using eng::Color;
using eng::ColorBytes;
using eng::Image;
using contentgen::Canvas;
using contentgen::Hex;

// The amount is clamped, so a gradient holds its end colours beyond its range. Alpha is mixed
// along with the colour.
Color Mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Signed distance to a rounded rectangle given by centre and half sizes: negative inside, zero on
// the edge. For centre (30, 36), half sizes 26 and 18 and radius 5, the centre point gives qx -21
// and qy -13, so the result is -13 - 5 = -18, the distance to the nearest side.
float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Ring(float d, float halfWidth) { return std::fabs(d) - halfWidth; }

// Box of x0..x1, y0..y1 (top-left origin) with rounded corners.
std::function<float(float, float)> Box(float x0, float y0, float x1, float y1, float r) {
    // Captures by value because the returned function is used after this call has ended. Corners
    // (4, 18) and (56, 54) become centre (30, 36) with half sizes 26 and 18.
    return [=](float x, float y) {
        return RoundRect(x, y, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f, r);
    };
}

// y0 and y1 must differ, as their difference is the divisor. Rows above y0 or below y1 keep the
// end colours through the clamp in Mix.
std::function<Color(float, float)> VerticalGradient(Color top, Color bottom, float y0, float y1) {
    return [=](float, float y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

bool Write(const std::string& root, const std::string& relative, const Image& image) {
    return contentgen::WritePicture(root, relative, image);
}

bool Write(const std::string& root, const std::string& relative, const Canvas& canvas) {
    return Write(root, relative, canvas.ToImage());
}

// --- currency sprites ---------------------------------------------------------------------------

Canvas Cash() {
    Canvas c(64, 64);
    // A second note behind, for a bundle.
    c.Shape(Box(10, 10, 60, 44, 5), Hex(0x1E6B37));
    c.Shape(Box(4, 18, 56, 54, 5), VerticalGradient(Hex(0x5CC27A), Hex(0x2E8C4C), 18, 54));
    // The numbers repeat the front note's box as centre and half sizes, so this outline lies
    // exactly on its edge; moving the note means changing both.
    c.Shape([](float x, float y) { return Ring(RoundRect(x, y, 30, 36, 26, 18, 5), 1.2f); }, Hex(0x1A5C2E));
    c.Shape([](float x, float y) { return Ring(RoundRect(x, y, 30, 36, 21, 13, 3), 0.6f); }, Hex(0xC8F0D2, 0.7f));
    c.Shape([](float x, float y) { return Circle(x, y, 30, 36, 9); }, Hex(0x237A40));
    c.Shape([](float x, float y) { return Ring(Circle(x, y, 30, 36, 9), 1.0f); }, Hex(0xC8F0D2, 0.9f));
    c.Shape(Box(28.8f, 29, 31.2f, 43, 1), Hex(0xE8FFEE));
    return c;
}

Canvas Gold() {
    Canvas c(64, 64);
    // The dark disc is 1 pixel larger and sits 2 lower than the bright one, so it shows as a rim
    // of 3 pixels at the bottom and is covered at the top.
    c.Shape([](float x, float y) { return Circle(x, y, 32, 33, 28); }, Hex(0x9A6200));
    c.Shape([](float x, float y) { return Circle(x, y, 32, 31, 27); },
            [](float x, float y) { return Mix(Hex(0xFFE98A), Hex(0xE39A00), std::hypot(x - 24, y - 22) / 40.0f); });
    c.Shape([](float x, float y) { return Ring(Circle(x, y, 32, 31, 20), 1.2f); }, Hex(0xB07400, 0.9f));
    // A five-pointed star stamped in the middle.
    c.Shape(
        [](float x, float y) {
            const float dx = x - 32, dy = y - 31;
            // Rows grow downwards, so straight up is an angle of -PI/2; the quarter turn makes it
            // 0 and puts a point of the star at the top.
            const float angle = std::atan2(dy, dx) + eng::Scalar::PI / 2;
            // The place within one of five equal sectors, from 0 to 1. Adding 10 PI keeps fmod's
            // argument positive, and as that is exactly 25 sectors it does not turn the star.
            const float sector = std::fmod(angle + 10 * eng::Scalar::PI, 2 * eng::Scalar::PI / 5) / (2 * eng::Scalar::PI / 5);
            // The radius swings between 13 at a sector's ends, the points, and 6 in its middle,
            // the notches.
            const float edge = 6.0f + 7.0f * std::fabs(sector * 2 - 1);
            return std::hypot(dx, dy) - edge;
        },
        Hex(0xC98700));
    c.Shape([](float x, float y) { return std::hypot((x - 22) / 1.6f, y - 17) - 5; }, Hex(0xFFFFFF, 0.45f));
    return c;
}

Canvas Blueprint() {
    Canvas c(64, 64);
    c.Shape(Box(7, 7, 59, 59, 6), Hex(0x173E80));
    c.Shape(Box(5, 5, 57, 57, 6), VerticalGradient(Hex(0x4A8CF0), Hex(0x2459C0), 5, 57));
    auto inside = Box(9, 9, 53, 53, 3);
    c.Shape(
        [inside](float x, float y) {
            const float gx = std::fabs(std::fmod(x - 9, 8.0f) - 4.0f), gy = std::fabs(std::fmod(y - 9, 8.0f) - 4.0f);
            return std::max(inside(x, y), std::min(4.0f - gx, 4.0f - gy) - 0.5f);
        },
        Hex(0xFFFFFF, 0.25f));
    // A wheel drawn on the plan.
    c.Shape([](float x, float y) { return Ring(Circle(x, y, 31, 31, 13), 1.6f); }, Hex(0xFFFFFF, 0.95f));
    c.Shape([](float x, float y) { return Ring(Circle(x, y, 31, 31, 5), 1.3f); }, Hex(0xFFFFFF, 0.95f));
    for (int i = 0; i < 6; ++i) {
        const float a = i * eng::Scalar::PI / 3;
        const float ux = std::cos(a), uy = std::sin(a);
        c.Shape(
            [=](float x, float y) {
                const float dx = x - 31, dy = y - 31;
                // The point is turned into the spoke's own axes: distance along it from the hub
                // and distance to its side. The spoke then runs from 6 to 12, which joins the hub
                // ring, ending at 6.3, to the wheel ring, beginning at 11.4.
                const float along = dx * ux + dy * uy, across = std::fabs(-dx * uy + dy * ux);
                return std::max({across - 0.8f, 6.0f - along, along - 12.0f});
            },
            Hex(0xFFFFFF, 0.9f));
    }
    // Folded corner.
    c.Shape([](float x, float y) { return std::max({(57 - x) + (y - 5) - 12.0f, 45.0f - x, y - 17.0f}); }, Hex(0xA8C8FF));
    return c;
}

// --- screens ------------------------------------------------------------------------------------

float Ridge(float x, float base, float a1, float f1, float a2, float f2, float phase) {
    // Height of a hill line at x: a long wave with a shorter one on top, their phases scaled
    // differently so that they do not rise together. Rows grow downwards, so a smaller base is a
    // higher ridge, and "ridge - y" is negative, that is filled, below the line.
    return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + phase * 1.7f);
}

Canvas PrivacyBackground() {
    const int W = 640, H = 360;
    Canvas c(W, H, Color::Black());
    // A constant negative distance counts as inside everywhere, so this shape paints the whole
    // canvas.
    c.Shape([](float, float) { return -1.0f; }, [](float, float y) {
        // The power keeps the dark sky longer: halfway down, at y = 105, the mix is about a third
        // of the way to orange instead of a half.
        if (y < 210) return Mix(Hex(0x142033), Hex(0xD9834A), std::pow(y / 210.0f, 1.6f));
        return Hex(0xD9834A);
    });
    c.Shape([](float x, float y) { return Circle(x, y, 470, 190, 34); }, Hex(0xFFD9A0, 0.9f));
    c.Shape([](float x, float y) { return Circle(x, y, 470, 190, 70); }, Hex(0xFFC080, 0.15f));
    // The three ridges go from far to near, with bases 175, 215 and 255, and each is painted over
    // the foot of the one behind it.
    c.Shape([](float x, float y) { return Ridge(x, 175, 22, 0.021f, 9, 0.067f, 0.4f) - y; },
            VerticalGradient(Hex(0x4A4E6A), Hex(0x3A3550), 140, 240));
    c.Shape([](float x, float y) { return Ridge(x, 215, 16, 0.034f, 6, 0.11f, 2.1f) - y; },
            VerticalGradient(Hex(0x2E3A36), Hex(0x1E2824), 190, 260));
    c.Shape([](float x, float y) { return Ridge(x, 255, 10, 0.018f, 4, 0.09f, 4.0f) - y; },
            VerticalGradient(Hex(0x3B3524), Hex(0x211D14), 240, 360));
    // A dirt track winding from the foreground to the hills.
    auto trackCentre = [](float y) { return 320 + 90 * std::sin((360 - y) * 0.018f) * (y - 250) / 110.0f; };
    // The half width grows from 6 at y = 250 to 171 at the bottom edge, which gives the
    // perspective. The centre line comes back to x = 320 at both ends, since its sway is
    // multiplied by 0 at the top and its sine is 0 at y = 360.
    auto trackHalf = [](float y) { return 6 + (y - 250) * 1.5f; };
    c.Shape(
        [=](float x, float y) {
            // A positive distance is outside, so the track stops at y = 250 and does not climb the
            // hills.
            if (y < 250) return 1.0f;
            return std::fabs(x - trackCentre(y)) - trackHalf(y);
        },
        VerticalGradient(Hex(0x7A5636), Hex(0x9C7048), 250, 360));
    for (float side : {-0.45f, 0.45f})
        c.Shape(
            [=](float x, float y) {
                if (y < 256) return 1.0f;
                // The ruts sit at 45 % of the half width to either side, so they draw together
                // with the track as it recedes.
                const float rut = trackCentre(y) + side * trackHalf(y);
                return std::fabs(x - rut) - (0.6f + (y - 250) * 0.05f);
            },
            Hex(0x4E3620, 0.8f));
    // Vignette, for text on top.
    c.Shape([](float, float) { return -1.0f; }, [=](float x, float y) {
        // Distance from the middle in units of the half size: 1 at the middle of a side, about
        // 1.41 in a corner. Darkening begins at 0.6, reaches 0.32 at the sides and is held at 0.55
        // in the corners.
        const float d = std::hypot((x - W / 2.0f) / (W / 2.0f), (y - H / 2.0f) / (H / 2.0f));
        return Color(0, 0, 0, std::clamp((d - 0.6f) * 0.8f, 0.0f, 0.55f));
    });
    return c;
}

Canvas Button(int w, int h, Color top, Color bottom, Color border) {
    Canvas c(w, h);
    // The corners scale with the height, and the inner layers take 3 and 5 off the radius so that
    // their curves follow the border. A height under 18 would make the innermost radius negative.
    const float r = h * 0.28f;
    // The shadow reaches 3 pixels lower than the border painted over it, and that strip is what
    // remains visible.
    c.Shape(Box(1, 4, w - 1.0f, h - 1.0f, r), Hex(0x000000, 0.35f));
    c.Shape(Box(1, 1, w - 1.0f, h - 4.0f, r), border);
    c.Shape(Box(4, 4, w - 4.0f, h - 7.0f, r - 3), VerticalGradient(top, bottom, 4, h - 7.0f));
    c.Shape(Box(6, 6, w - 6.0f, h * 0.48f, r - 5), Hex(0xFFFFFF, 0.18f));
    return c;
}

Canvas Panel(int w, int h, Color fill, Color border, Color accent) {
    Canvas c(w, h);
    const float r = 22;
    c.Shape(Box(0, 0, static_cast<float>(w), static_cast<float>(h), r), border);
    // The darker end keeps the fill's own alpha, so a see-through panel is equally see-through
    // from top to bottom.
    c.Shape(Box(2, 2, w - 2.0f, h - 2.0f, r - 2), VerticalGradient(fill, Mix(fill, Hex(0x000000, fill.a), 0.35f), 0, h));
    // An accent with zero alpha means no stripe. Otherwise the max keeps what lies both in the
    // inner box and above y = 8, so the stripe follows the rounded top corners.
    if (accent.a > 0)
        c.Shape([=](float x, float y) { return std::max(Box(2, 2, w - 2.0f, h - 2.0f, r - 2)(x, y), y - 8.0f); }, accent);
    return c;
}

Canvas TopBar() {
    Canvas c(640, 64);
    // Just a limit on y: everything above row 60 is filled. The orange line below it covers rows
    // 59 to 63 and so overlaps the bar by one.
    c.Shape([](float, float y) { return y - 60.0f; }, VerticalGradient(Hex(0x1A222C, 0.95f), Hex(0x0E1319, 0.95f), 0, 60));
    c.Shape([](float, float y) { return std::fabs(y - 61.0f) - 2.0f; }, Hex(0xF29A1E));
    return c;
}

Canvas GarageBackdrop() {
    const int W = 640, H = 360;
    // The row where wall meets floor. The door, shelf posts, tyres and floor lines are all placed
    // from it, so they move together.
    const float floorY = 250;
    Canvas c(W, H, Color::Black());
    // Corrugated back wall.
    c.Shape([](float, float) { return -1.0f; }, [=](float x, float y) {
        const float wave = 0.5f + 0.5f * std::sin(x * 2 * eng::Scalar::PI / 12.0f);
        Color wall = Mix(Hex(0x46505C), Hex(0x5C6774), wave);
        // The wall starts almost dark at the top and reaches its full colour at y = 90, which
        // leaves the upper part in shade.
        return Mix(Hex(0x1C2228), wall, std::clamp(y / 90.0f, 0.0f, 1.0f));
    });
    // Roller door behind the stand.
    c.Shape(Box(190, 70, 450, floorY, 2), Hex(0x2A3038));
    c.Shape(
        [=](float x, float y) {
            // Slats repeat every 14 pixels: the remainder from 1.5 to 12.5 is filled, so each is
            // 11 tall and 3 pixels of the dark door show between two. The max keeps them within
            // the door frame.
            return std::max(Box(196, 76, 444, floorY, 1)(x, y), std::fabs(std::fmod(y - 76, 14.0f) - 7.0f) - 5.5f);
        },
        Hex(0x7A838E));
    // Shelves with boxes, left.
    for (float sy : {120.0f, 175.0f, 230.0f}) {
        c.Shape(Box(28, sy, 160, sy + 5, 1), Hex(0x8A6A3A));
        for (int i = 0; i < 4; ++i) {
            // Boxes are 24 wide at a spacing of 31. The remainder only varies the heights in a
            // fixed way: 22, 29, 23 and 30 for the four on a shelf.
            const float bx = 36 + i * 31.0f, bh = 22 + (i * 7 % 13);
            c.Shape(Box(bx, sy - bh, bx + 24, sy, 2), Mix(Hex(0xB08850), Hex(0x7C5E34), i / 4.0f));
        }
    }
    c.Shape(Box(26, 60, 32, floorY, 1), Hex(0x5E4A2A));
    c.Shape(Box(156, 60, 162, floorY, 1), Hex(0x5E4A2A));
    // A stack of tyres, right.
    for (int i = 0; i < 4; ++i) {
        // Tyres are 26 apart and 13 to each side of their middle, so they touch; the lowest, at y
        // = 236, ends 1 pixel above the floor line. Dividing x by 3.2 flattens the circle into an
        // ellipse.
        const float ty = floorY - 14 - i * 26.0f;
        c.Shape([=](float x, float y) { return std::hypot((x - 540) / 3.2f, y - ty) - 13; }, Hex(0x15171A));
        c.Shape([=](float x, float y) { return std::hypot((x - 540) / 3.2f, y - ty + 2) - 6; }, Hex(0x2C3036));
    }
    // Concrete floor in perspective.
    c.Shape([=](float, float y) { return floorY - y; }, VerticalGradient(Hex(0x4A4D50), Hex(0x2A2C2E), floorY, H));
    for (int i = -6; i <= 6; ++i)
        c.Shape(
            [=](float x, float y) {
                if (y < floorY) return 1.0f;
                const float t = (y - floorY) / (H - floorY);
                // The lines fan out towards the viewer: 30 pixels apart at the wall and 120 at the
                // bottom edge, with the middle one staying upright at x = 320.
                const float lx = 320 + i * (30 + 90 * t);
                return std::fabs(x - lx) - 0.6f;
            },
            Hex(0x000000, 0.25f));
    // The stand: a round turntable with a hazard-striped rim.
    c.Shape([](float x, float y) { return std::hypot((x - 320) / 4.2f, y - 300) - 40; },
            [](float x, float y) {
                // The sum of x and y is constant along a diagonal, so the stripes slant, 12 pixels
                // dark and 12 yellow.
                const float stripe = std::fmod(x + y + 1000, 24.0f) < 12 ? 1.0f : 0.0f;
                return Mix(Hex(0x1A1A1A), Hex(0xF2C21E), stripe);
            });
    // The same ellipse with a radius 4 smaller covers the stripes except for a rim. The squeeze of
    // x makes that rim 4 pixels deep in front and about 17 at the sides.
    c.Shape([](float x, float y) { return std::hypot((x - 320) / 4.2f, y - 300) - 36; },
            VerticalGradient(Hex(0x5A5E63), Hex(0x3C3F43), 264, 336));
    // Hanging lamps and their light.
    for (float lx : {140.0f, 320.0f, 500.0f}) {
        c.Shape(Box(lx - 1, 0, lx + 1, 30, 0), Hex(0x101010));
        c.Shape(Box(lx - 18, 30, lx + 18, 40, 4), Hex(0x2A2A2A));
        c.Shape(
            [=](float x, float y) {
                if (y < 40) return 1.0f;
                // The cone of light is 18 to each side at the lamp and widens by 0.55 per row, to
                // 194 at the bottom, so neighbouring cones overlap on the floor.
                return std::fabs(x - lx) - (18 + (y - 40) * 0.55f);
            },
            [=](float x, float y) {
                // Light fades with depth, to nothing at the bottom row 360, and towards the cone's
                // sides. Alpha is at most 0.22, straight under the lamp, so the scene stays
                // visible through it.
                const float fall = std::clamp(1.0f - (y - 40) / 320.0f, 0.0f, 1.0f);
                const float edge = std::clamp(1.0f - std::fabs(x - lx) / (18 + (y - 40) * 0.55f), 0.0f, 1.0f);
                return Color(1.0f, 0.93f, 0.75f, 0.22f * fall * edge);
            });
        // The bulb comes after the cone, or the light would be painted over it.
        c.Shape(Box(lx - 12, 38, lx + 12, 42, 2), Hex(0xFFF4D0));
    }
    return c;
}

// --- music --------------------------------------------------------------------------------------

// Four bars of a soft pad over I-V-vi-IV in C with a plucked arpeggio, made to loop: every note
// ends within its bar, and the last bar leads back into the first.
std::shared_ptr<eng::AudioClip> MenuLoop() {
    const int rate = 22050;
    const float bar = 1.5f;
    // MIDI note numbers, one row for a bar. The first note of a row is the bass; the other three
    // are the pad, and the arpeggio uses them again.
    const int chords[4][4] = {{48, 60, 64, 67}, {43, 59, 62, 67}, {45, 60, 64, 69}, {41, 60, 65, 69}};
    const size_t total = static_cast<size_t>(rate * bar * 4);
    std::vector<float> mix(total, 0.0f);
    // Note 69 is 440 Hz and 12 notes double the frequency, so note 57 gives 220 Hz.
    auto freq = [](int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); };
    // Adds one note into the mix, where notes that overlap simply sum; the level is set once at
    // the end. Samples past the end of the loop are dropped, not wrapped round.
    auto add = [&](float start, float length, float f, float gain, float attack, bool pluck) {
        const size_t s0 = static_cast<size_t>(start * rate);
        const size_t n = static_cast<size_t>(length * rate);
        for (size_t i = 0; i < n && s0 + i < total; ++i) {
            const float t = static_cast<float>(i) / rate;
            // A pluck rises in 5 ms and falls to about 37 % after 0.2 s. A pad note rises over its
            // attack and fades to zero in its last 0.25 s, so it ends without a click. Only the
            // chosen branch is worked out, so the attack of 0 given for plucks is never a divisor.
            const float env = pluck ? std::exp(-t * 5.0f) * std::min(1.0f, t / 0.005f)
                                    : std::min(1.0f, t / attack) * std::min(1.0f, (length - t) / 0.25f);
            const float w = std::sin(2 * eng::Scalar::PI * f * t) + 0.3f * std::sin(2 * eng::Scalar::PI * 2 * f * t) +
                            0.12f * std::sin(2 * eng::Scalar::PI * 3 * f * t);
            // A second voice 0.3 % sharp drifts against the first and makes a slow beat: about 0.4
            // a second on the bass note 48, near 131 Hz.
            const float detune = pluck ? 0.0f : 0.5f * std::sin(2 * eng::Scalar::PI * f * 1.003f * t);
            mix[s0 + i] += gain * env * (w + detune);
        }
    };
    for (int b = 0; b < 4; ++b) {
        const float t0 = b * bar;
        add(t0, bar, freq(chords[b][0]), 0.16f, 0.05f, false);  // bass
        for (int k = 1; k < 4; ++k) add(t0, bar, freq(chords[b][k]), 0.07f, 0.3f, false);
        for (int step = 0; step < 6; ++step) {
            // Steps 0 to 2 climb the chord and 3 to 5 repeat it an octave higher: 60, 64, 67, 72,
            // 76, 79 in the first bar.
            const int note = chords[b][1 + (step % 3)] + (step >= 3 ? 12 : 0);
            // A step is 0.25 s and a pluck rings for 0.475 s, into the next one, unless less is
            // left of the bar: the last step starts at 1.25 s and is cut to 0.25 s.
            add(t0 + step * bar / 6, bar / 6 * 1.9f > bar - step * bar / 6 ? bar - step * bar / 6 : bar / 6 * 1.9f,
                freq(note), 0.06f, 0.0f, true);
        }
    }
    // The loudest sample decides the scale. It becomes 0.7 of the 16-bit range, about 22937, so
    // the sum of the notes cannot overflow the cast below, however many sound together.
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> samples(total);
    for (size_t i = 0; i < total; ++i)
        samples[i] = static_cast<int16_t>(std::lround(mix[i] / peak * 0.7f * 32767.0f));
    return eng::AudioClip::FromSamples(std::move(samples), 1, rate, "menu_loop");
}

}  // namespace

// Tileable value noise in [0, 1]: octaves of a hashed lattice, wrapped at the picture's size.
float TileNoise(int x, int y, int size) {
    auto hash = [](int i, int j) {
        // Unsigned arithmetic wraps on overflow by definition, so the products are well defined
        // and the same lattice point gives the same value in each run. The low 16 bits become 0 to
        // 1.
        uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    float sum = 0, weight = 0, amp = 1;
    // Five octaves, from 4 to 64 cells across, each at 0.55 of the strength of the coarser one
    // before it.
    for (int cells = 4; cells <= 64; cells *= 2, amp *= 0.55f) {
        const float fx = static_cast<float>(x) * cells / size, fy = static_cast<float>(y) * cells / size;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float tx = fx - ix, ty = fy - iy;
        // Smooths the step between lattice points: the slope is 0 at both ends, so no creases show
        // along the cell borders.
        const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
        // The wrap that makes the picture tile: in the last of 4 cells ix + 1 is 4, which becomes
        // 0, so the right edge blends into the values of the left one. Coordinates must not be
        // negative, as % would keep the sign.
        auto at = [&](int i, int j) { return hash(i % cells, j % cells); };
        const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
        const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
        sum += (a + (b - a) * sy) * amp;
        weight += amp;
    }
    // Dividing by the summed strengths brings the result back into [0, 1] for any number of
    // octaves.
    return sum / weight;
}

// --- map sprites -------------------------------------------------------------------------------

// Signed distance to a triangle (negative inside), from its three edges.
float TriangleDistance(float x, float y, eng::Vector2 a, eng::Vector2 b, eng::Vector2 c) {
    const eng::Vector2 centre = (a + b + c) / 3.0f;
    auto edge = [&](eng::Vector2 p, eng::Vector2 q) {
        const eng::Vector2 d = q - p;
        // The lower bound keeps two equal corners from causing a division by zero.
        const float len = std::max(1e-6f, std::hypot(d.x, d.y));
        const float at = ((x - p.x) * d.y - (y - p.y) * d.x) / len;
        // The centre is always on the inner side, so its sign tells which side of the edge that
        // is. The corners may therefore be given in either turning order.
        const float inside = ((centre.x - p.x) * d.y - (centre.y - p.y) * d.x) / len;
        return inside < 0 ? at : -at;
    };
    return std::max(edge(a, b), std::max(edge(b, c), edge(c, a)));
}

// A map marker: a white arrow pointing up (its heading), tinted by the marker's colour, with a dark
// rim so it reads on any ground.
Canvas MapIndicatorSprite() {
    Canvas c(64, 64);
    const eng::Vector2 tip(32, 4), left(8, 60), right(56, 60), notch(32, 46);
    auto arrow = [=](float grow) {
        return [=](float x, float y) {
            const float outer = TriangleDistance(x, y, tip, right, left);
            // The negated distance of a second triangle, with its top at the notch and its base
            // below the picture; the max takes it out of the arrow and leaves a hollow tail.
            const float cut = -TriangleDistance(x, y, notch, right + eng::Vector2(0, 30), left + eng::Vector2(0, 30));
            return std::max(outer, cut) - grow;
        };
    };
    // The dark arrow is 2.5 pixels larger on its edges and is painted first, so only its rim shows
    // around the white one.
    c.Shape(arrow(2.5f), Hex(0x101010, 0.85f));
    c.Shape(arrow(0.0f), Hex(0xFFFFFF));
    return c;
}

// The dirt's noise (grey levels) and a normal picture made from it (bumps of dried mud).
Canvas DirtNoise() {
    // The side is also the size given to TileNoise, so the noise wraps exactly at the picture's
    // edge.
    const int n = 256;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float v = TileNoise(x, y, n);
            c.px[static_cast<size_t>(y) * n + x] = Color(v, v, v, 1.0f);
        }
    return c;
}

Canvas DirtNormal() {
    const int n = 256;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Slope from the neighbours on both sides, taken round the edge so that the normals
            // tile as well: at x = 0 the left one is 255. Adding n before the remainder keeps the
            // index from going negative.
            const float dx = TileNoise((x + 1) % n, y, n) - TileNoise((x + n - 1) % n, y, n);
            const float dy = TileNoise(x, (y + 1) % n, n) - TileNoise(x, (y + n - 1) % n, n);
            // The factor 6 sets how steep the bumps look; level ground gives (0, 0, 1).
            eng::Vector3 normal = glm::normalize(eng::Vector3(-dx * 6.0f, -dy * 6.0f, 1.0f));
            // Components from -1 to 1 are stored as 0 to 1, so level ground becomes (0.5, 0.5, 1).
            c.px[static_cast<size_t>(y) * n + x] = Color(normal.x * 0.5f + 0.5f, normal.y * 0.5f + 0.5f, normal.z * 0.5f + 0.5f, 1.0f);
        }
    return c;
}

// Returns 2 for a wrong call, 1 when something could not be written and 0 when all of it was.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: offroad_contentgen <content folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    bool ok = true;
    // &= always runs its right side, unlike &&, so one failed file does not keep the rest from
    // being made and a single run reports all the failures.
    ok &= Write(root, "Pictures/UI/Currency/cash.png", Cash());
    ok &= Write(root, "Pictures/UI/Currency/gold.png", Gold());
    ok &= Write(root, "Pictures/UI/Currency/blueprint.png", Blueprint());
    ok &= Write(root, "Pictures/UI/Privacy/background.png", PrivacyBackground());
    ok &= Write(root, "Pictures/UI/Privacy/accept_button.png", Button(320, 96, Hex(0x7EDB55), Hex(0x3E9E2A), Hex(0x245E18)));
    ok &= Write(root, "Pictures/UI/Privacy/panel.png", Panel(400, 300, Hex(0x101820, 0.88f), Hex(0xFFFFFF, 0.18f), Color::Clear()));
    ok &= Write(root, "Pictures/UI/Home/garage_backdrop.png", GarageBackdrop());
    ok &= Write(root, "Pictures/UI/Menu/panel.png", Panel(256, 256, Hex(0x1A2330, 0.92f), Hex(0x3A4656), Hex(0xF29A1E)));
    ok &= Write(root, "Pictures/UI/Menu/button.png", Button(256, 80, Hex(0xFFB443), Hex(0xE07E10), Hex(0x8A4A06)));
    ok &= Write(root, "Pictures/UI/Menu/button_secondary.png", Button(256, 80, Hex(0x5E7088), Hex(0x3C4A5E), Hex(0x202A36)));
    ok &= Write(root, "Pictures/UI/Menu/top_bar.png", TopBar());
    ok &= Write(root, "Pictures/UI/Map/indicator.png", MapIndicatorSprite());
    for (const auto& [relative, picture] : contentgen::GaugePictures()) ok &= Write(root, relative, picture);
    for (const auto& [relative, picture] : contentgen::TaskPictures()) ok &= Write(root, relative, picture);
    for (const auto& [relative, picture] : contentgen::VehicleCardPictures()) ok &= Write(root, relative, picture);

    ok &= WriteEffectsContent(root);
    ok &= contentgen::WriteDecalContent(root);
    ok &= Write(root, "Pictures/Vehicles/dirt_noise.png", DirtNoise());
    ok &= Write(root, "Pictures/Vehicles/dirt_normal.png", DirtNormal());
    ok &= contentgen::WriteVehicleModels(root);
    ok &= contentgen::WriteTrailerModels(root);
    ok &= contentgen::WriteTaskModels(root);
    ok &= contentgen::WriteTestArea(root);
    ok &= contentgen::WriteSuspensionModels(root);
    ok &= contentgen::WriteTrackModels(root);
    ok &= contentgen::WriteWheelModels(root);
    ok &= contentgen::WriteFindsContent(root);

    auto music = MenuLoop();
    const std::string wav = root + "/Audio/Music/menu_loop.wav";
    eng::Paths::EnsureDirectory(root + "/Audio/Music");
    // The null check comes first, so ToWav is called only on a clip that was made. The clip turns
    // itself into WAV bytes, which is why this does not go through WriteSound and its float
    // samples.
    if (!music || !eng::Paths::WriteFileAtomic(wav, music->ToWav())) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", wav.c_str());
        ok = false;
    } else {
        std::printf("Audio/Music/menu_loop.wav\n");
    }
    return ok ? 0 : 1;
}
