// The ground's normals a map's roads share: patched around the changed samples, made again for a
// new size, its pixels given up to the device once the roads have carved, and let go once nothing
// holds it.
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

// The picture TerrainNormals gives at the stride the map takes.
std::vector<uint8_t> NormalsOf(const std::vector<float>& heights, int side) {
    const int stride = TerrainNormalMap::Stride(side), pixels = NormalsSide(side, stride);
    std::vector<uint8_t> rgba(static_cast<size_t>(pixels) * pixels * 4);
    TerrainNormals(heights, side, 1.0f, kHeight, rgba.data(), SampleRect{0, pixels - 1, 0, pixels - 1}, stride);
    return rgba;
}

std::vector<uint8_t> PixelsOf(const eng::Texture& texture) {
    const uint8_t* p = texture.image.data();
    return std::vector<uint8_t>(p, p + static_cast<size_t>(texture.width()) * texture.height() * 4);
}

TEST(TerrainNormalMap, WithoutHeightsThereIsNoPicture) {
    TerrainNormalMap normals;
    EXPECT_EQ(normals.Update({}, 0, 1.0f, kHeight, SampleRect{}), nullptr);
    EXPECT_EQ(normals.Update(std::vector<float>(5), 33, 1.0f, kHeight, SampleRect{}), nullptr);
    EXPECT_EQ(normals.Builds(), 0);
    EXPECT_FALSE(normals.Held());
}

// A changed sample moves the normals of its four neighbours, which a map past the picture's most
// pixels reads at every second sample; one at the map's edge reaches past none.
TEST(TerrainNormalMap, PatchesAroundTheChangedSamplesToWhatTheWholeMapGives) {
    const struct {
        int side, pixels;
    } maps[] = {{33, 33}, {TerrainNormalMap::kMostPixels, TerrainNormalMap::kMostPixels},
                {TerrainNormalMap::kMostPixels + 2, (TerrainNormalMap::kMostPixels + 1) / 2 + 1}};
    for (const auto& map : maps) {
        SCOPED_TRACE(testing::Message() << map.side << " samples");
        const int n = map.side;
        std::vector<float> heights = Bumps(n);
        TerrainNormalMap normals;
        auto held = normals.Update(heights, n, 1.0f, kHeight, SampleRect{});
        ASSERT_TRUE(held);
        EXPECT_EQ(held->width(), map.pixels);
        EXPECT_EQ(PixelsOf(*held), NormalsOf(heights, n));
        const uint64_t version = held->version();
        const struct {
            int column, row;
        } cases[] = {{n / 2, n / 2}, {9, n / 3}, {0, 0}, {n - 1, n - 1}, {0, n - 1}, {n - 2, 1}};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
            heights[static_cast<size_t>(c.row) * n + c.column] += 40.0f / kHeight;
            SampleRect changed;
            changed.Add(c.column, c.row);
            EXPECT_EQ(normals.Update(heights, n, 1.0f, kHeight, changed), held);
            EXPECT_EQ(PixelsOf(*held), NormalsOf(heights, n));
        }
        EXPECT_GT(held->version(), version) << "the device uploads the patched picture again";
        EXPECT_EQ(normals.Builds(), 1);
    }
}

// Once the roads have carved the pixels go at the upload; a carve after that makes the whole
// picture again in the same texture, which every road holds, and keeps it until told again.
TEST(TerrainNormalMap, PixelsGoAtTheUploadOnceToldAndALaterCarveMakesThemAgain) {
    const int n = 33;
    std::vector<float> heights = Bumps(n);
    TerrainNormalMap normals;
    auto held = normals.Update(heights, n, 1.0f, kHeight, SampleRect{});
    ASSERT_TRUE(held);
    held->PixelsUploaded();
    EXPECT_FALSE(held->pixelsLetGo()) << "carving roads still patch the pixels";
    normals.LetPixelsGo();
    held->PixelsUploaded();
    ASSERT_TRUE(held->pixelsLetGo());
    EXPECT_EQ(held->width(), n);
    EXPECT_EQ(normals.Update(heights, n, 1.0f, kHeight, SampleRect{}), held) << "nothing changed: the device's copy stands";
    EXPECT_TRUE(held->pixelsLetGo());

    const uint64_t version = held->version();
    heights[static_cast<size_t>(n / 2) * n + 5] += 40.0f / kHeight;
    SampleRect changed;
    changed.Add(5, n / 2);
    EXPECT_EQ(normals.Update(heights, n, 1.0f, kHeight, changed), held);
    ASSERT_FALSE(held->pixelsLetGo());
    EXPECT_EQ(PixelsOf(*held), NormalsOf(heights, n));
    EXPECT_GT(held->version(), version);
    EXPECT_EQ(normals.Builds(), 1);
    held->PixelsUploaded();
    EXPECT_FALSE(held->pixelsLetGo()) << "kept for the carves after it until told again";
}

TEST(TerrainNormalMap, AMapOfAnotherSizeGetsANewPictureAndNoneIsHeldOnceLetGo) {
    TerrainNormalMap normals;
    auto first = normals.Update(Bumps(33), 33, 1.0f, kHeight, SampleRect{});
    auto second = normals.Update(Bumps(41), 41, 1.0f, kHeight, SampleRect{});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->width(), 41);
    EXPECT_EQ(normals.Builds(), 2);
    first.reset();
    EXPECT_TRUE(normals.Held());
    second.reset();
    EXPECT_FALSE(normals.Held());
}

}  // namespace
