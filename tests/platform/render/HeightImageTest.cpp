/*
 * Sends grids of 16-bit samples through PNG bytes in memory and back, checking that values and
 * size survive, that an 8-bit picture is widened, and that bytes which are no picture are turned
 * down with a reason.
 */
#include <gtest/gtest.h>

#include "platform/render/HeightImage.h"
#include "platform/render/Image.h"

using eng::HeightImage;

TEST(HeightImage, SixteenBitSamplesSurviveThePng) {
    HeightImage image;
    image.width = 37;
    image.height = 5;
    // The cast wraps: sample 36 is 63975 and sample 37, the first of the second row, is 65752 -
    // 65536 = 216. Both bytes of a sample vary, so swapped bytes or a lost low byte would show.
    for (int i = 0; i < image.width * image.height; ++i) image.samples.push_back(static_cast<uint16_t>(i * 1777 + 3));
    std::string bytes;
    ASSERT_TRUE(image.EncodePng(bytes));
    HeightImage back;
    std::string why;
    ASSERT_TRUE(HeightImage::DecodePng(bytes, back, &why)) << why;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.samples, image.samples);
}

TEST(HeightImage, AnEightBitPictureReadsScaledToSixteenBits) {
    eng::Image picture(2, 1);
    picture.SetPixel(0, 0, {255, 255, 255, 255});
    picture.SetPixel(1, 0, {9, 9, 9, 255});
    std::string bytes;
    ASSERT_TRUE(eng::Png::Encode(picture, bytes));
    HeightImage back;
    ASSERT_TRUE(HeightImage::DecodePng(bytes, back));
    ASSERT_EQ(back.samples.size(), 2u);
    EXPECT_EQ(back.samples[0], 65535);
    // 257 is 65535 / 255, so full white stays full and 9 becomes 2313, the same byte in both
    // halves.
    EXPECT_EQ(back.samples[1], 9 * 257);
}

TEST(HeightImage, BadBytesAndEmptyPicturesAreRefused) {
    HeightImage back;
    std::string why;
    EXPECT_FALSE(HeightImage::DecodePng("not a png", back, &why));
    EXPECT_FALSE(why.empty());
    std::string bytes;
    EXPECT_FALSE(HeightImage{}.EncodePng(bytes));
}

TEST(HeightImage, ThePictureReadersChecksComeFirst) {
    HeightImage image;
    image.width = image.height = 9;
    image.samples.assign(81, 300);
    std::string good;
    // The first 33 bytes are the 8-byte signature and the 25-byte header chunk, which stay intact
    // in the first case below.
    ASSERT_TRUE(image.EncodePng(good));
    // A chunk after the header whose length claims some 2.5 GB, and a picture of no size in
    // another format: the decoder would have reached for gigabytes, or taken no pixels as a picture.
    for (const std::string& bytes : {good.substr(0, 33) + std::string("\x9a\x09\x4b\x18IDAT some data"), std::string("P5 0 0 255\n")}) {
        HeightImage back;
        std::string why;
        EXPECT_FALSE(HeightImage::DecodePng(bytes, back, &why));
        EXPECT_NE(why.find("a damaged PNG"), std::string::npos) << why;
        EXPECT_TRUE(back.empty());
    }
}
