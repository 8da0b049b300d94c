#pragma once
// RGBA8 pictures in memory, top row first, and their PNG form in memory or on disk.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

struct ColorBytes {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const ColorBytes&) const = default;
    static ColorBytes FromColor(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Image {
public:
    Image() = default;
    Image(int width, int height, ColorBytes fill = {0, 0, 0, 0});

    int width() const { return w; }
    int height() const { return h; }
    bool empty() const { return w == 0 || h == 0; }
    // x from the left, y from the top; outside the picture reads transparent black and writes nothing.
    ColorBytes GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ColorBytes c);
    void Fill(ColorBytes c);
    void FlipVertically();

    uint8_t* data() { return pixels.data(); }
    const uint8_t* data() const { return pixels.data(); }
    size_t byteSize() const { return pixels.size(); }
    const std::vector<uint8_t>& bytes() const { return pixels; }

    bool operator==(const Image& other) const { return w == other.w && h == other.h && pixels == other.pixels; }

private:
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

namespace Png {
// Why the bytes are no PNG to decode, read from its chunks alone: not a PNG, a chunk damaged or
// cut short, no header or end, or a header claiming more pixels than a picture is read with or
// than its data could hold. Empty when it may be decoded, with its size from the header.
std::string Examine(std::string_view bytes, int* width = nullptr, int* height = nullptr);
// False (with a reason) for an empty picture.
bool Encode(const Image& image, std::string& out, std::string* error = nullptr);
// A PNG, converted to RGBA8; false with a reason when the bytes are not one (see Examine).
bool Decode(std::string_view bytes, Image& out, std::string* error = nullptr);
bool WriteFile(const std::string& path, const Image& image, std::string* error = nullptr);
bool ReadFile(const std::string& path, Image& out, std::string* error = nullptr);
}  // namespace Png

}  // namespace eng
