#pragma once
// The game's one seedable random source.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static void Seed(uint64_t seed);
    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1].
    static float Value();

private:
    static std::mt19937_64& Engine();
};

}  // namespace eng
