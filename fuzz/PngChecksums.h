#pragma once
// Random changes to a PNG break its chunks' checksums, and the picture readers refuse such a PNG
// before decoding it, so a fuzzer would never get past them. Writing the checksums again lets it
// reach the decoder and what reads the decoded picture.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace fuzzpng {

inline std::string WithChecksums(std::string bytes) {
    auto number = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = number(at);
        if (length > bytes.size() - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), static_cast<uInt>(length) + 4));
        for (size_t i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
        at += 12 + static_cast<size_t>(length);
    }
    return bytes;
}

}  // namespace fuzzpng
