/*
 * Shapes are described as functions giving a signed distance in pixels, negative inside, and
 * combined with min and max. Draw turns one such function into a tintable picture. The table from
 * Categories ties an item's name to the shape at the same index, and both the pictures and the
 * JSON catalogue are built from that table, so their paths agree. WriteDecalContent writes the
 * decal pictures first, then the two colour editor pictures, then the catalogue, and carries on
 * after a failed write.
 */
#include "tools/contentgen/DecalContent.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/core/Paths.h"
#include "platform/ui/ColorPicker.h"
#include "tools/contentgen/PictureCanvas.h"

namespace contentgen {

namespace {

// The shapes below use literal pixel positions around a centre of 64, so a new size here would not
// scale them.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

using Sdf = std::function<float(float, float)>;

float Box(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
    const float dx = std::fabs(x - cx) - hw + r, dy = std::fabs(y - cy) - hh + r;
    // The hypot term is the distance outside the core, and the min term gives the negative depth
    // inside it; one of them is zero at a given point.
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Union(float a, float b) { return std::min(a, b); }
// Negating b swaps its inside and outside, so the max keeps the part of a that lies outside b.
float Cut(float a, float b) { return std::max(a, -b); }

// A filled polygon's signed distance (negative inside), points in pixels.
float Polygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
    // With no points the loop does not run and the large start value makes the whole plane
    // outside.
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is included and the first point
    // need not be repeated.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        const float ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
        // The nearest place on the edge, as a fraction from point i to point j. Neighbouring
        // points must differ, or this divides zero by zero.
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
        // Even-odd test: each crossing to the right of the point flips the state, so winding order
        // does not matter. The uneven comparison counts a shared corner once and skips level
        // edges, which keeps ey from being zero in the division.
        if (((yi > y) != (yj > y)) && (x < ex * (y - yi) / ey + xi)) inside = !inside;
    }
    return inside ? -d : d;
}

// White inside a dark edge of three pixels: the tint colours the white, the edge stays dark.
eng::Image Draw(const Sdf& shape) {
    Canvas c(kSize, kSize);
    // Subtracting 3 moves the outline out by three pixels. The dark shape must go first, since the
    // white one is painted over its middle.
    c.Shape([&](float x, float y) { return shape(x, y) - 3.0f; }, Hex(0x15181C));
    c.Shape(shape, Color::White());
    return c.ToImage();
}

// Seven-segment digits, rounded.
Sdf Digit(int d) {
    // One bit per segment, tested below. Digit 7 is 0x07: the top bar and the two right-hand ones.
    // d must be 0 to 9.
    static const int segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const int mask = segments[d];
    return [mask](float x, float y) {
        const float cx = 64, top = 18, mid = 64, bottom = 110, hw = 26, t = 8;
        float s = 1e9f;
        if (mask & 0x01) s = Union(s, Box(x, y, cx, top, hw, t, t));
        if (mask & 0x02) s = Union(s, Box(x, y, cx + hw, (top + mid) / 2, t, (mid - top) / 2, t));
        if (mask & 0x04) s = Union(s, Box(x, y, cx + hw, (mid + bottom) / 2, t, (bottom - mid) / 2, t));
        if (mask & 0x08) s = Union(s, Box(x, y, cx, bottom, hw, t, t));
        if (mask & 0x10) s = Union(s, Box(x, y, cx - hw, (mid + bottom) / 2, t, (bottom - mid) / 2, t));
        if (mask & 0x20) s = Union(s, Box(x, y, cx - hw, (top + mid) / 2, t, (mid - top) / 2, t));
        if (mask & 0x40) s = Union(s, Box(x, y, cx, mid, hw, t, t));
        return s;
    };
}

// Flame tongues rising from the bottom edge; each variant has its own count and sway.
Sdf Flame(int v) {
    // Variant 5 gets 4 tongues and a sway of 12 pixels. The pair of remainders repeats after
    // twelve variants, so the eight in use all differ.
    const int tongues = 3 + v % 4;
    const float sway = 6.0f + 3.0f * (v % 3);
    return [=](float x, float y) {
        const float h = 118 - y;  // height above the base
        if (h < 0) return -h;
        const float phase = x / kSize * tongues;
        const float local = phase - std::floor(phase) - 0.5f;  // -0.5..0.5 across one tongue
        const float idx = std::floor(phase);
        const float reach = 60.0f + 40.0f * std::fabs(std::sin(idx * 1.7f + v));
        // Half the tongue's width, in tongue units: 0.5 at the base, where neighbours meet, and
        // zero at reach. Higher up it is negative, which puts the point outside.
        const float width = (1.0f - h / reach) * 0.5f;
        const float bend = std::sin(h / 18.0f + v) * sway / kSize * tongues;
        // Back from tongue units to pixels. The distance is measured sideways only, so the dark
        // edge is thinner on slanted sides.
        return (std::fabs(local + bend) - width) * kSize / tongues;
    };
}

Sdf Stripes(int v) {
    switch (v) {
        case 0: return [](float x, float y) { return Box(x, y, 64, 64, 62, 10); };
        case 1: return [](float x, float y) { return Union(Box(x, y, 64, 48, 62, 8), Box(x, y, 64, 80, 62, 8)); };
        case 2:
            return [](float x, float y) {
                return Union(Box(x, y, 64, 36, 62, 6), Union(Box(x, y, 64, 64, 62, 6), Box(x, y, 64, 92, 62, 6)));
            };
        case 3: return [](float x, float y) { return Union(Box(x, y, 64, 40, 62, 14), Box(x, y, 64, 88, 62, 4)); };
        case 4:
            return [](float x, float y) {
                // Distance across the diagonal. It goes down to about -90 on this canvas, so
                // adding 400 keeps fmod's argument positive; the bands are 14 wide and repeat
                // every 32. On the diagonal itself, 400 leaves 16, giving -7, the middle of a
                // band.
                const float d = (x - y) / std::sqrt(2.0f);
                const float band = std::fabs(std::fmod(d + 400.0f, 32.0f) - 16.0f) - 7.0f;
                return std::max(band, Box(x, y, 64, 64, 60, 60));
            };
        case 5:
            return [](float x, float y) {
                float s = 1e9f;
                for (int i = 0; i < 3; ++i) {
                    const float ox = 20.0f + i * 34.0f;
                    s = Union(s, Polygon(x, y, {{ox, 24}, {ox + 18, 24}, {ox + 44, 64}, {ox + 18, 104}, {ox, 104}, {ox + 26, 64}}));
                }
                return s;
            };
        case 6:
            return [](float x, float y) {
                const int cx = static_cast<int>(x / 16), cy = static_cast<int>(y / 16);
                const float inCell = Box(x, y, cx * 16 + 8.0f, cy * 16 + 8.0f, 8, 8);
                const float strip = Box(x, y, 64, 64, 62, 24);
                // Odd cells inside the strip return 1: outside the white shape, yet within the
                // three pixels Draw adds, so they come out dark, not transparent.
                return (cx + cy) % 2 ? std::max(strip, 1.0f) : std::max(inCell, strip);
            };
        default: return [](float x, float y) { return Union(Box(x, y, 64, 56, 62, 2.5f), Box(x, y, 64, 72, 62, 2.5f)); };
    }
}

Sdf Logo(int v) {
    switch (v) {
        case 0:
            return [](float x, float y) {
                std::vector<std::pair<float, float>> p;
                for (int i = 0; i < 10; ++i) {
                    // Ten points 36 degrees apart, alternating between the outer and inner radius.
                    // Since y grows downwards, -90 degrees puts the first one at the top, at (64,
                    // 8).
                    const float a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 24.0f : 58.0f;
                    p.push_back({64 + r * std::cos(a), 66 + r * std::sin(a)});
                }
                return Polygon(x, y, p);
            };
        case 1: return [](float x, float y) { return Cut(Circle(x, y, 64, 64, 56), Circle(x, y, 64, 64, 36)); };
        case 2:
            return [](float x, float y) {
                return Union(Polygon(x, y, {{8, 110}, {50, 30}, {76, 78}, {90, 56}, {120, 110}}), Circle(x, y, 98, 28, 10));
            };
        case 3:
            return [](float x, float y) {
                const float a = std::atan2(y - 64, x - 64), r = std::hypot(x - 64, y - 64);
                // The cosine peaks eight times a turn, giving eight teeth. The radius jumps
                // between 56 and 44, so the distance runs along the radius and ignores the teeth's
                // sides.
                const float teeth = std::cos(a * 8) > 0.2f ? 56.0f : 44.0f;
                return Cut(r - teeth, Circle(x, y, 64, 64, 18));
            };
        case 4: return [](float x, float y) { return Polygon(x, y, {{74, 6}, {30, 72}, {60, 72}, {48, 122}, {98, 50}, {68, 50}}); };
        case 5:
            return [](float x, float y) {
                return Polygon(x, y, {{64, 8}, {114, 24}, {108, 76}, {64, 120}, {20, 76}, {14, 24}});
            };
        case 6: return [](float x, float y) { return Polygon(x, y, {{64, 6}, {118, 64}, {64, 122}, {10, 64}}); };
        default:
            return [](float x, float y) {
                const float ring = Cut(Circle(x, y, 64, 64, 50), Circle(x, y, 64, 64, 40));
                return Union(ring, Union(Box(x, y, 64, 64, 58, 4), Box(x, y, 64, 64, 4, 58)));
            };
    }
}

// A splat: a blob with droplets, from a fixed seed so it is the same on every run.
Sdf Splat(int v) {
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(v + 1);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low bits, which are the weakest in this kind of generator, and scales the
        // other 24 to [0, 1). The order of calls to next decides the picture, so an extra call
        // changes what follows it.
        return (seed >> 8) / 16777216.0f;
    };
    float lobes[7];
    for (float& l : lobes) l = next();
    struct Drop {
        float x, y, r;
    };
    std::vector<Drop> drops;
    for (int i = 0; i < 6; ++i) {
        const float a = next() * 2 * kPi, d = 40 + next() * 20;
        drops.push_back({64 + d * std::cos(a), 64 + d * std::sin(a), 3 + next() * 6});
    }
    // Copies lobes and drops, because the function outlives this call.
    return [=](float x, float y) {
        const float a = std::atan2(y - 64, x - 64);
        float r = 30;
        // Whole multiples of the angle make the outline meet itself where atan2 jumps from pi to
        // -pi. Each lobe value also serves as the phase of another wave.
        for (int k = 0; k < 7; ++k) r += 5.0f * lobes[k] * std::sin(a * (k + 2) + lobes[(k + 3) % 7] * 6);
        float s = std::hypot(x - 64, y - 64) - r;
        for (const Drop& d : drops) s = Union(s, Circle(x, y, d.x, d.y, d.r));
        return s;
    };
}

