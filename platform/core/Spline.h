#pragma once
// A smooth curve through knots (Catmull-Rom, the end knots repeated), walked by a parameter t from
// 0 at the first knot to 1 at the last that is spread by distance: equal steps of t cover equal
// lengths of curve, so samples at i / n lie evenly along it.
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace eng {

class Spline {
public:
    std::vector<Vector3> knots;
    ENG_FIELDS(Spline, knots)

    // Metres along the curve (0 with fewer than two knots).
    float Length() const;
    // The point at t, clamped to [0, 1].
    Vector3 EvaluatePosition(float t) const;
    // The direction of travel at t, scaled by the curve's length (so it is the change of position
    // per unit of t); zero with fewer than two distinct knots.
    Vector3 EvaluateTangent(float t) const;

    // Knots edited in place: the next query measures the curve again.
    void MarkChanged() { measuredKnots.clear(); }

private:
    struct Place {
        int span;
        float u;
    };
    void Measure() const;
    Place Locate(float t) const;
    Vector3 Point(int span, float u) const;
    Vector3 Derivative(int span, float u) const;

    // Distance along the curve at each of kSteps points of each span, from the first knot.
    mutable std::vector<double> distances;
    mutable std::vector<Vector3> measuredKnots;
    mutable double length = 0.0;
};

}  // namespace eng
