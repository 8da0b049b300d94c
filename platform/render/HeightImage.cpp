/*
 * Turns 16-bit height samples into a greyscale PNG and back, in memory or through a file. Writing
 * builds the PNG by hand, with zlib for packing and checksums; reading checks the bytes with
 * Png::Examine before stb_image decodes them. Failures return false and fill error when it is
 * given.
 */
#include "platform/render/HeightImage.h"

#include <stb_image.h>
#include <zlib.h>

#include <array>

#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/render/Image.h"

namespace eng {

namespace {

// PNG stores numbers high byte first: 258 becomes 0, 0, 1, 2.
void PutU32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers the type and the data, so the two
// are joined before crc32 runs. Empty data is valid, as for IEND.
void Chunk(std::string& out, const char type[4], const std::string& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    PutU32(out, static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

bool HeightImage::EncodePng(std::string& out, std::string* error) const {
    if (empty()) {
        if (error) *error = "empty height picture";
        return false;
    }
    // Each row is filtered by its difference to the row above ("up"): smooth ground gives small
    // numbers, which deflate packs far better than the heights themselves.
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    std::string raw;
    raw.resize((rowBytes + 1) * static_cast<size_t>(height));
    // The first row has none above it, and PNG counts that missing row as zeros, so prev starts at
    // 0.
    std::vector<uint8_t> prev(rowBytes, 0), cur(rowBytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint16_t v = At(x, y);
            cur[static_cast<size_t>(x) * 2] = static_cast<uint8_t>(v >> 8);
            cur[static_cast<size_t>(x) * 2 + 1] = static_cast<uint8_t>(v);
        }
        char* row = &raw[(rowBytes + 1) * static_cast<size_t>(y)];
        row[0] = 2;  // filter "up"
        // The difference wraps at 256: a byte of 3 below a 5 is stored as 254, and the reader gets
        // 3 back from 5 + 254 modulo 256.
        for (size_t i = 0; i < rowBytes; ++i) row[i + 1] = static_cast<char>(static_cast<uint8_t>(cur[i] - prev[i]));
        prev.swap(cur);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 9) != Z_OK) {
        if (error) *error = "deflate failed";
        return false;
    }
    // compress2 has set packedSize to the length really used; the rest of the worst-case buffer
    // must not reach the IDAT chunk.
    packed.resize(packedSize);

    out.assign("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    header += std::string("\x10\x00\x00\x00\x00", 5);  // 16 bits, grey, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return true;
}

bool HeightImage::DecodePng(std::string_view bytes, HeightImage& out, std::string* error) {
    if (const std::string damage = Png::Examine(bytes); !damage.empty()) {
        if (error) *error = "a damaged PNG: " + damage;
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Asks for one channel, so colour pictures come back as grey, and 8-bit ones are widened: 0x80
    // becomes 0x8080.
    stbi_us* data = stbi_load_16_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                             &w, &h, &channels, 1);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return false;
    }
    if (w <= 0 || h <= 0) {
        // stb takes a header of no width or height as a picture of no pixels.
        stbi_image_free(data);
        if (error) *error = "a picture of no pixels";
        return false;
    }
    out.width = w;
    out.height = h;
    // The samples are copied before stb's buffer is freed. out is changed only from here on
    // success, so a failed decode leaves the caller's picture as it was.
    out.samples.assign(data, data + static_cast<size_t>(w) * h);
    stbi_image_free(data);
    return true;
}

bool HeightImage::WriteFile(const std::string& path, std::string* error) const {
    std::string bytes;
    if (!EncodePng(bytes, error)) return false;
    return AtomicFile::Write(path, bytes, error);
}

bool HeightImage::ReadFile(const std::string& path, HeightImage& out, std::string* error) {
    std::string bytes;
    if (!Paths::ReadFile(path, bytes)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return DecodePng(bytes, out, error);
}

}  // namespace eng
