/*
 * Turns a finished MapTerrain into colours in stages, each fed by the one before. GroundTexel
 * paints single texels from seeded noise and GroundTextureArray stacks them into one image;
 * SplatMap separately turns slope, height and the distances to roads and water into layer weights.
 * BaseMap needs both images, as it weighs the average colour of each texture by the splat, and
 * MapPicture then shades that base map and draws water and roads over it. The stages share no
 * state beyond their arguments, but they must agree on the layer order and on how the layers are
 * stacked.
 */
#include "tools/contentgen/MapSurface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/contentgen/MapNoise.h"

namespace contentgen {

namespace {

using eng::Color;
using eng::ColorBytes;
using eng::Image;

constexpr int kN = kGroundTextureSize;

Color Rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
Color Mix(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), 1.0f};
}
Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, 1.0f}; }

// Distance to the nearest and second nearest of jittered points, one per cell of a periodic grid.
void Cells(float x, float y, int cells, uint32_t seed, float& d1, float& d2, uint32_t& id) {
    // From here on distances are in cells, not texture units. The 9.0 start value exceeds any
    // distance within the 3 × 3 block searched below, so the first point always replaces it.
    const float fx = x * cells, fy = y * cells;
    const int cx = static_cast<int>(std::floor(fx)), cy = static_cast<int>(std::floor(fy));
    d1 = d2 = 9.0f;
    id = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // Only the hash input wraps; the point keeps its unwrapped place, so distances stay
            // right across the seam. The second % is needed because C++ gives -1 % 24 = -1: cell
            // -1 becomes (-1 + 24) % 24 = 23.
            const int gx = ((cx + i) % cells + cells) % cells, gy = ((cy + j) % cells + cells) % cells;
            const float px = static_cast<float>(cx + i) + Hash01(gx, gy, seed), py = static_cast<float>(cy + j) + Hash01(gx, gy, seed + 1);
            const float d = std::hypot(fx - px, fy - py);
            // The old nearest moves to second place before it is overwritten, so the order of
            // these assignments matters.
            if (d < d1) d2 = d1, d1 = d, id = Hash(gx, gy, seed + 2);
            else if (d < d2) d2 = d;
        }
}

