#pragma once
// The three networked bytes of a player's vehicle (steering, engine speed, dirt), each a value
// quantised to 0..250 so a peer's byte above 250 still decodes within range.
#include <cstdint>

namespace offroad {

inline constexpr int kStateSteering = 0;
inline constexpr int kStateRpm = 1;
inline constexpr int kStateDirt = 2;
inline constexpr int kVehicleStateBytes = 3;
inline constexpr uint8_t kStateScale = 250;

// steering -1..1
uint8_t EncodeSteering(float steering);
float DecodeSteering(uint8_t b);
// An engine speed against its limit; a limit of 0 (or less) gives 0.
uint8_t EncodeRpm(float rpm, float maxRpm);
float DecodeRpm(uint8_t b, float maxRpm);
// dirt 0..1
uint8_t EncodeDirt(float dirt);
float DecodeDirt(uint8_t b);

}  // namespace offroad
