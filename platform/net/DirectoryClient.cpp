/*
 * Carries requests to directories and matches each reply to the callback waiting for it. Send
 * files a request in pending and opens a connection if its address has none; Flush hands it to the
 * transport once that connection is up; Update drains the transport and finishes requests by
 * reply, lost connection or deadline. The public calls build a request and wrap the caller's
 * callback, while the identity, own region and last pings are kept between calls. An entry leaves
 * pending before its callback runs, so the callback may start new requests.
 */
#include "platform/net/DirectoryClient.h"

#include <memory>

namespace eng::net {

DirectoryClient::DirectoryClient(std::string addr, std::shared_ptr<Transport> t)
    : address(std::move(addr)), transport(std::move(t)) {}

void DirectoryClient::Send(DirectoryRequest request, const std::string& to,
                           std::function<void(const DirectoryReply&)> answer) {
    request.requestId = nextRequest++;
    // The token is copied in now, not when the request leaves, so a request queued before a
    // sign-in has answered carries the earlier token. SignIn fills in its own.
    if (request.kind != MessageKind::DirSignIn) request.token = token;
    // The clock is the next Update's: a client made or idle for a while has an old `now`.
    Pending p{request, to, -1, false, std::move(answer)};
    // Requests to one address share a connection. It starts as not connected, which holds them
    // back in Flush until Update sees the Connected event.
    if (!connections.count(to)) {
        ConnectionId id = transport->Connect(to);
        connections[to] = id;
        connected[id] = false;
    }
    pending[request.requestId] = std::move(p);
    Flush();
}

void DirectoryClient::Flush() {
    for (auto& [id, p] : pending) {
        if (p.sent) continue;
        auto c = connections.find(p.address);
        if (c == connections.end() || !connected[c->second]) continue;
        transport->Send(c->second, Channel::Reliable, Encode(p.request));
        p.sent = true;
    }
}

// Answers with a locally made reply: beyond the number, kind and status its fields keep their
// defaults, so callbacks handle failures and real replies in one path.
void DirectoryClient::Fail(Pending& p, FailReason reason) {
    DirectoryReply r;
    r.requestId = p.request.requestId;
    r.answers = p.request.kind;
    r.status = reason;
    auto answer = std::move(p.answer);
    if (answer) answer(r);
}

void DirectoryClient::Update(double t) {
    now = t;
    events.clear();
    transport->Poll(events);
    for (auto& e : events) {
        if (e.type == TransportEvent::Type::Connected) {
            connected[e.connection] = true;
        } else if (e.type == TransportEvent::Type::Disconnected) {
            std::string lost;
            for (auto it = connections.begin(); it != connections.end(); ++it) {
                if (it->second == e.connection) {
                    lost = it->first;
                    // The connection is forgotten before the callbacks below run, so a request
                    // they send to the same address opens a new one.
                    connections.erase(it);
                    break;
                }
            }
            connected.erase(e.connection);
            // The ids are gathered first because Fail runs callbacks that can add to pending, and
            // erasing entries inside a range loop over the map would break its iterator.
            std::vector<uint32_t> failed;
            for (auto& [id, p] : pending) {
                if (p.address == lost) failed.push_back(id);
            }
            for (uint32_t id : failed) {
                Pending p = std::move(pending[id]);
                pending.erase(id);
                Fail(p, FailReason::DirectoryUnreachable);
            }
        } else {
            auto frame = ReadFrame(e.data);
            if (!frame) continue;
            auto reply = DecodeReply(*frame);
            if (!reply) continue;
            auto it = pending.find(reply->requestId);
            // A reply that comes after its request has timed out finds no entry and is dropped.
            // One that names another kind is dropped too, and the request goes on waiting.
            if (it == pending.end() || it->second.request.kind != reply->answers) continue;
            Pending p = std::move(it->second);
            pending.erase(it);
            if (p.answer) p.answer(*reply);
        }
    }
    Flush();
    std::vector<uint32_t> late;
    for (auto& [id, p] : pending) {
        // A deadline of -1 means the wait has not begun. With a timeout of 3.0, a request first
        // seen here at 10.0 gets the deadline 13.0 and fails in the first Update at or after that.
        // Unsent requests count too, so a connection that does not come up also ends here.
        if (p.deadline < 0) p.deadline = now + requestTimeout;
        else if (now >= p.deadline) late.push_back(id);
    }
    for (uint32_t id : late) {
        auto it = pending.find(id);
        if (it == pending.end()) continue;
        Pending p = std::move(it->second);
        pending.erase(it);
        // A directory that stopped answering may have gone away with the connection: the next
        // request connects afresh.
        auto c = connections.find(p.address);
        if (c != connections.end()) {
            transport->Disconnect(c->second);
            connected.erase(c->second);
            connections.erase(c);
        }
        Fail(p, FailReason::DirectoryUnreachable);
    }
}

void DirectoryClient::SignIn(Done done) {
    DirectoryRequest q;
    q.kind = MessageKind::DirSignIn;
    q.playerId = playerId;
    q.token = token;
    Send(q, address, [this, done](const DirectoryReply& r) {
        if (r.status == FailReason::Ok && r.playerId > 0 && !r.token.empty()) {
            playerId = r.playerId;
            token = r.token;
        }
        // An Ok reply without a positive id is reported as ProtocolError, and the stored identity
        // stays as it was.
        if (done) done(r.status == FailReason::Ok && r.playerId <= 0 ? FailReason::ProtocolError : r.status);
    });
}

void DirectoryClient::SignOut() {
    playerId = 0;
    token.clear();
}

void DirectoryClient::FetchRegions(RegionsDone done) {
    DirectoryRequest q;
    q.kind = MessageKind::DirRegions;
    Send(q, address, [this, done](const DirectoryReply& r) {
        // Kept even when the list of regions is empty, since BestRegion falls back on it.
        if (r.status == FailReason::Ok) ownRegion = r.region;
        if (r.status != FailReason::Ok || r.regions.empty()) {
            if (done) done(r.status == FailReason::Ok ? FailReason::DirectoryUnreachable : r.status, {});
            return;
        }
        // Each region's directory is pinged; the list is complete when every ping has answered or
        // timed out, and a region that did not answer is left out.
        struct Gather {
            std::vector<std::optional<RegionPing>> pings;
            size_t left = 0;
        };
        // Shared by the ping callbacks, and freed when the last of them is gone. The count is set
        // before the first ping is sent, and slots are filled by index, so the list keeps the
        // directory's order whichever answer comes first.
        auto gather = std::make_shared<Gather>();
        gather->pings.resize(r.regions.size());
        gather->left = r.regions.size();
        for (size_t i = 0; i < r.regions.size(); ++i) {
            DirectoryRequest ping;
            ping.kind = MessageKind::DirPing;
            ping.sentAt = now;
            std::string code = r.regions[i].code;
            Send(ping, r.regions[i].address, [this, gather, i, code, done](const DirectoryReply& pong) {
                if (pong.status == FailReason::Ok) {
                    // sentAt is this client's own clock handed back, so the two machines' clocks
                    // need not agree. Adding 0.5 rounds to the nearest millisecond: 0.0437 s gives
                    // 43.7 + 0.5, cut to 44.
                    gather->pings[i] = RegionPing{code, static_cast<int>((now - pong.sentAt) * 1000.0 + 0.5)};
                }
                if (--gather->left > 0) return;
                std::vector<RegionPing> list;
                for (auto& p : gather->pings) {
                    if (p) list.push_back(*p);
                }
                // Replaced even by an empty list, so after a fetch in which no region answered
                // BestRegion gives the directory's own region.
                lastPings = list;
                if (done) done(list.empty() ? FailReason::DirectoryUnreachable : FailReason::Ok, list);
            });
        }
    });
}

std::string DirectoryClient::BestRegion() const {
    const RegionPing* best = nullptr;
    for (const auto& p : lastPings) {
        // The strict comparison keeps the earlier region on a tie: of 40, 25 and 25 the second
        // wins.
        if (!best || p.pingMs < best->pingMs) best = &p;
    }
    if (best) return best->code;
    return ownRegion;
}

void DirectoryClient::SessionRequest(MessageKind kind, const SessionEntry& session, Done done) {
    DirectoryRequest q;
    q.kind = kind;
    q.session = session;
    Send(q, address, [done](const DirectoryReply& r) {
        if (done) done(r.status);
    });
}

void DirectoryClient::FindRequest(MessageKind kind, const SessionEntry& wanted, Found found) {
    DirectoryRequest q;
    q.kind = kind;
    q.session = wanted;
    Send(q, address, [found](const DirectoryReply& r) {
        // A session is passed on only with an Ok status; Ok without a session is possible, so the
        // caller must check both.
        if (found) found(r.status, r.status == FailReason::Ok ? r.session : std::nullopt);
    });
}

void DirectoryClient::Register(const SessionEntry& s, Done done) { SessionRequest(MessageKind::DirRegister, s, std::move(done)); }

void DirectoryClient::Heartbeat(const SessionEntry& s, Done done) { SessionRequest(MessageKind::DirHeartbeat, s, std::move(done)); }

void DirectoryClient::Unregister(const SessionEntry& s) { SessionRequest(MessageKind::DirUnregister, s, nullptr); }

void DirectoryClient::Lookup(const std::string& region, const std::string& name, Found found) {
    SessionEntry wanted;
    wanted.region = region;
    wanted.name = name;
    FindRequest(MessageKind::DirLookup, wanted, std::move(found));
}

void DirectoryClient::Match(const std::string& region, const SessionProperties& properties, Found found) {
    // The name stays empty, which ReadSession accepts.
    SessionEntry wanted;
    wanted.region = region;
    wanted.properties = properties;
    FindRequest(MessageKind::DirMatch, wanted, std::move(found));
}

}  // namespace eng::net
