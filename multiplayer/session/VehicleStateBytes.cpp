/*
 * Maps each vehicle value through a shared 0 to 1 range to a byte and back.
 */
#include "multiplayer/session/VehicleStateBytes.h"

#include <algorithm>
#include <cmath>

namespace offroad {
namespace {

float Clamp01(float v) {
    // A NaN would pass through clamp, and converting it to an integer is undefined; infinities
    // also become 0.
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

uint8_t Quantise(float unit) { return static_cast<uint8_t>(std::trunc(Clamp01(unit) * kStateScale)); }

float Unit(uint8_t b) { return std::min(1.0f, b / static_cast<float>(kStateScale)); }

}  // namespace

// Straight ahead, 0, becomes 0.5 and then 125, which decodes to exactly 0.
uint8_t EncodeSteering(float steering) { return Quantise((steering + 1.0f) * 0.5f); }
float DecodeSteering(uint8_t b) { return Unit(b) * 2.0f - 1.0f; }

uint8_t EncodeRpm(float rpm, float maxRpm) {
    if (!(maxRpm > 0.0f)) return 0;
    return Quantise(rpm / maxRpm);
}
float DecodeRpm(uint8_t b, float maxRpm) { return maxRpm * Unit(b); }

uint8_t EncodeDirt(float dirt) { return Quantise(dirt); }
float DecodeDirt(uint8_t b) { return Unit(b); }

}  // namespace offroad
