#pragma once
// Surfaces and pictures for the stamper's tests.
#include <memory>

#include "platform/paint/DecalStamp.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace eng::paint::test {

// A 1 m square in the z = 0 plane facing -z, its UVs the square's x and y from 0 to 1.
inline std::shared_ptr<Mesh> FacingSquare() {
    return Mesh::Create({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 2, 1, 0, 3, 2},
                        {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

// Left half red, right half blue, opaque; a picture whose mirror image is told from it.
inline std::shared_ptr<Texture> HalvesPicture(int size = 32) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.SetPixel(x, y, x < size / 2 ? ColorBytes{255, 0, 0, 255} : ColorBytes{0, 0, 255, 255});
    return Texture::FromImage(std::move(img));
}

inline std::shared_ptr<Texture> SolidPicture(ColorBytes c, int size = 16) { return Texture::FromImage(Image(size, size, c)); }

// A decal looking along +z from in front of the square, centred over (x, y) on it.
inline DecalStamp OnSquare(float x, float y, float width, std::shared_ptr<Texture> picture, Vector2 scale = {1, 1},
                           float angle = 0) {
    DecalStamp s = StampAt({x, y, -0.1f}, Quaternion(1, 0, 0, 0), scale, angle, width);
    s.picture = std::move(picture);
    return s;
}

// The texel of a UV point on a picture of that size (row 0 at v = 0).
inline ColorBytes TexelAt(const Image& img, float u, float v) {
    return img.GetPixel(static_cast<int>(u * img.width()), static_cast<int>(v * img.height()));
}

}  // namespace eng::paint::test
