#pragma once
// A piecewise-linear curve over sorted keys, flat beyond its ends. The package's spring and damper
// shapes are such curves: the input and output units are documented where each is used.
#include "platform/core/Fields.h"

#include <utility>
#include <vector>

namespace eng {

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<std::pair<float, float>> keys);
    static Curve Linear(float x0, float y0, float x1, float y1);

    // Keys with non-finite values are dropped; the rest are sorted by x.
    void SetKeys(std::vector<std::pair<float, float>> keys);
    const std::vector<std::pair<float, float>>& Keys() const { return keys; }
    bool Empty() const { return keys.empty(); }
    // An empty curve evaluates to its input, so a missing curve means "proportional".
    float Evaluate(float x) const;

private:
    std::vector<std::pair<float, float>> keys;
};

// In documents a curve is its list of [x, y] keys.
template <>
struct JsonCodec<Curve> {
    static constexpr std::string_view typeName = "curve";
    static void Write(const Curve& curve, std::string& out) {
        out += '[';
        bool first = true;
        for (const auto& [x, y] : curve.Keys()) {
            if (!first) out += ',';
            first = false;
            out += '[';
            JsonText::AppendFloat(out, x);
            out += ',';
            JsonText::AppendFloat(out, y);
            out += ']';
        }
        out += ']';
    }
    static bool Read(Curve& curve, const JsonNode& json, JsonReadContext&) {
        if (!json.IsArray()) return false;
        std::vector<std::pair<float, float>> keys;
        for (size_t i = 0; i < json.Size(); ++i) {
            const JsonNode& key = json.At(i);
            float x = 0.0f, y = 0.0f;
            if (!key.IsArray() || key.Size() != 2 || !key.At(0).GetFloat(x) || !key.At(1).GetFloat(y)) return false;
            keys.emplace_back(x, y);
        }
        curve.SetKeys(std::move(keys));
        return true;
    }
};

}  // namespace eng
