#pragma once
// A curve of keys with tangents, evaluated by cubic Hermite segments; flat outside its keys.
// Documents give it as {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":1}, ...]}.
#include <vector>

#include "platform/core/Fields.h"

namespace eng {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    ENG_FIELDS(Keyframe, time, value, inTangent, outTangent)
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}
    // A straight line between two points, with tangents along it.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // Keys are taken in time order whatever order they were given in; no keys gives 0.
    float Evaluate(float time) const;
    size_t length() const { return keys.size(); }

    ENG_FIELDS(AnimationCurve, keys)
};

}  // namespace eng
