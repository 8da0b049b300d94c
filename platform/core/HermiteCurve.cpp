/*
 * Builds two-key curves and samples a curve at a time: Evaluate settles the empty, single-key and
 * outside-the-range cases first, then blends the two keys around the time, sorting a copy when the
 * keys are out of order.
 */
#include "platform/core/HermiteCurve.h"

#include <algorithm>
#include <cmath>

namespace eng {

HermiteCurve HermiteCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return HermiteCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

HermiteCurve HermiteCurve::Constant(float t0, float t1, float value) {
    return HermiteCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

float HermiteCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // A NaN time would pass both end checks below and leave upper_bound at the end, with no key to
    // read.
    if (keys.size() == 1 || std::isnan(time)) return keys.front().value;
    const bool sorted = std::is_sorted(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    std::vector<CurveKey> ordered;
    const std::vector<CurveKey>* k = &keys;
    if (!sorted) {
        ordered = keys;
        // Stable, so keys sharing a time keep their given order and the last of them starts the
        // next segment.
        std::stable_sort(ordered.begin(), ordered.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
        k = &ordered;
    }
    if (time <= k->front().time) return k->front().value;
    if (time >= k->back().time) return k->back().value;
    // The end checks leave a time strictly inside the range, so hi has a key before it.
    auto hi = std::upper_bound(k->begin(), k->end(), time, [](float t, const CurveKey& key) { return t < key.time; });
    const CurveKey& b = *hi;
    const CurveKey& a = *(hi - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are per unit of time, hence the factor dt below. Linear(0, 0, 2, 4) at 0.5 has s =
    // 0.25 and gives 0.5625 + 0.625 - 0.1875 = 1.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const float m0 = std::isfinite(a.outTangent) ? a.outTangent : 0.0f;
    const float m1 = std::isfinite(b.inTangent) ? b.inTangent : 0.0f;
    // An infinite tangent means a step: hold the earlier value until the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
}

}  // namespace eng
