/*
 * Turns a square grid of heights into a texture of normals and keeps that texture current. Update
 * reuses the texture behind the weak pointer when it still fits, patching only the changed pixels,
 * or refilling them all once LetPixelsGo has let them be dropped; otherwise it makes a new one.
 * The caller must keep the returned pointer, as nothing here keeps the texture alive.
 */
#include "world/ground/TerrainNormalMap.h"

#include <algorithm>

namespace offroad {

// Rounds (side - 1) / 1024 up: 1025 samples give 1, 1026 and 2049 give 2, 2050 gives 3.
int TerrainNormalMap::Stride(int side) { return side > kMostPixels ? (side - 2) / (kMostPixels - 1) + 1 : 1; }

std::shared_ptr<eng::Texture> TerrainNormalMap::Update(const std::vector<float>& heights, int side, float cell,
                                                       float terrainHeight, const SampleRect& changed) {
    if (side < 1 || heights.size() != static_cast<size_t>(side) * side) return nullptr;
    const int stride = Stride(side), pixels = NormalsSide(side, stride);
    std::shared_ptr<eng::Texture> held = texture.lock();
    // The side is compared too, since 1025 and 2049 samples both come to 1025 pixels.
    if (held && held->width() == pixels && held->height() == pixels && heldSide == side) {
        if (changed.Empty()) return held;
        if (held->image.empty()) {
            held->image = eng::Image(pixels, pixels);
            held->keepPixels = true;
            TerrainNormals(heights, side, cell, terrainHeight, held->image.data(), SampleRect{0, pixels - 1, 0, pixels - 1}, stride);
            held->MarkChanged();
            return held;
        }
        // A normal reads its four neighbours: the samples one beyond the changed ones change too.
        auto first = [stride](int sample) { return std::max(sample - 1, 0) / stride + (std::max(sample - 1, 0) % stride ? 1 : 0); };
        // One rounds up and the other down, to pixels whose own sample lies in the widened range:
        // at stride 2, changed sample 5 widens to 4..6, so pixels 2 and 3.
        auto last = [stride](int sample) { return (sample + 1) / stride; };
        SampleRect around{first(changed.minColumn), last(changed.maxColumn), first(changed.minRow), last(changed.maxRow)};
        TerrainNormals(heights, side, cell, terrainHeight, held->image.data(), around, stride);
        held->MarkChanged();
        return held;
    }
    eng::Image picture(pixels, pixels);
    TerrainNormals(heights, side, cell, terrainHeight, picture.data(), SampleRect{0, pixels - 1, 0, pixels - 1}, stride);
    held = eng::Texture::FromImage(std::move(picture));
    held->wrap = eng::WrapMode::Clamp;
    texture = held;
    heldSide = side;
    ++builds;
    return held;
}

void TerrainNormalMap::LetPixelsGo() {
    if (std::shared_ptr<eng::Texture> held = texture.lock()) held->keepPixels = false;
}

}  // namespace offroad
