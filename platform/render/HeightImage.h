#pragma once
// Single-channel 16-bit pictures (height maps), top row first, and their PNG form. stb reads them;
// it writes only 8-bit, so the encoder here writes the 16-bit grey PNG itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct HeightImage {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> samples;  // row after row, top row first

    bool empty() const { return width <= 0 || height <= 0 || samples.size() != static_cast<size_t>(width) * height; }
    uint16_t At(int x, int y) const { return samples[static_cast<size_t>(y) * width + x]; }

    // The same bytes for the same samples. False for an empty picture.
    bool EncodePng(std::string& out, std::string* error = nullptr) const;
    // Any PNG Png::Examine passes; a colour one is read as grey, an 8-bit one scaled to 16 bits.
    static bool DecodePng(std::string_view bytes, HeightImage& out, std::string* error = nullptr);
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;
    static bool ReadFile(const std::string& path, HeightImage& out, std::string* error = nullptr);
};

}  // namespace eng
