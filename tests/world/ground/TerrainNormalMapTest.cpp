// The ground's normals a map's roads share: patched around the changed samples, made again for a
// new size, and let go once nothing holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/ground/TerrainNormalMap.h"

using namespace offroad;

namespace {

constexpr float kHeight = 512.0f;

std::vector<float> Bumps(int side) {
    std::vector<float> v(static_cast<size_t>(side) * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            v[static_cast<size_t>(z) * side + x] = (20.0f + 6.0f * std::sin(x * 0.13f) + 4.0f * std::cos(z * 0.09f)) / kHeight;
    return v;
}

std::vector<uint8_t> NormalsOf(const std::vector<float>& heights, int side, float cell) {
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    TerrainNormals(heights, side, cell, kHeight, rgba.data());
    return rgba;
}

std::vector<uint8_t> PixelsOf(const eng::Texture& texture) {
    const uint8_t* p = texture.image.data();
    return std::vector<uint8_t>(p, p + static_cast<size_t>(texture.width()) * texture.height() * 4);
}

TEST(TerrainNormalMap, PatchesOnlyAroundTheChangedSamplesAndRemakesOnANewSize) {
    const int side = 33;
    std::vector<float> heights = Bumps(side);
    TerrainNormalMap normals;
    EXPECT_EQ(normals.Update({}, 0, 1.0f, kHeight, SampleRect{}), nullptr);
    EXPECT_EQ(normals.Update(std::vector<float>(5), side, 1.0f, kHeight, SampleRect{}), nullptr);
    EXPECT_EQ(normals.Builds(), 0);

    auto held = normals.Update(heights, side, 1.0f, kHeight, SampleRect{});
    ASSERT_TRUE(held);
    EXPECT_EQ(PixelsOf(*held), NormalsOf(heights, side, 1.0f));
    const uint64_t version = held->version();

    // A changed sample moves the normals of its four neighbours; one at the map's corner reaches
    // past no edge.
    const struct {
        int column, row;
    } cases[] = {{16, 16}, {0, 0}, {side - 1, side - 1}, {0, side - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        heights[static_cast<size_t>(c.row) * side + c.column] += 40.0f / kHeight;
        SampleRect changed;
        changed.Add(c.column, c.row);
        EXPECT_EQ(normals.Update(heights, side, 1.0f, kHeight, changed), held);
        EXPECT_EQ(PixelsOf(*held), NormalsOf(heights, side, 1.0f));
    }
    EXPECT_GT(held->version(), version) << "the device uploads the patched picture again";
    EXPECT_EQ(normals.Builds(), 1);

    // A height map past the picture's most pixels is read at every second sample, and patched so.
    const int wide = TerrainNormalMap::kMostPixels + 2;
    std::vector<float> many = Bumps(wide);
    auto halved = normals.Update(many, wide, 1.0f, kHeight, SampleRect{});
    ASSERT_TRUE(halved);
    EXPECT_EQ(halved->width(), wide / 2 + 1);
    std::vector<uint8_t> expected(static_cast<size_t>(wide / 2 + 1) * (wide / 2 + 1) * 4);
    const SampleRect all{0, wide, 0, wide};
    TerrainNormals(many, wide, 1.0f, kHeight, expected.data(), all, 2);
    EXPECT_EQ(PixelsOf(*halved), expected);
    const std::vector<uint8_t> full = NormalsOf(many, wide, 1.0f);
    EXPECT_TRUE(std::equal(full.begin(), full.begin() + 4, PixelsOf(*halved).begin())) << "pixel 0 is sample 0's normal";
    const struct {
        int column, row;
    } samples[] = {{9, 500}, {10, 10}, {wide - 1, 0}, {wide - 2, wide - 2}};
    for (const auto& c : samples) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        many[static_cast<size_t>(c.row) * wide + c.column] += 40.0f / kHeight;
        SampleRect changed;
        changed.Add(c.column, c.row);
        EXPECT_EQ(normals.Update(many, wide, 1.0f, kHeight, changed), halved);
        TerrainNormals(many, wide, 1.0f, kHeight, expected.data(), all, 2);
        EXPECT_EQ(PixelsOf(*halved), expected);
    }
    halved.reset();

    const std::vector<float> larger = Bumps(side + 8);
    auto remade = normals.Update(larger, side + 8, 1.0f, kHeight, SampleRect{});
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->width(), side + 8);
    EXPECT_EQ(normals.Builds(), 3);
    held.reset();
    remade.reset();
    EXPECT_FALSE(normals.Held());
}

}  // namespace
