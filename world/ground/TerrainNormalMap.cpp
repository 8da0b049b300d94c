#include "world/ground/TerrainNormalMap.h"

#include <algorithm>

namespace offroad {

std::shared_ptr<eng::Texture> TerrainNormalMap::Update(const std::vector<float>& heights, int side, float cell,
                                                       float terrainHeight, const SampleRect& changed) {
    if (side < 1 || heights.size() != static_cast<size_t>(side) * side) return nullptr;
    std::shared_ptr<eng::Texture> held = texture.lock();
    if (held && held->width() == side && held->height() == side) {
        if (changed.Empty()) return held;
        // A normal reads its four neighbours: the texels one beyond the changed samples change too.
        SampleRect around;
        around.minColumn = std::max(changed.minColumn - 1, 0);
        around.maxColumn = std::min(changed.maxColumn + 1, side - 1);
        around.minRow = std::max(changed.minRow - 1, 0);
        around.maxRow = std::min(changed.maxRow + 1, side - 1);
        TerrainNormals(heights, side, cell, terrainHeight, held->image.data(), around);
        held->MarkChanged();
        return held;
    }
    eng::Image picture(side, side);
    TerrainNormals(heights, side, cell, terrainHeight, picture.data());
    held = eng::Texture::FromImage(std::move(picture));
    held->wrap = eng::WrapMode::Clamp;
    texture = held;
    ++builds;
    return held;
}

}  // namespace offroad
