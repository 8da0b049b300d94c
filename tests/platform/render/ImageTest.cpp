/*
 * Checks the 8-bit image and its PNG coding: pixel access at and past the edges, row flipping,
 * round trips through memory and disk, and failure on damaged input. Pictures for the flip and PNG
 * tests come from Gradient, whose pixels depend on position, so a swapped row, column or channel
 * shows up in a comparison. The decoding failures start with a small picture already in the output
 * and compare it afterwards, because a failed decode must leave the caller's picture as it was and
 * give a reason.
 */
#include <gtest/gtest.h>

#include "platform/render/Image.h"

namespace eng {
namespace {

// Alpha varies along with the colours: pixel (2, 1) is {14, 11, 3, 253}.
Image Gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y),
                                static_cast<uint8_t>(255 - x)});
    return img;
}

TEST(Image, PixelsOutsideReadTransparentAndWritesAreDropped) {
    Image img(3, 2, {1, 2, 3, 4});
    EXPECT_EQ(img.GetPixel(2, 1), (ColorBytes{1, 2, 3, 4}));
    EXPECT_EQ(img.GetPixel(3, 0), (ColorBytes{0, 0, 0, 0}));
    EXPECT_EQ(img.GetPixel(-1, 0), (ColorBytes{0, 0, 0, 0}));
    img.SetPixel(5, 5, {9, 9, 9, 9});
    img.SetPixel(-1, 1, {9, 9, 9, 9});
    EXPECT_EQ(img.GetPixel(0, 1), (ColorBytes{1, 2, 3, 4}));
    EXPECT_TRUE(Image(0, 5).empty());
    EXPECT_TRUE(Image(-3, 5).empty());
}

TEST(Image, FlipVerticallySwapsRows) {
    Image img = Gradient(4, 3);
    Image flipped = img;
    flipped.FlipVertically();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(flipped.GetPixel(x, y), img.GetPixel(x, 2 - y));
}

TEST(Png, RoundTripInMemoryKeepsEveryPixelAndAlpha) {
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {33, 17}}) {
        Image img = Gradient(w, h);
        std::string bytes;
        ASSERT_TRUE(Png::Encode(img, bytes));
        // Byte 0 of the PNG signature is not a letter, so the readable part starts at byte 1.
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
        Image back;
        ASSERT_TRUE(Png::Decode(bytes, back));
        EXPECT_TRUE(back == img) << w << "x" << h;
    }
}

TEST(Png, FilesRoundTripAndBadInputFailsWithAReason) {
    Image img = Gradient(8, 8);
    const std::string path = ::testing::TempDir() + "/image_test.png";
    std::string error;
    ASSERT_TRUE(Png::WriteFile(path, img, &error)) << error;
    Image back;
    ASSERT_TRUE(Png::ReadFile(path, back, &error)) << error;
    EXPECT_TRUE(back == img);

    Image untouched = Gradient(2, 2);
    EXPECT_FALSE(Png::Decode("definitely not a picture", untouched, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(untouched == Gradient(2, 2));
    EXPECT_FALSE(Png::Decode("", untouched, &error));
    EXPECT_FALSE(Png::ReadFile(::testing::TempDir() + "/missing-file.png", untouched, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    std::string bytes;
    EXPECT_FALSE(Png::Encode(Image(), bytes, &error));
    EXPECT_FALSE(Png::WriteFile(::testing::TempDir() + "/empty.png", Image(), &error));
}

TEST(Png, ADamagedFileIsRefusedWithAReasonWhereverTheDamageIs) {
    Image img = Gradient(8, 8);
    std::string good;
    ASSERT_TRUE(Png::Encode(img, good));
    // Damages one byte at a time across the signature, chunk lengths, types, data and checksums.
    // The CRC on each PNG chunk is what exposes a changed pixel byte that would still unpack.
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bytes = good;
        // The exclusive or flips exactly one bit, so the byte is sure to differ from the good one.
        bytes[i] = static_cast<char>(bytes[i] ^ 0x10);
        Image back = Gradient(2, 2);
        std::string error;
        EXPECT_FALSE(Png::Decode(bytes, back, &error)) << "byte " << i << " of " << good.size();
        EXPECT_FALSE(error.empty()) << "byte " << i;
        EXPECT_TRUE(back == Gradient(2, 2)) << "byte " << i;
    }
}

TEST(ColorBytes, FromColorRoundsAndClamps) {
    // 0.5 * 255 is 127.5 and rounds up to 128, while 2 and -1 are held to 255 and 0.
    EXPECT_EQ(ColorBytes::FromColor(Color(0.5f, 2.0f, -1.0f, 1.0f)), (ColorBytes{128, 255, 0, 255}));
    EXPECT_EQ(ColorBytes::FromColor(ColorBytes{10, 20, 30, 40}.ToColor()), (ColorBytes{10, 20, 30, 40}));
}

}  // namespace
}  // namespace eng
