/*
 * Packs a vehicle's pose and rpm byte into a fixed record and unpacks it again with checks. The
 * bytes carry no field names, so both directions must keep the same order.
 */
#include "multiplayer/session/VehicleInputRecord.h"

#include <cmath>
#include <cstring>

#include "multiplayer/session/VehicleStateBytes.h"

namespace offroad {
namespace {

void PutF32(std::vector<uint8_t>& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // Shifting puts the low byte first whatever the machine's own order: 1.0f, bits 0x3F800000,
    // becomes 00 00 80 3F.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

float GetF32(const uint8_t* p) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(p[i]) << (8 * i);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Farther than any world a map holds; a pose beyond it is a peer's invention.
constexpr float kMaxCoordinate = 100000.0f;

}  // namespace

std::vector<uint8_t> EncodeVehicleInput(const NetworkVehicleInputData& in) {
    std::vector<uint8_t> out;
    out.reserve(kVehicleInputBytes);
    PutF32(out, in.Position.x);
    PutF32(out, in.Position.y);
    PutF32(out, in.Position.z);
    PutF32(out, in.Rotation.x);
    PutF32(out, in.Rotation.y);
    PutF32(out, in.Rotation.z);
    PutF32(out, in.Rotation.w);
    out.push_back(in.Rpm);
    return out;
}

std::optional<NetworkVehicleInputData> DecodeVehicleInput(std::span<const uint8_t> bytes) {
    if (bytes.size() != kVehicleInputBytes) return std::nullopt;
    float v[7];
    for (int i = 0; i < 7; ++i) {
        v[i] = GetF32(bytes.data() + 4 * i);
        // Must precede the range and length tests: a NaN compares false with everything and would
        // pass both.
        if (!std::isfinite(v[i])) return std::nullopt;
    }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(v[i]) > kMaxCoordinate) return std::nullopt;
    const float length = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5] + v[6] * v[6]);
    // A length of 1.005 is accepted and divided out below, 1.02 is refused. An all-zero rotation
    // fails too, so the division never meets zero.
    if (std::fabs(length - 1.0f) > 0.01f) return std::nullopt;
    if (bytes[28] > kStateScale) return std::nullopt;
    NetworkVehicleInputData in;
    in.Position = eng::Vector3(v[0], v[1], v[2]);
    in.Rotation.x = v[3] / length;
    in.Rotation.y = v[4] / length;
    in.Rotation.z = v[5] / length;
    in.Rotation.w = v[6] / length;
    in.Rpm = bytes[28];
    return in;
}

}  // namespace offroad
