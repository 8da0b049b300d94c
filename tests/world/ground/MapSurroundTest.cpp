// The land beyond a map's edge: it starts where the map ends, at every edge and corner, mirrors the
// map near it rather than drawing the edge out, and settles into a rolling plain a little below most
// of the edge, in the map's mean colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/ground/MapSurround.h"

using namespace offroad;

namespace {

constexpr float kSize = 1000.0f;

// Hills that differ everywhere, so a point read in the wrong place shows.
float Hills(float x, float z) { return 60.0f + 25.0f * std::sin(x / 37.0f) + 18.0f * std::cos(z / 23.0f) + 0.01f * x; }

MapSurround Surround() {
    MapSurround s;
    s.size = kSize;
    s.plainHeight = 40.0f;
    return s;
}

TEST(MapSurroundTest, InsideTheMapItIsTheMapsOwnGround) {
    const MapSurround s = Surround();
    for (const auto& p : {eng::Vector2(0, 0), eng::Vector2(500, 250), eng::Vector2(kSize, kSize), eng::Vector2(3, 997)}) {
        EXPECT_EQ(s.Beyond(p.x, p.y), 0.0f);
        EXPECT_EQ(s.HeightAt(p.x, p.y, Hills), Hills(p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST(MapSurroundTest, ItStartsWhereTheMapEndsAtEveryEdgeAndCorner) {
    const MapSurround s = Surround();
    struct Case {
        const char* what;
        eng::Vector2 edge, out;  // a point of the edge and the way out of the map there
    };
    for (const Case& c : {Case{"west", {0, 420}, {-1, 0}}, Case{"east", {kSize, 130}, {1, 0}}, Case{"south", {610, 0}, {0, -1}},
                          Case{"north", {77, kSize}, {0, 1}}, Case{"south-west corner", {0, 0}, {-0.7071f, -0.7071f}},
                          Case{"north-east corner", {kSize, kSize}, {0.7071f, 0.7071f}}}) {
        SCOPED_TRACE(c.what);
        const float at = Hills(c.edge.x, c.edge.y);
        for (float step : {0.25f, 1.0f}) {
            const eng::Vector2 p = c.edge + c.out * step;
            EXPECT_NEAR(s.HeightAt(p.x, p.y, Hills), at, 1.5f * step + 0.05f) << step;
        }
        // Near the edge it mirrors the map, not the edge's height drawn out.
        const eng::Vector2 p = c.edge + c.out * 30.0f, mirror = c.edge - c.out * 30.0f;
        const float t = s.Fade(p.x, p.y);
        EXPECT_GT(t, 0.0f);
        EXPECT_LT(t, 0.05f);
        EXPECT_NEAR(s.HeightAt(p.x, p.y, Hills), Hills(mirror.x, mirror.y) + (s.plainHeight + MapSurround::Roll(p.x, p.y) -
                                                                                Hills(mirror.x, mirror.y)) * t,
                    1e-3f);
    }
}

TEST(MapSurroundTest, FarOutItIsTheRollingPlainAllRound) {
    const MapSurround s = Surround();
    std::vector<float> heights;
    for (float a = 0; a < 6.2831853f; a += 0.05f) {
        const float x = kSize / 2 + std::cos(a) * (kSize / 2 + MapSurround::fallMetres + 700.0f);
        const float z = kSize / 2 + std::sin(a) * (kSize / 2 + MapSurround::fallMetres + 700.0f);
        ASSERT_GE(s.Beyond(x, z), MapSurround::fallMetres);
        const float h = s.HeightAt(x, z, Hills);
        EXPECT_LE(std::fabs(h - s.plainHeight), MapSurround::rollMetres * 1.5f + 1e-3f);
        heights.push_back(h);
    }
    // It rolls: not one flat sheet.
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GT(*high - *low, MapSurround::rollMetres);
}

TEST(MapSurroundTest, ThePlainLiesAtTheEdgesLowestQuarterInTheBaseMapsMeanColour) {
    constexpr int side = 101;
    // Heights rising eastwards: the west edge all at 0.1, the east at 0.5, north and south between.
    std::vector<float> h(static_cast<size_t>(side) * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) h[static_cast<size_t>(z) * side + x] = 0.1f + 0.4f * x / (side - 1.0f);
    eng::Image base(64, 64, {200, 100, 0, 255});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) base.SetPixel(x, y, {0, 100, 200, 255});
    const MapSurround s = MapSurround::Of(h, side, 500.0f, kSize, &base);
    EXPECT_EQ(s.size, kSize);
    // Of the four edges' samples a quarter are the west edge's 50 m and the lowest of north and south.
    EXPECT_GT(s.plainHeight, 49.9f);
    EXPECT_LT(s.plainHeight, 60.0f);
    EXPECT_NEAR(s.plainColor.r, 100.0f / 255.0f, 0.01f);
    EXPECT_NEAR(s.plainColor.g, 100.0f / 255.0f, 0.01f);
    EXPECT_NEAR(s.plainColor.b, 100.0f / 255.0f, 0.01f);

    // Without heights or a picture: the plain at 0 in the default colour.
    const MapSurround none = MapSurround::Of({}, 0, 500.0f, kSize, nullptr);
    EXPECT_EQ(none.plainHeight, 0.0f);
    EXPECT_EQ(none.plainColor, MapSurround{}.plainColor);
}

}  // namespace