struct Category {
    const char* id;
    const char* name;
    const char* items[8];
    // Takes the item's index, 0 to 7, so items must stay in the order of the shapes it makes.
    std::function<Sdf(int)> make;
};

// Numbers leave out 6 and 9: indices 6 and 7 are moved up by one to draw 7 and 8.
std::vector<Category> Categories() {
    return {
        {"numbers", "Numbers", {"num_0", "num_1", "num_2", "num_3", "num_4", "num_5", "num_7", "num_8"},
         [](int i) { return Digit(i < 6 ? i : i + 1); }},
        {"flames", "Flames", {"flame_low", "flame_wide", "flame_tall", "flame_fan", "flame_lick", "flame_roar", "flame_blaze", "flame_wisp"},
         Flame},
        {"stripes", "Stripes", {"stripe_single", "stripe_double", "stripe_triple", "stripe_racing", "stripe_diagonal", "stripe_chevron",
                                "stripe_checker", "stripe_pin"},
         Stripes},
        {"logos", "Logos", {"logo_star", "logo_ring", "logo_peak", "logo_gear", "logo_bolt", "logo_shield", "logo_diamond", "logo_sight"},
         Logo},
        {"mud", "Mud", {"mud_1", "mud_2", "mud_3", "mud_4", "mud_5", "mud_6", "mud_7", "mud_8"}, Splat},
    };
}

}  // namespace

