/*
 * Turns a peer's bytes into a PlayerData through a chain of checks, each of which can end the read
 * with an error. ReadPeerPlayerData fills a local record, passes its decals to ClampPeerDecals and
 * sets the result's data only at the end, so a refusal hands out no half-read record.
 */
#include "multiplayer/session/PeerPlayerData.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/JsonRecord.h"
#include "platform/net/SessionTypes.h"
#include "world/hud/PeerText.h"

namespace offroad {
namespace {

bool Finite(const eng::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const eng::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool Finite(const eng::Color& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace

std::string ClampPeerDecals(DecalsData& decals) {
    auto& layers = decals.layer_datas;
    // Null layers go first, so they do not count towards the limit and the loop can dereference
    // each entry. Of 20 real layers the first 16 stay.
    layers.erase(std::remove(layers.begin(), layers.end(), nullptr), layers.end());
    if (layers.size() > PeerDecalLimits::maxLayers) layers.resize(PeerDecalLimits::maxLayers);
    for (const auto& layer : layers) {
        // Must precede the clamp, which would let a NaN size through.
        if (!std::isfinite(layer->size) || !std::isfinite(layer->angle) || !Finite(layer->position) ||
            !Finite(layer->rotation) || !Finite(layer->color))
            return "a decal layer holds a number that is not finite";
        // A size of 0.1 becomes 0.25, and 50 becomes 30.
        layer->size = std::clamp(layer->size, PeerDecalLimits::minSize, PeerDecalLimits::maxSize);
    }
    return {};
}

PeerPlayerDataResult ReadPeerPlayerData(std::span<const uint8_t> bytes) {
    PeerPlayerDataResult result;
    // Checked before parsing, so an oversized message costs no parse.
    if (bytes.size() > eng::net::kMaxDataBytes) {
        result.error = "longer than a player's data may be";
        return result;
    }
    PlayerData data;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    eng::JsonReadResult read = eng::Json::Populate(data, text);
    if (!read) {
        result.error = read.error;
        return result;
    }
    // Our own writer never gives a field of the wrong type; a peer that does is not trusted with the rest.
    if (!read.warnings.empty()) {
        result.error = read.warnings.front();
        return result;
    }
    std::string refused = ClampPeerDecals(data.vehicleData.decalsData);
    if (!refused.empty()) {
        result.error = refused;
        return result;
    }
    data.nickname = InertPeerText(data.nickname, kNicknameLimit);
    result.data = std::move(data);
    return result;
}

}  // namespace offroad
