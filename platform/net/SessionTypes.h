#pragma once
// The session package's plain types: modes, start arguments and results with printable failure
// reasons, players, networked objects, the settings copy with its fixed region, and the token a
// new host restarts a session from.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace eng::net {

enum class SessionMode { Host, Client, AutoHostOrClient };

enum class FailReason {
    Ok,
    SessionNameExists,
    ServerAlreadyInSession,
    GameNotFound,
    NoOpenGame,
    GameIsFull,
    VersionMismatch,
    Refused,
    ConnectFailed,
    DirectoryUnreachable,
    NotSignedIn,
    TooManyAttempts,
    InvalidArguments,
    Timeout,
    HostMigration,
    ServerLost,
    Kicked,
    ProtocolError,
    Shutdown,
};
const char* NameOf(FailReason reason);

using SessionProperties = std::map<std::string, std::string>;

// Limits of what a session carries, checked on every side.
inline constexpr size_t kMaxSessionNameLength = 32;
inline constexpr size_t kMaxProperties = 8;
inline constexpr size_t kMaxPropertyKeyLength = 32;
inline constexpr size_t kMaxPropertyValueLength = 64;
inline constexpr int kDefaultMaxPlayers = 16;
inline constexpr size_t kMaxInputBytes = 64;
inline constexpr size_t kMaxStateBytes = 16;
inline constexpr size_t kMaxDataBytes = 32 * 1024;
inline constexpr size_t kMaxRpcArgBytes = 4 * 1024;
inline constexpr size_t kMaxTemplateNameLength = 64;

// A session name: 1 to 32 characters of letters, digits, '-' and '_'.
bool IsValidSessionName(const std::string& name);
bool AreValidProperties(const SessionProperties& properties);

// A player of the session; 0 is none. Ids are the host's, unique within a session.
struct PlayerRef {
    int32_t id = 0;
    bool IsValid() const { return id > 0; }
    bool operator==(const PlayerRef&) const = default;
    auto operator<=>(const PlayerRef&) const = default;
};

struct SessionSettings {
    // Empty: the region of the best ping.
    std::string fixedRegion;
};

struct RegionPing {
    std::string code;
    int pingMs = 0;
};

struct MigrationPeer {
    int32_t playerId = 0;
    std::string address;  // where that peer listens when it becomes the host
};

// What a peer knows of its session, enough to carry it on under a new host.
struct MigrationToken {
    std::string sessionName;
    SessionProperties properties;
    bool visible = true;
    int maxPlayers = kDefaultMaxPlayers;
    std::string region;
    int32_t oldHostId = 0;
    int32_t newHostId = 0;
    std::vector<MigrationPeer> peers;  // every player but the lost host, by id
};

struct StartGameArgs {
    SessionMode mode = SessionMode::AutoHostOrClient;
    std::optional<std::string> sessionName;
    SessionProperties properties;
    bool isVisible = true;
    int maxPlayers = kDefaultMaxPlayers;
    std::optional<SessionSettings> settings;
    // A host migration's restart: everything above comes from the token.
    std::optional<MigrationToken> migrationToken;
    std::function<void()> resume;
};

struct StartResult {
    bool ok = false;
    FailReason reason = FailReason::Ok;
};

enum class ShutdownReason { Ok, HostMigration, Error };

// A networked object as every peer sees it; the same id names it on all of them.
struct NetworkObject {
    uint32_t id = 0;
    std::string templateName;
    PlayerRef inputAuthority;
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    std::vector<uint8_t> state;  // host-written bytes, replicated
    bool hasInputAuthority = false;
    bool hasStateAuthority = false;
};

}  // namespace eng::net
