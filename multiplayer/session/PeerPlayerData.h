#pragma once
// A player's data as it comes from another peer: read in full or not at all, its nickname made
// inert and its decal layers held to what the decal editor itself can make. What the vehicle
// record check refuses is left to the vehicle's creation, which runs it on every record.
#include <optional>
#include <span>
#include <string>

#include "multiplayer/session/PlayerData.h"

namespace offroad {

struct PeerDecalLimits {
    static constexpr size_t maxLayers = 16;
    static constexpr float minSize = 0.25f;
    static constexpr float maxSize = 30.0f;
};

struct PeerPlayerDataResult {
    std::optional<PlayerData> data;
    std::string error;  // why nothing was taken
};

// Bytes: the UTF-8 JSON of a PlayerData. Refused: not JSON, not an object, a field of the wrong
// type, a number in a decal layer that is not finite. Clamped: layers past the limit dropped, sizes into range, nickname.
PeerPlayerDataResult ReadPeerPlayerData(std::span<const uint8_t> bytes);

// The same limits on a record already read.
std::string ClampPeerDecals(DecalsData& decals);

}  // namespace offroad
