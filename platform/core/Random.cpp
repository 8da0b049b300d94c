/*
 * Draws every number from one engine that is created with a fixed seed on first use, so a program
 * that never calls Seed gets the same sequence on each run.
 */
#include "platform/core/Random.h"

namespace eng {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine(5489u);
    return engine;
}

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns before drawing, so an empty range does not advance the sequence.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // 24 random bits give every float step in [0, 1] with both ends reachable.
    const uint64_t bits = Engine()() >> 40;
    const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace eng
