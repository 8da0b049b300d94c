/*
 * Keeps the keys finite and sorted, which Evaluate relies on for its binary search and its
 * interpolation.
 */
#include "platform/vehiclephysics/Curve.h"

#include <algorithm>
#include <cmath>

namespace eng {

Curve::Curve(std::vector<std::pair<float, float>> k) { SetKeys(std::move(k)); }

Curve Curve::Linear(float x0, float y0, float x1, float y1) { return Curve({{x0, y0}, {x1, y1}}); }

void Curve::SetKeys(std::vector<std::pair<float, float>> k) {
    k.erase(std::remove_if(k.begin(), k.end(),
                           [](const auto& p) { return !std::isfinite(p.first) || !std::isfinite(p.second); }),
            k.end());
    // The stable sort keeps keys of equal x in their given order, so a step can be written as two
    // keys at one x.
    std::stable_sort(k.begin(), k.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    keys = std::move(k);
}

float Curve::Evaluate(float x) const {
    if (keys.empty()) return x;
    // NaN compares false and takes the first key's value, as minus infinity does.
    if (!std::isfinite(x)) return x > 0 ? keys.back().second : keys.front().second;
    if (x <= keys.front().first) return keys.front().second;
    if (x >= keys.back().first) return keys.back().second;
    // The returns above leave x strictly between the end keys, so both neighbours exist. At a
    // step, x itself takes the later key.
    const auto it = std::upper_bound(keys.begin(), keys.end(), x, [](float v, const auto& p) { return v < p.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const float span = b.first - a.first;
    if (span <= 0.0f) return b.second;
    return a.second + (b.second - a.second) * (x - a.first) / span;
}

}  // namespace eng
