/*
 * Checks pixel access in a picture held in memory, its trip through PNG bytes and files, and the
 * rounding of colours to bytes. Gradient supplies pictures whose pixels all differ, so a misplaced
 * one is noticed. Chunk and Claiming assemble PNG bytes by hand with correct checksums, which lets
 * a false header get past the checksum and meet the checks on size and kind. The damage tests
 * decode into a small picture that already has pixels and expect it unchanged after the refusal.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "platform/render/Image.h"

namespace eng {
namespace {

// Each channel follows its own rule, so swapped channels, rows or columns show. At the largest
// size used here, 33 x 17, the last pixel is (224, 176, 48, 223), so no channel wraps and alpha
// varies too.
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
    // A write at (-1, 1) that was clamped to the edge instead of dropped would have landed on this
    // pixel.
    EXPECT_EQ(img.GetPixel(0, 1), (ColorBytes{1, 2, 3, 4}));
    EXPECT_TRUE(Image(0, 5).empty());
    EXPECT_TRUE(Image(-3, 5).empty());
}

TEST(Image, FlipVerticallySwapsRows) {
    Image img = Gradient(4, 3);
    Image flipped = img;
    flipped.FlipVertically();
    // With three rows, 0 and 2 trade places and the middle one stays, which covers the row that
    // has no partner.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(flipped.GetPixel(x, y), img.GetPixel(x, 2 - y));
}

TEST(Png, RoundTripInMemoryKeepsEveryPixelAndAlpha) {
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {33, 17}}) {
        Image img = Gradient(w, h);
        std::string bytes;
        ASSERT_TRUE(Png::Encode(img, bytes));
        // The letters start at index 1 because a PNG begins with the byte 0x89.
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
    // The output is written only on success, so a caller keeps its old picture when decoding
    // fails.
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
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bytes = good;
        // Flips one bit in each byte of the file in turn, so signature, lengths, types, data and
        // checksums are all hit. A chunk's checksum does not cover its length, so a wrong length
        // has to be noticed by other means.
        bytes[i] = static_cast<char>(bytes[i] ^ 0x10);
        Image back = Gradient(2, 2);
        std::string error;
        EXPECT_FALSE(Png::Decode(bytes, back, &error)) << "byte " << i << " of " << good.size();
        EXPECT_FALSE(error.empty()) << "byte " << i;
        EXPECT_TRUE(back == Gradient(2, 2)) << "byte " << i;
    }
}

// The bytes of a chunk: its length, type, data and checksum.
std::string Chunk(const std::string& type, const std::string& data) {
    // Most significant byte first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // The checksum runs over type and data together but not over the length, so these two are
    // joined first.
    const std::string body = type + data;
    return be(static_cast<uint32_t>(data.size())) + body +
           be(static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A whole PNG, every checksum right, whose header claims that size and kind over the data of a
// 4 x 4 grey picture.
std::string Claiming(uint32_t w, uint32_t h, uint8_t depth = 8, uint8_t colour = 0) {
    std::string header;
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) header.push_back(static_cast<char>(v >> (8 * i)));
    // Completes the 13 bytes of the header: 4 each for width and height, then depth, colour type,
    // and zeros for compression, filter and interlace.
    header += std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0};
    std::string raw;
    // Every row starts with a filter byte, 0 for unfiltered, followed by four one-byte samples, so
    // the raw data is 20 bytes whatever size the header claims.
    for (int row = 0; row < 4; ++row) raw += std::string(1, '\0') + std::string(4, 'x');
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    // compressBound gave only an upper limit and compress stored the real length in size; without
    // the trim the chunk would carry unused bytes after the packed data.
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

TEST(Png, BytesThatCannotBeAPictureAreRefusedBeforeAnyDecoding) {
    std::string good;
    ASSERT_TRUE(Png::Encode(Gradient(8, 8), good));
    // Each reason is particular to its case, so a refusal on other grounds fails the test. Colour
    // type 5 is not one that PNG defines. At 12000 x 12000 the rows would need 12000 x 12001
    // bytes, about 144 MB, against the 20 that are packed.
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"another format", "P5 0 0 255\n", "not a PNG"},
        {"a pixmap of gigabytes", "P6 6666666 666 65279\n", "not a PNG"},
        {"no width", Claiming(0, 4), "no width or height"},
        {"no height", Claiming(4, 0), "no width or height"},
        {"no kind of pixel", Claiming(4, 4, 8, 5), "no kind of pixel"},
        {"gigabytes over a few bytes", Claiming(12000, 12000), "claims 12000 x 12000 pixels, more than its data holds"},
        {"more than a picture is read with", Claiming(70000, 70000, 1), "more than a picture is read with"},
        {"a chunk claiming gigabytes", good.substr(0, 33) + "\x9a\x09\x4b\x18IDAT some data", "runs past the end"},
        {"no header first", std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IEND", ""), "does not start with its header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(Png::Examine(c.bytes).find(c.why), std::string::npos) << Png::Examine(c.bytes);
        Image back = Gradient(2, 2);
        std::string error;
        EXPECT_FALSE(Png::Decode(c.bytes, back, &error));
        // Decode must give the same reason as Examine, which shows that the examination also
        // guards the decoder.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(back == Gradient(2, 2));
    }
    int w = 0, h = 0;
    EXPECT_EQ(Png::Examine(good, &w, &h), "");
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    // The hand-built file passes when its claim is true, so the refusals above come from the
    // claims and not from how Claiming builds its bytes.
    EXPECT_EQ(Png::Examine(Claiming(4, 4)), "");
}

TEST(ColorBytes, FromColorRoundsAndClamps) {
    // 0.5 x 255 is 127.5 and rounds up to 128; 2.0 and -1.0 are held to 255 and 0 instead of
    // wrapping.
    EXPECT_EQ(ColorBytes::FromColor(Color(0.5f, 2.0f, -1.0f, 1.0f)), (ColorBytes{128, 255, 0, 255}));
    EXPECT_EQ(ColorBytes::FromColor(ColorBytes{10, 20, 30, 40}.ToColor()), (ColorBytes{10, 20, 30, 40}));
}

}  // namespace
}  // namespace eng
