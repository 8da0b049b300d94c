/*
 * Compares, copies and filters decal records. ShownLayers returns corrected copies and leaves the
 * stored layers as they are.
 */
#include "frame/records/DecalsData.h"

#include <algorithm>
#include <cmath>

namespace offroad {

bool DecalsData::LayerData::IsEquals(const LayerData* other) const {
    if (!other) return false;
    // Only position and rotation have a tolerance. A position 0.005 away is equal, but a size of
    // 1.005 against 1 is not.
    return name_id == other->name_id && mirror == other->mirror &&
           glm::length(position - other->position) < 0.01f && std::fabs(rotation.x - other->rotation.x) < 0.001f &&
           std::fabs(rotation.y - other->rotation.y) < 0.001f && std::fabs(rotation.z - other->rotation.z) < 0.001f &&
           color == other->color && angle == other->angle && size == other->size && shading == other->shading;
}

std::vector<DecalsData::LayerData> DecalsData::ShownLayers() const {
    std::vector<LayerData> shown;
    for (const auto& layer : layer_datas) {
        // Counts the layers taken so far, so null entries do not use up the limit.
        if (shown.size() == maxLayers) break;
        if (!layer) continue;
        LayerData l = *layer;
        // The finite test is needed because clamp lets NaN through. A size of 50 becomes 30, 0
        // becomes 0.25, and infinity becomes 0.25, not 30.
        l.size = std::isfinite(l.size) ? std::clamp(l.size, minSize, maxSize) : minSize;
        if (!std::isfinite(l.angle)) l.angle = 0.0f;
        shown.push_back(std::move(l));
    }
    return shown;
}

DecalsData DecalsData::CopyOf(const DecalsData* source) {
    DecalsData copy;
    if (!source) return copy;
    // New layer objects keep edits to the copy out of the source.
    for (const auto& layer : source->layer_datas) copy.layer_datas.push_back(std::make_shared<LayerData>(*layer));
    return copy;
}

bool DecalsData::IsEquals(const DecalsData* other) const {
    if (!other || layer_datas.size() != other->layer_datas.size()) return false;
    // Layers are paired by index, so the same layers in another order are unequal.
    for (size_t i = 0; i < layer_datas.size(); ++i)
        if (!layer_datas[i]->IsEquals(other->layer_datas[i].get())) return false;
    return true;
}

}  // namespace offroad
