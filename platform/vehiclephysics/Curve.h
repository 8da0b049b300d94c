#pragma once
// A piecewise-linear curve over sorted keys, flat beyond its ends. The package's spring and damper
// shapes are such curves: the input and output units are documented where each is used.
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

}  // namespace eng
