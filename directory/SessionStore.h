#pragma once
// Where the directory keeps its sessions and sign-ins: in this process, or in Redis so that several
// directory processes share them and any one can restart without losing a session.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/DirectoryProtocol.h"

namespace offroad::directory {

using eng::net::FailReason;
using eng::net::SessionEntry;
using eng::net::SessionProperties;

struct StoredSession {
    SessionEntry entry;
    int32_t owner = 0;      // the player who registered it
    double expiresAt = 0;   // on the directory's clock
    double beatAt = 0;      // its last registration or heartbeat
};

class SessionStore {
public:
    virtual ~SessionStore() = default;
    // Ok, or SessionNameExists when a live session of another owner, beaten within `staleAfter`,
    // holds the name; DirectoryUnreachable when the store cannot be reached.
    virtual FailReason Claim(const StoredSession& session, double now, double staleAfter, double expiry) = 0;
    virtual std::optional<StoredSession> Get(const std::string& region, const std::string& name, double now) = 0;
    // The live session's new player count and expiry; false when it is gone or another's.
    virtual bool Beat(const std::string& region, const std::string& name, int32_t owner, int32_t players, double now,
                      double expiry) = 0;
    virtual void Remove(const std::string& region, const std::string& name, int32_t owner) = 0;
    // A random live, visible session with room whose properties hold all of `wanted`.
    virtual std::optional<StoredSession> Match(const std::string& region, const SessionProperties& wanted, double now) = 0;
    virtual void SaveToken(const std::string& token, int32_t playerId) = 0;
    // 0 when the token is unknown.
    virtual int32_t PlayerOfToken(const std::string& token) = 0;
    virtual int32_t NewPlayerId() = 0;
    // Live sessions of a region, for the tests and the log line at start.
    virtual size_t Count(const std::string& region, double now) = 0;
};

// True when the session may be offered to a random match for `wanted`.
bool Matches(const StoredSession& s, const SessionProperties& wanted, double now);

}  // namespace offroad::directory
