#pragma once
// The record the owner of a player object hands in each tick: where its vehicle is and how fast
// its engine turns. 29 bytes: position (3 x f32), rotation (x, y, z, w as f32), rpm byte.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace offroad {

struct NetworkVehicleInputData {
    eng::Vector3 Position{0.0f};
    eng::Quaternion Rotation{1, 0, 0, 0};
    uint8_t Rpm = 0;
};

inline constexpr size_t kVehicleInputBytes = 29;

std::vector<uint8_t> EncodeVehicleInput(const NetworkVehicleInputData& input);
// Nothing for a record of another length, a value that is not finite, a rotation far from unit
// length or an rpm byte above 250; the rotation is normalised.
std::optional<NetworkVehicleInputData> DecodeVehicleInput(std::span<const uint8_t> bytes);

}  // namespace offroad