Color GroundTexel(int layer, int px, int py) {
    const float u = (static_cast<float>(px) + 0.5f) / kN, v = (static_cast<float>(py) + 0.5f) / kN;
    const uint32_t seed = 1000u + static_cast<uint32_t>(layer) * 31u;
    // The second number of each Noise equals the factor on u and v below, so one tile spans that
    // many noise units; change them as a pair.
    const Noise broad(seed, 4), fine(seed + 5, 16);
    const float b = broad.Fbm(u * 4, v * 4, 4), f = fine.Fbm(u * 16, v * 16, 3);
    const float grain = Hash01(px, py, seed) - 0.5f;
    switch (layer) {
        case Grass: {
            Color c = Mix(Rgb(0.22f, 0.34f, 0.12f), Rgb(0.36f, 0.45f, 0.18f), 0.5f + 0.6f * b);
            // Blades: short vertical streaks, lighter at their tips.
            const float blade = Hash01(px, py / 6, seed + 9);
            // The highest streak values are blended in from 0 at 0.82 up to (1 - 0.82) × 4 = 0.72,
            // so there is no hard edge in brightness between streaks.
            if (blade > 0.82f) c = Mix(c, Rgb(0.46f, 0.56f, 0.24f), (blade - 0.82f) * 4.0f);
            if (blade < 0.10f) c = Scale(c, 0.75f);
            return Scale(c, 1.0f + 0.25f * f + 0.10f * grain);
        }
        case Dirt: {
            Color c = Mix(Rgb(0.33f, 0.25f, 0.17f), Rgb(0.47f, 0.37f, 0.26f), 0.5f + 0.6f * b);
            float d1, d2;
            uint32_t id;
            Cells(u, v, 24, seed, d1, d2, id);
            // About one cell in eight holds a pebble. It is strongest at the cell's point and
            // fades to nothing at 0.18 of a cell, roughly 2 texels with 24 cells over 256.
            if (d1 < 0.18f && (id & 7) == 0) c = Mix(c, Rgb(0.55f, 0.52f, 0.47f), 1.0f - d1 / 0.18f);
            return Scale(c, 1.0f + 0.2f * f + 0.12f * grain);
        }
        case Rock: {
            const Noise ridge(seed + 2, 8);
            const float crack = ridge.Ridged(u * 8, v * 8, 4);
            Color c = Mix(Rgb(0.36f, 0.35f, 0.33f), Rgb(0.58f, 0.56f, 0.52f), 0.5f + 0.5f * b);
            // Six whole sine cycles over v let the strata meet at the tile's edge; b only bends
            // them. A fractional count would show a seam.
            c = Mix(c, Rgb(0.50f, 0.45f, 0.38f), 0.3f * (0.5f + 0.5f * std::sin(v * 6.2831853f * 6 + 3.0f * b)));
            // The sixth power keeps the darkening to the sharp crests of the noise: a crack of 1
            // scales the colour by 0.45, one of 0.5 by about 0.99.
            c = Scale(c, 1.0f - 0.55f * std::pow(crack, 6.0f));
            return Scale(c, 1.0f + 0.15f * f + 0.08f * grain);
        }
        case Mud: {
            Color c = Mix(Rgb(0.17f, 0.12f, 0.08f), Rgb(0.30f, 0.22f, 0.14f), 0.5f + 0.7f * b);
            // Wet hollows hold darker, smoother mud.
            const float wet = Smoothstep(0.15f, 0.45f, b);
            c = Mix(c, Rgb(0.13f, 0.10f, 0.07f), wet * 0.8f);
            return Scale(c, 1.0f + (1.0f - wet) * (0.2f * f + 0.08f * grain));
        }
        case Sand: {
            Color c = Mix(Rgb(0.64f, 0.56f, 0.40f), Rgb(0.78f, 0.70f, 0.54f), 0.5f + 0.5f * b);
            const float ripple = std::sin((u * 20.0f + 0.8f * b) * 6.2831853f);
            return Scale(c, 1.0f + 0.06f * ripple + 0.12f * grain + 0.08f * f);
        }
        default: {  // gravel: packed stones with dark gaps
            float d1, d2;
            uint32_t id;
            Cells(u, v, 32, seed, d1, d2, id);
            const float tone = static_cast<float>(id & 255) / 255.0f;
            Color c = Mix(Rgb(0.44f, 0.42f, 0.39f), Rgb(0.60f, 0.57f, 0.52f), tone);
            // Halfway between two stones d2 - d1 falls to 0, which marks the gap; there the colour
            // drops to 0.72 and it is back to full by a difference of 0.16.
            c = Scale(c, 0.72f + 0.28f * Smoothstep(0.02f, 0.16f, d2 - d1));
            return Scale(c, 1.0f + 0.1f * f + 0.06f * grain);
        }
    }
}

// Mean colour of each layer, in 0 to 1, found by reading the kN-high bands that GroundTextureArray
// stacks in layer order.
std::array<Color, GroundLayerCount> LayerAverages(const Image& textures) {
    std::array<Color, GroundLayerCount> avg{};
    for (int l = 0; l < GroundLayerCount; ++l) {
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x) {
                const ColorBytes c = textures.GetPixel(x, l * kN + y);
                r += c.r, g += c.g, b += c.b;
            }
        const double k = 1.0 / (255.0 * kN * kN);
        avg[l] = {static_cast<float>(r * k), static_cast<float>(g * k), static_cast<float>(b * k), 1.0f};
    }
    return avg;
}

}  // namespace

Image GroundTextureArray() {
    Image img(kN, kN * GroundLayerCount);
    for (int l = 0; l < GroundLayerCount; ++l)
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x) img.SetPixel(x, l * kN + y, ColorBytes::FromColor(GroundTexel(l, x, y)));
    return img;
}

