/*
 * Works out the ground past the map's edge from how far a point lies beyond it. Of derives the
 * plain's height and colour from the map; HeightAt then blends the mirrored map's height into
 * plainHeight plus Roll, weighted by Fade.
 */
#include "world/ground/MapSurround.h"

#include <algorithm>
#include <cmath>

namespace offroad {

namespace {
// With size 100, -30 gives 30, 130 gives 70 and 250 gives 0.
float Mirror(float v, float size) {
    // Within a map's side past either edge, reflected back; farther out, held at the edge.
    return std::clamp(size - std::fabs(size - std::fabs(v)), 0.0f, size);
}
float Smooth(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

MapSurround MapSurround::Of(const std::vector<float>& heights, int side, float heightScale, float size, const eng::Image* base) {
    MapSurround s;
    s.size = size;
    if (side > 1 && heights.size() == static_cast<size_t>(side) * side) {
        std::vector<float> edge;
        edge.reserve(static_cast<size_t>(side) * 4);
        for (int i = 0; i < side; ++i) {
            edge.push_back(heights[static_cast<size_t>(i)]);
            edge.push_back(heights[static_cast<size_t>(side - 1) * side + i]);
            edge.push_back(heights[static_cast<size_t>(i) * side]);
            edge.push_back(heights[static_cast<size_t>(i) * side + side - 1]);
        }
        // Only the value a quarter of the way up needs its sorted place, so a full sort is not
        // needed. Unlike the minimum, it is not dragged down by one deep hole. Corners count
        // twice.
        std::nth_element(edge.begin(), edge.begin() + edge.size() / 4, edge.end());
        s.plainHeight = edge[edge.size() / 4] * heightScale;
    }
    if (base && base->width() > 0 && base->height() > 0) {
        double r = 0, g = 0, b = 0;
        long count = 0;
        // Samples a large picture sparsely: one 1024 pixels wide is read at every 8th pixel. The
        // step is at least 1, so the loops advance on small pictures.
        const int stepX = std::max(1, base->width() / 128), stepY = std::max(1, base->height() / 128);
        for (int y = 0; y < base->height(); y += stepY)
            for (int x = 0; x < base->width(); x += stepX) {
                const eng::ColorBytes c = base->GetPixel(x, y);
                r += c.r, g += c.g, b += c.b, ++count;
            }
        s.plainColor = eng::Color(static_cast<float>(r / count / 255.0), static_cast<float>(g / count / 255.0),
                                  static_cast<float>(b / count / 255.0), 1.0f);
    }
    return s;
}

float MapSurround::Beyond(float x, float z) const {
    // Off a corner both distances count: 30 m and 40 m past give 50 m, so the fade rounds the
    // corners.
    const float dx = std::max({0.0f, -x, x - size}), dz = std::max({0.0f, -z, z - size});
    return std::hypot(dx, dz);
}

eng::Vector2 MapSurround::Mirrored(float x, float z) const { return eng::Vector2(Mirror(x, size), Mirror(z, size)); }

float MapSurround::Fade(float x, float z) const { return Smooth(0.0f, fallMetres, Beyond(x, z)); }

float MapSurround::Roll(float x, float z) {
    // The two waves sum to at most 1.5 either way, which keeps the result within 13.5 m of zero.
    return rollMetres * (std::sin(x / 173.0f) * std::sin(z / 211.0f) + 0.5f * std::sin(x / 67.0f + 1.3f) * std::sin(z / 83.0f + 0.7f));
}

float MapSurround::HeightAt(float x, float z, const std::function<float(float, float)>& mapHeight) const {
    const float t = Fade(x, z);
    // Past the edge the point is mirrored first, so mapHeight is asked for a point on the map.
    const eng::Vector2 q = t > 0.0f ? Mirrored(x, z) : eng::Vector2(x, z);
    const float own = mapHeight(q.x, q.y);
    return t > 0.0f ? own + (plainHeight + Roll(x, z) - own) * t : own;
}

// These formulas repeat Mirror, Fade and Roll, wavelengths and phases included. A change on one
// side must be made on the other, or the tiles and the far ground no longer meet.
const char* const SurroundGlsl = R"(
uniform float uSurroundFall;
uniform float uSurroundRoll;
uniform float uPlainHeight;
vec2 SurroundMirror(vec2 uv) { return clamp(1.0 - abs(1.0 - abs(uv)), 0.0, 1.0); }
float SurroundFade(vec2 uv) {
    vec2 beyond = max(max(-uv, uv - 1.0), 0.0) * uTerrainSize;
    return smoothstep(0.0, uSurroundFall, length(beyond));
}
float SurroundPlain(vec2 p) {
    return uPlainHeight + uSurroundRoll * (sin(p.x / 173.0) * sin(p.y / 211.0) + 0.5 * sin(p.x / 67.0 + 1.3) * sin(p.y / 83.0 + 0.7));
}
)";

}  // namespace offroad
