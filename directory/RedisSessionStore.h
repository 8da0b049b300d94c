#pragma once
// Sessions and sign-ins in Redis, shared by every directory process that names the same server.
// A session is one key that expires by itself ("offroad:s:REGION:NAME", its record as JSON with
// the expiry on the directory's clock), listed in one set per property pair of its region for the
// random match; a set member whose key has lapsed is dropped when a match comes across it.
#include <memory>
#include <random>
#include <string>

#include "directory/SessionStore.h"

struct redisContext;

namespace offroad::directory {

class RedisSessionStore : public SessionStore {
public:
    // "redis://HOST:PORT"; Connected() says whether it answered.
    explicit RedisSessionStore(const std::string& url);
    ~RedisSessionStore() override;
    bool Connected() const { return context != nullptr; }
    const std::string& Error() const { return error; }

    FailReason Claim(const StoredSession& session, double now, double staleAfter, double expiry) override;
    std::optional<StoredSession> Get(const std::string& region, const std::string& name, double now) override;
    bool Beat(const std::string& region, const std::string& name, int32_t owner, int32_t players, double now,
              double expiry) override;
    void Remove(const std::string& region, const std::string& name, int32_t owner) override;
    std::optional<StoredSession> Match(const std::string& region, const SessionProperties& wanted, double now) override;
    void SaveToken(const std::string& token, int32_t playerId) override;
    int32_t PlayerOfToken(const std::string& token) override;
    int32_t NewPlayerId() override;
    size_t Count(const std::string& region, double now) override;

    // Every key of the store's own, for a test's clean start.
    void Clear();

private:
    bool Reconnect();
    void Write(const std::string& key, const StoredSession& s, double expiry);
    void Index(const StoredSession& s, bool add);

    std::string host;
    int port = 6379;
    redisContext* context = nullptr;
    std::string error;
    std::mt19937_64 random{std::random_device{}()};
};

bool ParseRedisUrl(const std::string& url, std::string& host, int& port);

}  // namespace offroad::directory