Image SplatMap(const MapTerrain& t, int side) {
    Image img(side, side * 2);
    const float step = t.size / static_cast<float>(side);
    const Noise patches(t.seed + 31);
    // A map without water gets a level so low that the height test for river sand fails
    // everywhere. Only the first water body counts here.
    const float waterTop = t.water.empty() ? -1e9f : t.water.front().level;
    for (int pz = 0; pz < side; ++pz)
        for (int px = 0; px < side; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) * step, z = (static_cast<float>(pz) + 0.5f) * step;
            const float slope = t.SlopeAt(x, z), h = t.HeightAt(x, z);
            const float road = t.RoadDistanceAt(x, z), water = t.WaterDistanceAt(x, z);
            // Both fields come from one noise at different scales; n2 is also used to shift the
            // thresholds below, so that the borders between layers wander instead of following
            // exact distances.
            const float n1 = patches.Fbm(x / 60.0f, z / 60.0f, 4), n2 = patches.Fbm(x / 25.0f + 9.0f, z / 25.0f, 3);
            float w[GroundLayerCount] = {};
            w[Rock] = Smoothstep(27.0f, 36.0f, slope + 4.0f * n2);
            // Before the n2 shift, gravel is full up to 2.5 m from the road's line and gone at 4.5
            // m, so it is at half strength at the 3.5 m half width that CarveRoad grades.
            w[Gravel] = 1.0f - Smoothstep(2.5f, 4.5f, road + 1.5f * n2);
            // Dirt sums three sources: the road's shoulder where gravel fades, noise patches, and
            // slopes just below the angle where rock takes over.
            w[Dirt] = (1.0f - Smoothstep(4.0f, 8.5f, road + 2.0f * n2)) * (1.0f - w[Gravel]) +
                      Smoothstep(0.25f, 0.6f, n1) * 0.7f + Smoothstep(18.0f, 27.0f, slope) * 0.5f;
            float mud = 0;
            // The strongest patch wins rather than the sum, so overlapping patches do not pile up
            // weight. With n2 at 0 a patch is at half strength at 0.85 of its radius.
            for (const MudPatch& m : t.mud) {
                const float d = std::hypot(x - m.x, z - m.z) / m.radius;
                mud = std::max(mud, 1.0f - Smoothstep(0.6f + 0.25f * n2, 1.1f + 0.25f * n2, d));
            }
            w[Mud] = mud * 1.5f;
            if (t.kind == MapKind::ForestValley) {
                // Being near the river is not enough: ground 3 m or more above the water stays
                // free of sand, which keeps it off high banks.
                w[Sand] = (1.0f - Smoothstep(2.0f, 10.0f, water + 4.0f * n2)) * (h < waterTop + 3.0f ? 1.5f : 0.0f);
            } else {
                // The quarry's benches are worked stone and spoil.
                w[Gravel] += Smoothstep(12.0f, 20.0f, slope) * 0.3f * (h < 140.0f ? 1.0f : 0.0f);
                w[Sand] = (1.0f - Smoothstep(1.0f, 8.0f, water)) * 1.5f + Smoothstep(0.45f, 0.75f, n2) * 0.3f;
                // The height limit confines this extra mud to low ground such as the flats, which
                // are shaped around 52 m.
                w[Mud] += (h < 56.0f ? 0.35f : 0.0f) * Smoothstep(0.0f, 0.4f, n1);
            }
            // Grass takes what the other layers leave, so it must be worked out after them.
            w[Grass] = std::max(0.0f, 1.0f - w[Rock] - w[Gravel] - w[Dirt] - w[Mud] - w[Sand]) + 0.05f;
            // Steep ground and roads carry no grass.
            w[Grass] *= (1.0f - w[Rock]) * (1.0f - w[Gravel]);
            float sum = 0;
            // Quarry gravel can pass 1, which turns the grass factor above negative; the clamp
            // removes that before summing. The sum stays above zero, since grass vanishes only
            // where rock or gravel is at least 1.
            for (float& v : w) sum += v = std::max(v, 0.0f);
            int bytes[GroundLayerCount], total = 0, top = 0;
            for (int l = 0; l < GroundLayerCount; ++l) {
                bytes[l] = static_cast<int>(std::floor(w[l] / sum * 255.0f));
                total += bytes[l];
                if (w[l] > w[top]) top = l;
            }
            // Rounding down leaves the bytes short of 255, and the heaviest layer takes the rest.
            // Weights of 0.5, 0.25 and 0.25 give 127, 63 and 63, or 253, so the first becomes 129.
            bytes[top] += 255 - total;
            auto b = [&](int l) { return static_cast<uint8_t>(bytes[l]); };
            // BaseMap unpacks these channels in the same order, so a change to the packing has to
            // be made in both.
            img.SetPixel(px, pz, {b(Grass), b(Dirt), b(Rock), b(Mud)});
            img.SetPixel(px, side + pz, {b(Sand), b(Gravel), 0, 0});
        }
    return img;
}

