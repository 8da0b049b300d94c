/*
 * Counts triangles against a batch size that grows: with the default settings, hand-overs come
 * after 10000, then 20000, then 40000 more triangles.
 */
#include "platform/render/WorkHandOver.h"

#include <algorithm>

namespace eng {

void WorkHandOver::BeginView() {
    batch_ = std::max(settings_.firstTriangles, 1);
    sent_ = 0;
    handOvers_ = 0;
}

bool WorkHandOver::AfterDraw(int triangles) {
    if (batch_ <= 0.0) BeginView();
    sent_ += std::max(triangles, 0);
    if (sent_ < batch_) return false;
    sent_ = 0;
    batch_ *= std::max(settings_.growth, 1.0f);
    ++handOvers_;
    return true;
}

}  // namespace eng
