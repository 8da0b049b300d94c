#pragma once
// The session protocol's messages between a host and its clients, each with its encoder and its
// bounded decoder. A decoder gives nothing for a message that is short, long, or breaks a limit.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/SessionTypes.h"
#include "platform/net/Wire.h"

namespace eng::net {

using DataKey = std::array<int32_t, 4>;
inline constexpr size_t kMaxObjects = 256;

struct HelloMsg {
    std::string sessionName;
    SessionProperties properties;
    int32_t resumePlayerId = 0;
    std::string listenAddress;
};
struct WelcomeMsg {
    int32_t playerId = 0;
    int32_t hostPlayerId = 0;
    std::string sessionName;
    SessionProperties properties;
    bool visible = true;
    int32_t maxPlayers = kDefaultMaxPlayers;
    std::string region;
};
struct PlayerMsg {
    int32_t playerId = 0;
    std::string listenAddress;
};
struct SpawnMsg {
    uint32_t objectId = 0;
    std::string templateName;
    int32_t inputAuthority = 0;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    std::vector<uint8_t> state;
};
struct PlayerObjectMsg {
    int32_t playerId = 0;
    uint32_t objectId = 0;
};
struct StateEntry {
    uint32_t objectId = 0;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    std::vector<uint8_t> state;
};
struct StateMsg {
    uint32_t tick = 0;
    std::vector<StateEntry> objects;
};
struct InputMsg {
    uint32_t tick = 0;
    std::vector<uint8_t> bytes;
};
// Client to host carries no source: the host takes it from the connection.
struct RpcMsg {
    uint32_t objectId = 0;
    uint16_t rpcId = 0;
    int32_t source = 0;  // host to client only
    std::vector<uint8_t> args;
};
struct DataMsg {
    int32_t peer = 0;  // client to host: the target (0 the host); host to client: the sender
    DataKey key{};
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> EncodeHello(const HelloMsg& m);
std::vector<uint8_t> EncodeWelcome(const WelcomeMsg& m);
std::vector<uint8_t> EncodeRefuse(FailReason reason);
std::vector<uint8_t> EncodePlayer(MessageKind kind, const PlayerMsg& m);
std::vector<uint8_t> EncodeSpawn(const SpawnMsg& m);
std::vector<uint8_t> EncodeDespawn(uint32_t objectId);
std::vector<uint8_t> EncodePlayerObject(const PlayerObjectMsg& m);
std::vector<uint8_t> EncodeState(const StateMsg& m);
std::vector<uint8_t> EncodeInput(const InputMsg& m);
std::vector<uint8_t> EncodeRpc(const RpcMsg& m, bool fromHost);
std::vector<uint8_t> EncodeData(const DataMsg& m);
std::vector<uint8_t> EncodeEmpty(MessageKind kind);

std::optional<HelloMsg> DecodeHello(const Frame& f);
std::optional<WelcomeMsg> DecodeWelcome(const Frame& f);
std::optional<FailReason> DecodeRefuse(const Frame& f);
std::optional<PlayerMsg> DecodePlayer(const Frame& f);
std::optional<SpawnMsg> DecodeSpawn(const Frame& f);
std::optional<uint32_t> DecodeDespawn(const Frame& f);
std::optional<PlayerObjectMsg> DecodePlayerObject(const Frame& f);
std::optional<StateMsg> DecodeState(const Frame& f);
std::optional<InputMsg> DecodeInput(const Frame& f);
std::optional<RpcMsg> DecodeRpc(const Frame& f, bool fromHost);
std::optional<DataMsg> DecodeData(const Frame& f);
bool DecodeEmpty(const Frame& f);

// A pose a peer may hold: finite, and a rotation of usable length, which comes back normalised.
bool SanePose(const Vector3& position, Quaternion& rotation);

}  // namespace eng::net
