/*
 * Holds RGBA8 pixels in one row-by-row buffer and turns them into PNG bytes and back through stb.
 * Reading goes from file to bytes to Examine, which walks the chunks and weighs the claimed size
 * before stb may allocate for the pixels; the result is then copied into an Image. Writing encodes
 * in memory first and touches the disk last. Failures return false and put a reason into the
 * optional error string.
 */
#include "platform/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/Paths.h"

namespace eng {

ColorBytes ColorBytes::FromColor(const Color& c) {
    // Adding 0.5 before the cast drops the fraction rounds to the nearest: 0.5 gives 127.5 + 0.5 =
    // 128. The clamp comes first because converting a float outside uint8_t's range is undefined.
    auto q = [](float v) { return static_cast<uint8_t>(Scalar::Clamp01(v) * 255.0f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Image::Image(int width, int height, ColorBytes fill) : w(std::max(width, 0)), h(std::max(height, 0)) {
    // One side of zero empties both, so w, h and the buffer agree that there are no pixels.
    if (w == 0 || h == 0) w = h = 0;
    pixels.resize(static_cast<size_t>(w) * h * 4);
    Fill(fill);
}

ColorBytes Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, ColorBytes c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::Fill(ColorBytes c) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
}

void Image::FlipVertically() {
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Stops at the middle: with 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays. With no rows
    // the empty buffer is not indexed.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &pixels[y * row];
        uint8_t* b = &pixels[(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

namespace Png {

namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
// Callback for stb, which may hand over its output in several pieces, so it appends; context must
// point to a std::string.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The CRC-32 that PNG chunks carry, taken a byte at a time through a table built on the first
// call.
uint32_t Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Has no bounds check of its own; the caller makes sure that four bytes from at exist.
uint32_t BigEndian32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}


}  // namespace

std::string Examine(std::string_view bytes, int* width, int* height) {
    static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.substr(0, 8) != signature) return "not a PNG";
    // Deflate packs at most 1032 bytes into one; a little more for the stream's own framing.
    constexpr uint64_t kMostInflated = 1032, kFraming = 64;
    constexpr uint64_t kMostPixels = uint64_t{1} << 28;
    uint32_t w = 0, h = 0;
    int bitsPerPixel = 0;
    uint64_t packed = 0;
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = BigEndian32(bytes, at);
        // The loop condition keeps this subtraction from wrapping. Past this line the chunk's
        // type, data and checksum all lie inside the bytes.
        if (length > bytes.size() - at - 12) return "its chunk at byte " + std::to_string(at) + " runs past the end";
        // The decoder reads past a damaged chunk whenever its compressed data still inflates,
        // giving wrong pixels without a word; each chunk's checksum tells.
        const std::string_view typeAndData = bytes.substr(at + 4, 4 + static_cast<size_t>(length));
        if (Crc32(typeAndData) != BigEndian32(bytes, at + 8 + length))
            return "the checksum of its chunk at byte " + std::to_string(at) + " does not match";
        const std::string_view type = typeAndData.substr(0, 4);
        if (at == 8) {
            // Requiring 13 data bytes keeps the fixed offsets read below inside this chunk.
            if (type != "IHDR" || length != 13) return "it does not start with its header";
            w = BigEndian32(bytes, at + 8);
            h = BigEndian32(bytes, at + 12);
            const int depth = static_cast<unsigned char>(bytes[at + 16]);
            const int colour = static_cast<unsigned char>(bytes[at + 17]);
            // Samples per pixel by colour type; a palette pixel is one index. An unknown type
            // gives 0, which is refused below.
            const int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
            bitsPerPixel = channels * depth;
            if (w == 0 || h == 0) return "its header gives no width or height";
            if (bitsPerPixel == 0) return "its header gives no kind of pixel it knows";
        } else if (type == "IDAT") {
            packed += length;
        } else if (type == "IEND") {
            const std::string size = std::to_string(w) + " x " + std::to_string(h);
            if (uint64_t{w} * h > kMostPixels) return "its header claims " + size + " pixels, more than a picture is read with";
            // Checked before decoding: a few bytes may claim gigabytes of pixels.
            const uint64_t least = uint64_t{h} * ((uint64_t{w} * static_cast<uint64_t>(bitsPerPixel) + 7) / 8);
            // 100 x 100 pixels of 32 bits need at least 40000 bytes: 39 packed bytes may give 39 *
            // 1032 + 64 = 40312 and pass, while 38 give at most 39280 and are refused.
            if (least > packed * kMostInflated + kFraming)
                return "its header claims " + size + " pixels, more than its data holds";
            // Both sides are nonzero and their product is at most 2^28, so each fits an int.
            if (width) *width = static_cast<int>(w);
            if (height) *height = static_cast<int>(h);
            return {};
        }
        at += 12 + static_cast<size_t>(length);
    }
    return "it is cut short before its end chunk";
}

bool Encode(const Image& image, std::string& out, std::string* error) {
    out.clear();
    if (image.empty()) {
        SetError(error, "cannot write an empty picture as PNG");
        return false;
    }
    if (!stbi_write_png_to_func(&AppendBytes, &out, image.width(), image.height(), 4, image.data(),
                                image.width() * 4)) {
        SetError(error, "PNG encoding failed");
        out.clear();
        return false;
    }
    return true;
}

bool Decode(std::string_view bytes, Image& out, std::string* error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        SetError(error, "no PNG data");
        return false;
    }
    if (const std::string damage = Examine(bytes); !damage.empty()) {
        SetError(error, "a damaged PNG: " + damage);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                             static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!decoded) {
        SetError(error, std::string("not a readable picture: ") + stbi_failure_reason());
        return false;
    }
    if (w <= 0 || h <= 0) {
        // stb takes a header of no width or height as a picture of no pixels.
        stbi_image_free(decoded);
        SetError(error, "a picture of no pixels");
        return false;
    }
    Image image(w, h);
    // Four channels were asked for, so stb's buffer holds w * h * 4 bytes, just as the Image does.
    std::memcpy(image.data(), decoded, image.byteSize());
    stbi_image_free(decoded);
    // Assigned only on success, so a failed read leaves the caller's picture as it was.
    out = std::move(image);
    return true;
}

bool WriteFile(const std::string& path, const Image& image, std::string* error) {
    std::string bytes;
    // Encoded in full first, so a picture that cannot be encoded leaves the file alone.
    if (!Encode(image, bytes, error)) return false;
    if (!Paths::WriteFileAtomic(path, bytes)) {
        SetError(error, "cannot write " + path);
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, Image& out, std::string* error) {
    std::string bytes;
    if (!Paths::ReadFile(path, bytes)) {
        SetError(error, "cannot read " + path);
        return false;
    }
    return Decode(bytes, out, error);
}

}  // namespace Png
}  // namespace eng
