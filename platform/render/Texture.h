#pragma once
// Textures sampled by materials and the 2D canvas, and render textures cameras draw into.
#include <cstdint>
#include <memory>

#include "platform/render/Image.h"

namespace eng {

class RenderTarget;

enum class FilterMode { Point, Bilinear };
// Border: outside the picture it reads borderColor, so what lies past its edge is neither the edge
// drawn out (Clamp) nor the picture again (Repeat).
enum class WrapMode { Repeat, Clamp, Border };

class Texture {
public:
    Texture();
    explicit Texture(Image picture);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromImage(Image picture) { return std::make_shared<Texture>(std::move(picture)); }
    // A texture that samples what was last drawn into a render texture (kept alive by it), so a
    // material can show a camera's picture. Its own picture stays empty.
    static std::shared_ptr<Texture> OfRenderTarget(std::shared_ptr<const RenderTarget> source);

    // The picture's size, also once its pixels are let go.
    int width() const { return image.empty() && pixelsReleased ? keptWidth : image.width(); }
    int height() const { return image.empty() && pixelsReleased ? keptHeight : image.height(); }
    // Whether there is a picture to draw: its pixels, or a device's copy of them.
    bool HasPicture() const { return pixelsReleased || !image.empty(); }

    Image image;
    // Whether image keeps its pixels once a device holds a copy of them. Textures whose pixels code
    // reads or edits after they are first drawn keep them (the default); the others are let go at
    // the first upload, and the device's copy is all that is left of them.
    bool keepPixels = true;
    bool pixelsLetGo() const { return pixelsReleased && image.empty(); }
    // Called by a device once it has copied the picture: an unkept picture's pixels are freed.
    void PixelsUploaded();
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
    Color borderColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool mipmaps = true;
    // Above 1, a texture array: the picture holds its layers one under another, each
    // width × height / layers, and shaders pick a layer by number.
    int layers = 1;
    // Set for a texture made by OfRenderTarget.
    std::shared_ptr<const RenderTarget> drawnInto;

    // Call after editing the picture or the sampling so a device uploads it again.
    void MarkChanged() { ++changeCount; }
    uint64_t id() const { return uniqueId; }
    uint64_t version() const { return changeCount; }

private:
    uint64_t uniqueId;
    uint64_t changeCount = 1;
    bool pixelsReleased = false;
    int keptWidth = 0, keptHeight = 0;
};

class RenderTarget {
public:
    // Sizes below 1 are taken as 1. depthBits: 0 for no depth buffer, 16, or 24 (any other value
    // above 0 is taken as the nearest of those two).
    RenderTarget(int width, int height, int depthBits = 24);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return w; }
    int height() const { return h; }
    bool hasDepth() const { return depth > 0; }
    int depthBits() const { return depth; }
    uint64_t id() const { return uniqueId; }

    // The picture the last draws left, top row first; false when the device cannot read it.
    bool ReadBackPixels(Image& out) const;

private:
    int w, h;
    int depth;
    uint64_t uniqueId;
};

}  // namespace eng
