#pragma once
// The messages between the game and the directory service. Every request carries a number its
// reply repeats; every request after sign-in carries the access token, which names the player.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/SessionTypes.h"
#include "platform/net/Wire.h"

namespace eng::net {

inline constexpr size_t kMaxTokenLength = 64;
inline constexpr size_t kMaxAddressLength = 64;
inline constexpr size_t kMaxRegionCodeLength = 16;
inline constexpr size_t kMaxRegions = 16;

struct SessionEntry {
    std::string region;
    std::string name;
    std::string address;
    SessionProperties properties;
    bool visible = true;
    int32_t players = 0;
    int32_t maxPlayers = kDefaultMaxPlayers;
};

struct RegionEntry {
    std::string code;
    std::string address;
};

struct DirectoryRequest {
    MessageKind kind = MessageKind::DirPing;
    uint32_t requestId = 0;
    std::string token;       // sign-in: the one to resume, or empty
    int32_t playerId = 0;    // sign-in: the id to resume, or 0
    double sentAt = 0;       // ping
    SessionEntry session;    // register, heartbeat (name, region, players), unregister, lookup, match
};

struct DirectoryReply {
    uint32_t requestId = 0;
    MessageKind answers = MessageKind::DirPing;
    FailReason status = FailReason::Ok;
    int32_t playerId = 0;
    std::string token;
    std::vector<RegionEntry> regions;
    std::string region;  // ping and regions: the answering directory's region
    double sentAt = 0;   // ping: the request's, handed back
    std::optional<SessionEntry> session;
};

std::vector<uint8_t> Encode(const DirectoryRequest& request);
std::vector<uint8_t> Encode(const DirectoryReply& reply);
// Nothing when the message is malformed or breaks a limit.
std::optional<DirectoryRequest> DecodeRequest(const Frame& frame);
std::optional<DirectoryReply> DecodeReply(const Frame& frame);

void WriteProperties(ByteWriter& w, const SessionProperties& properties);
bool ReadProperties(ByteReader& r, SessionProperties& properties);

}  // namespace eng::net
