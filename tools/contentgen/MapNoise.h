/*
 * Gives repeatable pseudo-random numbers and smooth noise, with two small helpers for blending.
 * Hash turns a lattice point and a seed into bits; Noise picks a direction from those bits at each
 * cell corner and blends the four corners. Fbm and Ridged sum several such layers, each with a
 * seed of its own. Nothing is stored between calls, so the order of calls cannot change a result.
 */
#pragma once
// Gradient noise from an integer hash, so the same seed gives the same numbers on every run; a
// period makes it tile (the ground textures).
#include <cmath>
#include <cstdint>

namespace contentgen {

// Works in unsigned numbers, where overflow wraps by definition and negative coordinates are as
// good as positive ones. Changing a constant or a shift moves everything placed or shaped by it.
inline uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// 0..1
inline float Hash01(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f; }

class Noise {
public:
    explicit Noise(uint32_t seed, int period = 0) : seed(seed), period(period) {}

    // -1..1 roughly, smooth.
    float Gradient(float x, float y) const {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // This fade has zero slope and curvature at 0 and 1, so neighbouring cells join without a
        // visible crease.
        const float ux = fx * fx * fx * (fx * (fx * 6 - 15) + 10), uy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
        const float a = Corner(x0, y0, fx, fy), b = Corner(x0 + 1, y0, fx - 1, fy);
        const float c = Corner(x0, y0 + 1, fx, fy - 1), d = Corner(x0 + 1, y0 + 1, fx - 1, fy - 1);
        const float ab = a + (b - a) * ux, cd = c + (d - c) * ux;
        // Unit directions give at most about 0.707, at a cell's centre; 1.4 stretches that to
        // about 1.
        return (ab + (cd - ab) * uy) * 1.4f;
    }

    // Octaves of Gradient, each twice the frequency and half the amplitude: about -1..1.
    float Fbm(float x, float y, int octaves) const {
        float sum = 0, amp = 0.5f, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += amp * Shifted(0, o).Gradient(x, y);
            norm += amp;
            x *= 2.0f;
            y *= 2.0f;
            amp *= 0.5f;
        }
        // Dividing by the summed amplitudes keeps the range whatever the count: three octaves sum
        // to 0.875. At least one octave is needed, or this is 0 / 0.
        return sum / norm;
    }

    // Sharp crests where the noise crosses zero: 0..1.
    float Ridged(float x, float y, int octaves) const {
        float sum = 0, amp = 0.5f, norm = 0, weight = 1.0f;
        for (int o = 0; o < octaves; ++o) {
            float r = 1.0f - std::fabs(Shifted(17, o).Gradient(x, y));
            r *= r;
            sum += r * amp * weight;
            norm += amp;
            // A low value here damps the next octave, so fine detail gathers on the crests and the
            // hollows stay smooth.
            weight = std::fmin(1.0f, r * 1.5f);
            x *= 2.0f;
            y *= 2.0f;
            amp *= 0.5f;
        }
        return sum / norm;
    }

private:
    Noise Shifted(int layer, int octave) const {
        // The period doubles along with the coordinates, so the sum still tiles: period 8 becomes
        // 32 at octave 2.
        return Noise(seed + static_cast<uint32_t>(layer + octave) * 7919u, period ? period << octave : 0);
    }
    float Corner(int ix, int iy, float dx, float dy) const {
        if (period > 0) {
            // The remainder of a negative number is negative, hence the second step: -1 with
            // period 8 gives -1, then 7.
            ix = ((ix % period) + period) % period;
            iy = ((iy % period) + period) % period;
        }
        // Sixteen directions round the circle.
        static constexpr float kDir[16][2] = {
            {1.0f, 0.0f},     {0.924f, 0.383f},  {0.707f, 0.707f},  {0.383f, 0.924f},
            {0.0f, 1.0f},     {-0.383f, 0.924f}, {-0.707f, 0.707f}, {-0.924f, 0.383f},
            {-1.0f, 0.0f},    {-0.924f, -0.383f}, {-0.707f, -0.707f}, {-0.383f, -0.924f},
            {0.0f, -1.0f},    {0.383f, -0.924f}, {0.707f, -0.707f}, {0.924f, -0.383f}};
        // The top four bits give an index of 0 to 15.
        const float* g = kDir[Hash(ix, iy, seed) >> 28];
        return g[0] * dx + g[1] * dy;
    }

    uint32_t seed;
    int period;
};

// The edges must differ. Values outside them are held at 0 or 1; 23 between 14 and 32 gives 0.5.
inline float Smoothstep(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace contentgen
