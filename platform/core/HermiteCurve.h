#pragma once
// A curve of keys with tangents, evaluated by cubic Hermite segments; flat outside its keys.
// Documents give it as {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":1}, ...]}.
#include <vector>

#include "platform/core/Fields.h"

namespace eng {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    ENG_FIELDS(CurveKey, time, value, inTangent, outTangent)
};

class HermiteCurve {
public:
    std::vector<CurveKey> keys;

    HermiteCurve() = default;
    explicit HermiteCurve(std::vector<CurveKey> k) : keys(std::move(k)) {}
    // A straight line between two points, with tangents along it.
    static HermiteCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static HermiteCurve Constant(float timeStart, float timeEnd, float value);

    // Keys are taken in time order whatever order they were given in; no keys gives 0.
    float Evaluate(float time) const;
    size_t length() const { return keys.size(); }

    ENG_FIELDS(HermiteCurve, keys)
};

}  // namespace eng
