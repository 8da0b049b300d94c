/*
 * Samples a keyframed curve: outside the keys the nearest end value holds, and between two keys
 * their values and facing tangents are blended with cubic Hermite weights. The factories build
 * two-key curves for the same sampling. Evaluate leaves the keys as they are, so sampling an
 * unsorted list costs a copy and a sort.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace eng {

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope falls back to 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1 || std::isnan(time)) return keys.front().value;
    const bool sorted = std::is_sorted(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    std::vector<Keyframe> ordered;
    const std::vector<Keyframe>* k = &keys;
    if (!sorted) {
        ordered = keys;
        std::stable_sort(ordered.begin(), ordered.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        k = &ordered;
    }
    if (time <= k->front().time) return k->front().value;
    if (time >= k->back().time) return k->back().value;
    // First key strictly later than time; among keys sharing a time, a is the last.
    auto hi = std::upper_bound(k->begin(), k->end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float m0 = std::isfinite(a.outTangent) ? a.outTangent : 0.0f;
    const float m1 = std::isfinite(b.inTangent) ? b.inTangent : 0.0f;
    // An infinite tangent means a step: hold the earlier value until the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    // Tangents are slopes per unit of time, hence dt. Linear(0, 0, 2, 10) at 1: 1.25 + 5 - 1.25 =
    // 5.
    return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

}  // namespace eng