std::vector<DecalPicture> DecalPictures() {
    std::vector<DecalPicture> out;
    for (const Category& c : Categories())
        for (int i = 0; i < 8; ++i) out.push_back({c.id, c.items[i], Draw(c.make(i))});
    return out;
}

bool WriteDecalContent(const std::string& root) {
    bool ok = true;
    const std::vector<DecalPicture> pictures = DecalPictures();
    for (const DecalPicture& p : pictures) {
        std::string why;
        const std::string path = root + "/Pictures/Decals/" + p.category + "/" + p.name + ".png";
        eng::Paths::EnsureDirectory(root + "/Pictures/Decals/" + p.category);
        if (!eng::Png::WriteFile(path, p.image, &why)) {
            std::fprintf(stderr, "contentgen: %s: %s\n", path.c_str(), why.c_str());
            ok = false;
        }
    }
    // The colour picker's field (hue across, value up, as the picker reads it) and the marker on
    // the edited decal.
    {
        Image field(256, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) {
                // Sampled at pixel centres, so value runs from about 0.996 in the top row to 0.004
                // in the bottom one.
                const float h = (x + 0.5f) / 256.0f, v = 1.0f - (y + 0.5f) / 128.0f;
                const eng::ui::ColorPicker picker;
                field.SetPixel(x, y, eng::ColorBytes::FromColor(picker.ColorAt(h, v)));
            }
        eng::Paths::EnsureDirectory(root + "/Pictures/UI/Decals");
        // The write is on the right of &=, so it runs even when ok is already false.
        ok &= eng::Png::WriteFile(root + "/Pictures/UI/Decals/color_field.png", field);
        Canvas marker(64, 64);
        // Taking fabs of a circle's distance makes a ring. This one is 7 pixels wide and the white
        // one above it 4, leaving a dark rim of 1.5 on both sides.
        marker.Shape([](float x, float y) { return std::fabs(Circle(x, y, 32, 32, 24)) - 3.5f; }, Hex(0x15181C, 0.8f));
        marker.Shape([](float x, float y) { return std::fabs(Circle(x, y, 32, 32, 24)) - 2.0f; }, Color::White());
        marker.Shape([](float x, float y) { return Circle(x, y, 32, 32, 3.5f); }, Hex(0xF29A1E));
        ok &= eng::Png::WriteFile(root + "/Pictures/UI/Decals/center_marker.png", marker.ToImage());
    }
    // The catalogue: each category's button shows its first item.
    std::string json = "{\n \"name\": \"DecalsList\",\n \"components\": [\n  {\n   \"type\": \"DecalsList\",\n   \"fields\": {\n"
                       "    \"decalsCategories\": [\n";
    const std::vector<Category> categories = Categories();
    for (size_t c = 0; c < categories.size(); ++c) {
        const Category& cat = categories[c];
        // Text is joined in without escaping, so ids and names must hold no quotes or backslashes.
        json += "     {\n      \"category_id\": \"" + std::string(cat.id) + "\",\n      \"categoryName\": \"" + cat.name +
                "\",\n      \"texture\": \"Pictures/Decals/" + cat.id + "/" + cat.items[0] + ".png\",\n      \"decalItems\": [\n";
        for (int i = 0; i < 8; ++i)
            json += std::string("       {\n        \"name_id\": \"") + cat.items[i] + "\",\n        \"texture\": \"Pictures/Decals/" +
                    cat.id + "/" + cat.items[i] + ".png\"\n       }" + (i < 7 ? ",\n" : "\n");
        // JSON allows no comma after the last element, hence the test here and the one on i above.
        json += std::string("      ]\n     }") + (c + 1 < categories.size() ? ",\n" : "\n");
    }
    json += "    ]\n   }\n  }\n ]\n}\n";
    eng::Paths::EnsureDirectory(root + "/Templates/Catalogue");
    if (!eng::Paths::WriteFileAtomic(root + "/Templates/Catalogue/DecalsList.json", json)) {
        std::fprintf(stderr, "contentgen: cannot write the decal catalogue\n");
        ok = false;
    }
    return ok;
}

}  // namespace contentgen
