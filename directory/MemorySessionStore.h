#pragma once
// Sessions and sign-ins in this process's memory; gone when it exits.
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "directory/SessionStore.h"

namespace offroad::directory {

class MemorySessionStore : public SessionStore {
public:
    FailReason Claim(const StoredSession& session, double now, double staleAfter, double expiry) override;
    std::optional<StoredSession> Get(const std::string& region, const std::string& name, double now) override;
    bool Beat(const std::string& region, const std::string& name, int32_t owner, int32_t players, double now,
              double expiry) override;
    void Remove(const std::string& region, const std::string& name, int32_t owner) override;
    std::optional<StoredSession> Match(const std::string& region, const SessionProperties& wanted, double now) override;
    void SaveToken(const std::string& token, int32_t playerId) override { tokens[token] = playerId; }
    int32_t PlayerOfToken(const std::string& token) override;
    int32_t NewPlayerId() override { return ++lastPlayerId; }
    size_t Count(const std::string& region, double now) override;

private:
    // The names under one index key ("region\nkey=value", or "region\n" for all visible), with
    // each name's place in the list so that a removal is constant time.
    struct Index {
        std::vector<std::string> names;
        std::unordered_map<std::string, size_t> at;
        void Add(const std::string& name);
        void Drop(const std::string& name);
    };
    static std::string Key(const std::string& region, const std::string& name) { return region + "\n" + name; }
    void Unindex(const StoredSession& s);
    void IndexIt(const StoredSession& s);
    void Erase(const std::string& key);

    std::unordered_map<std::string, StoredSession> sessions;
    std::unordered_map<std::string, Index> indexes;
    std::unordered_map<std::string, int32_t> tokens;
    int32_t lastPlayerId = 0;
    std::mt19937_64 random{std::random_device{}()};
};

}  // namespace offroad::directory
