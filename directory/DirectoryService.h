#pragma once
// The directory's answers, apart from any network: sign-in, the regions, the ping, and the
// sessions' registration, heartbeats, lookup by name and random match. The time is handed in, so
// a test runs the expiry on a virtual clock.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "directory/SessionStore.h"
#include "platform/net/DirectoryProtocol.h"

namespace offroad::directory {

struct DirectoryConfig {
    std::string region = "us";
    // Every region players may choose, this one among them; empty: this one alone.
    std::vector<eng::net::RegionEntry> regions;
    std::string ownAddress;
    // A session whose host stops beating is gone after this long.
    double expiry = 10.0;
    // A session not beaten for this long may be taken over under its name (a new host after the
    // old one was lost).
    double staleAfter = 3.0;
    // Lookups by name from one address: this many at once, then this many a second.
    double lookupBurst = 10;
    double lookupsPerSecond = 2;
    // New player ids handed to one address: this many at once, then this many a second, so that a
    // loop of sign-ins cannot fill the store with players.
    double signInBurst = 20;
    double signInsPerSecond = 1;
};

class DirectoryService {
public:
    DirectoryService(DirectoryConfig config, std::unique_ptr<SessionStore> store);
    eng::net::DirectoryReply Handle(const eng::net::DirectoryRequest& request, const std::string& fromAddress, double now);
    SessionStore& Store() { return *store; }
    const DirectoryConfig& Config() const { return config; }

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    using Buckets = std::map<std::string, Bucket>;
    // One attempt from the address's bucket; false when it is empty.
    static bool Take(Buckets& buckets, double burst, double perSecond, const std::string& fromAddress, double now);
    DirectoryConfig config;
    std::unique_ptr<SessionStore> store;
    Buckets lookupBuckets;
    Buckets signInBuckets;
};

// 32 random bytes as hex, from the system's secure source.
std::string NewAccessToken();

}  // namespace offroad::directory
