/*
 * Position and tangent queries turn t into a distance, find the chord of a distance table that
 * holds it, and evaluate the cubic at the span and fraction found there. The table is built by the
 * first query and kept until the knots differ from the copy it was measured from. Const queries
 * may therefore write the mutable tables, so calls on one spline must not overlap between threads
 * while a measurement is due.
 */
#include "platform/core/Spline.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Points per span for the distance table; the roads' knots lie metres apart, so chords this short
// follow the curve to well under a millimetre.
constexpr int kSteps = 64;
}  // namespace

// Needs 0 <= span < knots.size() - 1. At either end the end knot stands in for the missing
// neighbour. u = 0 gives p1 and u = 1 gives p2, so adjoining spans meet at their shared knot.
Vector3 Spline::Point(int span, float u) const {
    const int last = static_cast<int>(knots.size()) - 1;
    const Vector3 p0 = knots[std::max(span - 1, 0)], p1 = knots[span], p2 = knots[span + 1];
    const Vector3 p3 = knots[std::min(span + 2, last)];
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

// Differentiates Point by u, not by distance, so the result's length varies along a span.
Vector3 Spline::Derivative(int span, float u) const {
    const int last = static_cast<int>(knots.size()) - 1;
    const Vector3 p0 = knots[std::max(span - 1, 0)], p1 = knots[span], p2 = knots[span + 1];
    const Vector3 p3 = knots[std::min(span + 2, last)];
    return 0.5f * ((-p0 + p2) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                   3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u);
}

void Spline::Measure() const {
    // An empty spline equals the initial empty copy, so the second test is what gets its table
    // filled.
    if (measuredKnots == knots && !distances.empty()) return;
    measuredKnots = knots;
    distances.clear();
    length = 0.0;
    if (knots.size() < 2) {
        distances.push_back(0.0);
        return;
    }
    const int spans = static_cast<int>(knots.size()) - 1;
    distances.reserve(static_cast<size_t>(spans) * kSteps + 1);
    distances.push_back(0.0);
    Vector3 previous = knots.front();
    for (int s = 0; s < spans; ++s)
        for (int k = 1; k <= kSteps; ++k) {
            const Vector3 p = k == kSteps ? knots[s + 1] : Point(s, static_cast<float>(k) / kSteps);
            const double dx = p.x - previous.x, dy = p.y - previous.y, dz = p.z - previous.z;
            length += std::sqrt(dx * dx + dy * dy + dz * dz);
            distances.push_back(length);
            previous = p;
        }
}

float Spline::Length() const {
    Measure();
    return static_cast<float>(length);
}

Spline::Place Spline::Locate(float t) const {
    Measure();
    const int spans = static_cast<int>(knots.size()) - 1;
    if (!(t > 0.0f)) return {0, 0.0f};  // not a number too
    if (t >= 1.0f || length <= 0.0) return {spans - 1, 1.0f};
    const double want = static_cast<double>(t) * length;
    const auto it = std::upper_bound(distances.begin(), distances.end(), want);
    // The clamp keeps i - 1 and i valid when no entry lies beyond want.
    const size_t i = std::clamp<size_t>(static_cast<size_t>(it - distances.begin()), 1, distances.size() - 1);
    const double a = distances[i - 1], b = distances[i];
    const double f = b > a ? (want - a) / (b - a) : 0.0;
    // With i = 97 and f = 0.5 this is 96.5 / 64 = 1.508: span 1, u = 0.508.
    const double step = (static_cast<double>(i - 1) + f) / kSteps;  // spans and fraction of the next
    // At the very end step can equal spans; this gives the last span with u = 1.
    const int span = std::min(static_cast<int>(step), spans - 1);
    return {span, static_cast<float>(std::min(step - span, 1.0))};
}

Vector3 Spline::EvaluatePosition(float t) const {
    if (knots.empty()) return Vector3(0.0f);
    if (knots.size() == 1) return knots.front();
    const Place p = Locate(t);
    return Point(p.span, p.u);
}

Vector3 Spline::EvaluateTangent(float t) const {
    if (knots.size() < 2) return Vector3(0.0f);
    const Place p = Locate(t);
    const Vector3 d = Derivative(p.span, p.u);
    const float speed = glm::length(d);
    if (!(speed > 1e-6f) || length <= 0.0) return Vector3(0.0f);
    // Dividing by speed removes the uneven pace of u, leaving a vector as long as the whole curve.
    return d * (static_cast<float>(length) / speed);
}

}  // namespace eng
