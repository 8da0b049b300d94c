// Where the thumbnail camera stands, and the captured picture brought to the stored size.
#include <gtest/gtest.h>

#include <cmath>

#include "garage/thumbnails/ThumbnailPicture.h"

namespace {

using offroad::ResizePicture;
using offroad::ThumbnailCameraPosition;

// Fixes the camera's distance from a point half the vehicle's height above its base. The L of the
// formula is the z of dims: the third case has x and y of 3 but z of 0, and expects 0. The first
// case gives 2 + 3.6 / (2 tan 30°), about 5.12.
TEST(ThumbnailFraming, StandsBackAlongItsDirectionFromHalfTheHeight) {
    struct Case {
        eng::Vector3 at, dims, forward;
        float fov;
        float distance;  // expected, L * 0.5 + L * 0.9 / (2 tan(F / 2))
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 2, 4}, {0, 0, 1}, 60.0f, 2.0f + 3.6f / (2.0f * std::tan(3.14159265f / 6.0f))},
        {{10, 1, -3}, {1.8f, 1.6f, 3.2f}, glm::normalize(eng::Vector3(0.5f, -0.25f, 0.83f)), 30.0f,
         1.6f + 2.88f / (2.0f * std::tan(3.14159265f / 12.0f))},
        {{0, 0, 0}, {3, 3, 0}, {1, 0, 0}, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const eng::Vector3 p = ThumbnailCameraPosition(c.at, c.dims, c.fov, c.forward);
        const eng::Vector3 target = c.at + eng::Vector3(0, c.dims.y * 0.5f, 0);
        EXPECT_NEAR(glm::length(target - p), c.distance, 1e-3f);
        // The camera looks at that point along its own direction.
        if (c.distance > 0) {
            // At distance 0 the camera sits on the target, and normalizing the zero vector would
            // give no usable direction, so this check runs only for a positive distance.
            const eng::Vector3 dir = glm::normalize(target - p);
            EXPECT_NEAR(glm::dot(dir, glm::normalize(c.forward)), 1.0f, 1e-4f);
        }
    }
}

eng::Image Checker(int w, int h) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red and green swap between neighbours, 0/255 and 200/55, while blue carries the
            // column, so a mix-up of channels or columns changes the result. The column times 10
            // fits a byte up to x = 25.
            const uint8_t v = ((x + y) % 2) ? 200 : 0;
            img.SetPixel(x, y, {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(x * 10), 255});
        }
    return img;
}

TEST(ThumbnailResize, HalvingAveragesEachTwoByTwoBlock) {
    const eng::Image src = Checker(4, 4);
    const eng::Image out = ResizePicture(src, 2, 2);
    ASSERT_EQ(out.width(), 2);
    ASSERT_EQ(out.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const eng::ColorBytes p = out.GetPixel(x, y);
            // Every two by two block holds two pixels of each kind: red (0 + 200 + 200 + 0) / 4 =
            // 100, green (255 + 55 + 55 + 255) / 4 = 155.
            EXPECT_EQ(p.r, 100);
            EXPECT_EQ(p.g, 155);
            // Rows share their blue, so only the two columns count: 5 for the left block, 25 for
            // the right.
            EXPECT_EQ(p.b, (x * 2 * 10 + (x * 2 + 1) * 10) / 2);
            EXPECT_EQ(p.a, 255);
        }
}

TEST(ThumbnailResize, AThirdCoversPartsOfPixelsByTheirShare) {
    // 3 pixels across become 2: each target pixel covers one and a half source pixels.
    eng::Image src(3, 1);
    src.SetPixel(0, 0, {0, 0, 0, 255});
    src.SetPixel(1, 0, {90, 90, 90, 255});
    src.SetPixel(2, 0, {180, 180, 180, 255});
    const eng::Image out = ResizePicture(src, 2, 1);
    EXPECT_EQ(out.GetPixel(0, 0).r, 30);   // (0 * 1 + 90 * 0.5) / 1.5
    EXPECT_EQ(out.GetPixel(1, 0).r, 150);  // (90 * 0.5 + 180 * 1) / 1.5
}

TEST(ThumbnailResize, EnlargingRepeatsTheNearestAndEmptyGivesEmpty) {
    const eng::Image src = Checker(2, 2);
    const eng::Image out = ResizePicture(src, 4, 4);
    EXPECT_EQ(out.GetPixel(0, 0), src.GetPixel(0, 0));
    EXPECT_EQ(out.GetPixel(3, 3), src.GetPixel(1, 1));
    // The same size gives back an equal picture, with no rounding from resampling.
    EXPECT_EQ(ResizePicture(src, 2, 2), src);
    // An empty source or a target side of zero yields an empty picture.
    EXPECT_TRUE(ResizePicture(eng::Image(), 4, 4).empty());
    EXPECT_TRUE(ResizePicture(src, 0, 4).empty());
}

}  // namespace
