#pragma once
// The game's side of the directory service: anonymous sign-in, the regions and their pings, a
// hosted session's registration and heartbeats, and finding a session by name or by properties.
// Every call answers through its callback from a later Update, exactly once; a directory that does
// not answer within the request timeout answers DirectoryUnreachable.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/DirectoryProtocol.h"
#include "platform/net/Transport.h"

namespace eng::net {

class DirectoryClient {
public:
    DirectoryClient(std::string address, std::shared_ptr<Transport> transport);

    void Update(double now);

    using Done = std::function<void(FailReason)>;
    using Found = std::function<void(FailReason, std::optional<SessionEntry>)>;
    using RegionsDone = std::function<void(FailReason, std::vector<RegionPing>)>;

    // Resumes the stored identity when there is one, else makes a new one.
    void SignIn(Done done);
    void SignOut();
    bool IsSignedIn() const { return playerId != 0; }
    int32_t PlayerId() const { return playerId; }
    // Kept for the requests; never written to a log.
    const std::string& AccessToken() const { return token; }

    // The regions in the directory's order, each with the time its directory took to answer.
    void FetchRegions(RegionsDone done);
    // The region of the lowest ping of the last fetch; the directory's own region before one.
    std::string BestRegion() const;

    void Register(const SessionEntry& session, Done done);
    void Heartbeat(const SessionEntry& session, Done done = nullptr);
    void Unregister(const SessionEntry& session);
    void Lookup(const std::string& region, const std::string& name, Found found);
    void Match(const std::string& region, const SessionProperties& properties, Found found);

    const std::string& Address() const { return address; }
    double requestTimeout = 3.0;

private:
    struct Pending {
        DirectoryRequest request;
        std::string address;
        double deadline = 0;
        bool sent = false;
        std::function<void(const DirectoryReply&)> answer;
    };
    void SessionRequest(MessageKind kind, const SessionEntry& session, Done done);
    void FindRequest(MessageKind kind, const SessionEntry& wanted, Found found);
    void Send(DirectoryRequest request, const std::string& to, std::function<void(const DirectoryReply&)> answer);
    void Flush();
    void Fail(Pending& p, FailReason reason);

    std::string address;
    std::shared_ptr<Transport> transport;
    std::map<std::string, ConnectionId> connections;
    std::map<ConnectionId, bool> connected;
    std::map<uint32_t, Pending> pending;
    uint32_t nextRequest = 1;
    double now = 0;
    int32_t playerId = 0;
    std::string token;
    std::string ownRegion;
    std::vector<RegionPing> lastPings;
    std::vector<TransportEvent> events;
};

}  // namespace eng::net