Image BaseMap(const MapTerrain&, const Image& splat, const Image& textures) {
    const auto avg = LayerAverages(textures);
    const int side = splat.width();
    Image img(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const ColorBytes a = splat.GetPixel(x, y), b = splat.GetPixel(x, side + y);
            const float w[GroundLayerCount] = {a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, a.a / 255.0f, b.r / 255.0f, b.g / 255.0f};
            Color c{0, 0, 0, 1};
            // The weights of a pixel add up to 1 here, so the sum is already an average and needs
            // no division.
            for (int l = 0; l < GroundLayerCount; ++l) c = {c.r + avg[l].r * w[l], c.g + avg[l].g * w[l], c.b + avg[l].b * w[l], 1.0f};
            img.SetPixel(x, y, ColorBytes::FromColor(c));
        }
    return img;
}

Image MapPicture(const MapTerrain& t, const Image& baseMap, int side) {
    Image img(side, side);
    const float step = t.size / static_cast<float>(side);
    const eng::Vector3 sun = glm::normalize(eng::Vector3(-1.0f, 1.6f, 1.0f));
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) * step;
            // Picture rows run from north to south while base map rows run from z = 0 upwards, so
            // z is flipped here and bz is taken from z, not from py.
            const float z = t.size - (static_cast<float>(py) + 0.5f) * step;  // north at the top
            const float dx = (t.HeightAt(x + step, z) - t.HeightAt(x - step, z)) / (2 * step);
            const float dz = (t.HeightAt(x, z + step) - t.HeightAt(x, z - step)) / (2 * step);
            const eng::Vector3 n = glm::normalize(eng::Vector3(-dx, 1.0f, -dz));
            // Flat ground gets 0.55 + 0.6 × 0.75, about 1, and so keeps its base colour; slopes
            // facing the sun reach 1.15 and those turned away drop to 0.55.
            const float light = 0.55f + 0.6f * std::max(0.0f, glm::dot(n, sun));
            const int bx = std::clamp(static_cast<int>(x / t.size * baseMap.width()), 0, baseMap.width() - 1);
            const int bz = std::clamp(static_cast<int>(z / t.size * baseMap.height()), 0, baseMap.height() - 1);
            Color c = Scale(baseMap.GetPixel(bx, bz).ToColor(), light);
            const float h = t.HeightAt(x, z);
            // The box alone does not outline the water, as the valley's covers the whole map; the
            // height test finds the shore. A 0.15 share of the ground colour shows through.
            for (const WaterBody& w : t.water)
                if (x >= w.minX && x <= w.maxX && z >= w.minZ && z <= w.maxZ && h < w.level)
                    c = Mix(Rgb(0.16f, 0.32f, 0.42f), c, 0.15f);
            // Drawn after the water so that the road stays visible where it crosses the ford.
            if (t.RoadDistanceAt(x, z) < 4.0f) c = Mix(c, Rgb(0.85f, 0.78f, 0.62f), 0.7f);
            img.SetPixel(px, py, ColorBytes::FromColor(c));
        }
    return img;
}

}  // namespace contentgen
