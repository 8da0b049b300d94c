// A client's side of a session: joining, taking the host's replicated state, sending this peer's
// input, and carrying on under a new host when the old one is lost.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/SessionRunner.h"

namespace eng::net {

namespace {
// True for the kinds a running peer handles in the main switch. A second Welcome while running is
// therefore treated as malformed.
bool Welcomed(MessageKind k) { return k != MessageKind::Welcome && k != MessageKind::Refuse; }
}  // namespace

// Each branch leaves its verdict in ok, and a false one reaches the end, where this peer leaves
// the session. Branches that finish, rejoin or lose the host return at once, because the runner's
// state has changed under them.
void SessionRunner::ClientReceive(std::span<const uint8_t> data) {
    auto frame = ReadFrame(data);
    bool ok = frame.has_value();
    if (ok) {
        hostLastHeard = now;
        const Frame& f = *frame;
        bool awaitingWelcome = phase == Phase::Starting || phase == Phase::Rejoining;
        if (awaitingWelcome && f.kind == MessageKind::Welcome) {
            auto w = DecodeWelcome(f);
            ok = w && w->sessionName == sessionName;
            if (ok) {
                bool rejoined = phase == Phase::Rejoining;
                // The elected peer becomes the host address only once it has welcomed this one. A
                // later dismissal then leads back to the new host, not the lost one.
                if (rejoined && !rejoinAddress.empty()) hostAddress = rejoinAddress;
                localPlayer = PlayerRef{w->playerId};
                hostPlayerId = w->hostPlayerId;
                properties = w->properties;
                visible = w->visible;
                maxPlayers = w->maxPlayers;
                region = w->region;
                // The host lists every player again after its Welcome, this one included. An entry
                // kept from before would make that PlayerJoined a duplicate, which counts as
                // malformed.
                players.clear();
                phase = Phase::Running;
                lastTickTime = now;
                if (!rejoined) Finish(FailReason::Ok);
                Each([&](SessionCallbacks& r) { r.OnConnectedToServer(*this); });
            }
        } else if (awaitingWelcome && f.kind == MessageKind::Refuse) {
            auto reason = DecodeRefuse(f);
            ok = reason.has_value();
            if (ok && phase == Phase::Starting) {
                // A refusal that carries Ok must not end the start as a success.
                Finish(*reason == FailReason::Ok ? FailReason::Refused : *reason);
                return;
            }
            // While rejoining, a refusal is not final: the next attempt falls due 0.25 later.
            if (ok) nextRejoinAttempt = now + 0.25;
        } else if (phase == Phase::Running && f.kind == MessageKind::Refuse) {
            auto reason = DecodeRefuse(f);
            ok = reason.has_value();
            if (ok) {
                // Let go for a silence of this peer's own: the host is there, so back to it.
                Log::Info("session: the host let this peer go (" + std::string(NameOf(*reason)) + "); rejoining it");
                if (transport && hostConnection != kNoConnection) transport->Disconnect(hostConnection);
                hostConnection = kNoConnection;
                ForgetObjects();
                Rejoin();
                // Rejoin leaves the address to its caller. Here it is the same host again, with no
                // election.
                rejoinAddress = hostAddress;
                return;
            }
        } else if (awaitingWelcome) {
            // State travels unreliably and can overtake the reliable Welcome, so it is ignored
            // here and not taken for an error. Any other kind before the Welcome is malformed.
            ok = f.kind == MessageKind::KeepAlive || f.kind == MessageKind::State;
        } else if (!Welcomed(f.kind)) {
            ok = false;
        } else {
            switch (f.kind) {
            case MessageKind::PlayerJoined: {
                auto m = DecodePlayer(f);
                ok = m && !players.count(m->playerId) && players.size() < 256;
                if (ok) {
                    Peer p;
                    p.listenAddress = m->listenAddress;
                    players[m->playerId] = p;
                    RebuildToken();
                    PlayerRef joined{m->playerId};
                    Each([&](SessionCallbacks& r) { r.OnPlayerJoined(*this, joined); });
                }
                break;
            }
            case MessageKind::PlayerLeft: {
                auto m = DecodePlayer(f);
                ok = m.has_value();
                // Unlike a duplicate join, a departure of an unknown player is ignored, so
                // OnPlayerLeft runs only for players that were listed.
                if (ok && players.erase(m->playerId)) {
                    RebuildToken();
                    PlayerRef left{m->playerId};
                    Each([&](SessionCallbacks& r) { r.OnPlayerLeft(*this, left); });
                }
                break;
            }
            case MessageKind::Spawn: {
                auto m = DecodeSpawn(f);
                ok = m && !objects.count(m->objectId) && objects.size() < kMaxObjects;
                if (ok) {
                    NetworkObject o;
                    o.id = m->objectId;
                    o.templateName = m->templateName;
                    o.inputAuthority = PlayerRef{m->inputAuthority};
                    o.position = m->position;
                    o.rotation = m->rotation;
                    o.state = m->state;
                    // Fixed at spawn from the id the Welcome gave. ClientTick picks the objects to
                    // run by this flag.
                    o.hasInputAuthority = o.inputAuthority == localPlayer;
                    uint32_t id = o.id;
                    objects[id] = o;
                    // The hook gets the stored object, not the local copy, so what it changes is
                    // kept.
                    if (objectHooks) objectHooks->OnSpawned(*this, objects[id]);
                }
                break;
            }
            case MessageKind::Despawn: {
                auto id = DecodeDespawn(f);
                ok = id.has_value();
                if (ok && objects.count(*id)) {
                    // Links from players to the object go first, so the hook finds none left,
                    // while the object itself still exists until the hook returns.
                    for (auto it = playerObjects.begin(); it != playerObjects.end();) {
                        if (it->second == *id) it = playerObjects.erase(it);
                        else ++it;
                    }
                    if (objectHooks) objectHooks->OnDespawned(*this, objects[*id]);
                    objects.erase(*id);
                }
                break;
            }
            case MessageKind::PlayerObject: {
                auto m = DecodePlayerObject(f);
                ok = m.has_value();
                // Object id 0 removes the player's link. A link to an object not known here is
                // ignored, which is why the host sends spawns before links.
                if (ok && m->objectId == 0) playerObjects.erase(m->playerId);
                else if (ok && objects.count(m->objectId)) playerObjects[m->playerId] = m->objectId;
                break;
            }
            case MessageKind::State: {
                auto m = DecodeState(f);
                ok = m.has_value();
                // Unreliable: an older snapshot arriving late is not applied over a newer one.
                if (ok && static_cast<int32_t>(m->tick - lastStateTick) > 0) {
                    // The test above takes the signed difference of the ticks: after tick 10, a
                    // late 8 gives -2 and a repeated 10 gives 0, and both are skipped.
                    lastStateTick = m->tick;
                    for (auto& e : m->objects) {
                        auto it = objects.find(e.objectId);
                        // Snapshots and spawns use different channels, so an entry may name an
                        // object not yet spawned here or already despawned.
                        if (it == objects.end()) continue;
                        it->second.position = e.position;
                        it->second.rotation = e.rotation;
                        it->second.state = std::move(e.state);
                    }
                }
                break;
            }
            case MessageKind::Rpc: {
                auto m = DecodeRpc(f, true);
                ok = m.has_value();
                if (ok) {
                    NetworkObject* o = Find(m->objectId);
                    auto rule = rpcRules.find(m->rpcId);
                    // Only an RPC for every peer comes from the host; one for the host alone is not ours.
                    if (o && rule != rpcRules.end() && rule->second.target == RpcRule::Target::All) {
                        RunRpc(*o, m->rpcId, PlayerRef{m->source}, m->args);
                    } else {
                        // A disallowed RPC is counted and dropped, but unlike a malformed message
                        // it does not end the session.
                        ++stats.unauthorisedDropped;
                    }
                }
                break;
            }
            case MessageKind::Data: {
                auto m = DecodeData(f);
                // From the host, peer names the sender; on the way to the host it names the
                // recipient.
                ok = m && m->peer > 0;
                if (ok) {
                    PlayerRef sender{m->peer};
                    Each([&](SessionCallbacks& r) { r.OnReliableDataReceived(*this, sender, m->key, m->bytes); });
                }
                break;
            }
            case MessageKind::KeepAlive: ok = DecodeEmpty(f); break;
            case MessageKind::Leave:
                ok = DecodeEmpty(f);
                if (ok) {
                    // Clearing the connection here keeps HostLost from disconnecting it a second
                    // time.
                    if (transport && hostConnection != kNoConnection) transport->Disconnect(hostConnection);
                    hostConnection = kNoConnection;
                    HostLost();
                }
                return;
            default: ok = false; break;
            }
        }
    }
    if (!ok) {
        ++stats.malformedDropped;
        Log::Warning("session: a malformed message from the host; leaving the session");
        if (phase == Phase::Starting) {
            Finish(FailReason::ProtocolError);
            return;
        }
        // The callback may destroy the runner. The weak pointer to life expires with it, and
        // Shutdown is then not called on a dead object.
        auto weak = std::weak_ptr<bool>(life);
        Each([&](SessionCallbacks& r) { r.OnDisconnectedFromServer(*this, FailReason::ProtocolError); });
        if (!weak.expired()) Shutdown(ShutdownReason::Error);
    }
}

// Sends this tick's input and runs the same input at once on the objects this peer controls,
// without waiting for the host. The host's next newer snapshot then overwrites their position,
// rotation and state. With no input set, nothing is sent and no object ticks.
void SessionRunner::ClientTick() {
    ++tick;
    InputSink sink;
    if (provideInput) Each([&](SessionCallbacks& r) { r.OnInput(*this, sink); });
    if (sink.set && hostConnection != kNoConnection && transport) {
        auto bytes = EncodeInput(InputMsg{tick, sink.bytes});
        stats.bytesSent += bytes.size();
        transport->Send(hostConnection, Channel::Unreliable, bytes);
    }
    if (!sink.set || !objectHooks) return;
    // Ids are gathered first and looked up again one by one, because a hook may add or remove
    // objects and so upset a loop over the map.
    std::vector<uint32_t> ids;
    for (const auto& [id, o] : objects) {
        if (o.hasInputAuthority) ids.push_back(id);
    }
    for (uint32_t id : ids) {
        NetworkObject* o = Find(id);
        if (o) objectHooks->OnNetworkTick(*this, *o, sink.bytes);
    }
}

// Chooses the next host without any exchange between the peers: each works it out from its own
// player list. Leaving the Running phase makes a repeated call do nothing.
void SessionRunner::HostLost() {
    if (phase != Phase::Running || isHost) return;
    auto weak = std::weak_ptr<bool>(life);
    int32_t lost = hostPlayerId;
    if (transport && hostConnection != kNoConnection) transport->Disconnect(hostConnection);
    hostConnection = kNoConnection;
    players.erase(lost);
    // The host may be lost before this peer's own PlayerJoined arrived. Adding the entry makes it
    // a candidate and ensures that the list of peers below is not empty.
    if (!players.count(localPlayer.id)) {
        Peer self;
        self.listenAddress = ListenAddress();
        players[localPlayer.id] = self;
    }
    // Every peer takes the same one: the lowest player id of those left.
    MigrationToken t;
    t.sessionName = sessionName;
    t.properties = properties;
    t.visible = visible;
    t.maxPlayers = maxPlayers;
    t.region = region;
    t.oldHostId = lost;
    // Must run before Rejoin, which clears players. The choice relies on players being ordered by
    // id: if host 1 is lost and 2, 3 and 5 remain, the front is 2.
    for (const auto& [id, p] : players) t.peers.push_back(MigrationPeer{id, p.listenAddress});
    t.newHostId = t.peers.front().playerId;
    token = t;
    Log::Info("session: the host is lost; player " + std::to_string(t.newHostId) + " carries the session on");

    ForgetObjects();
    PlayerRef left{lost};
    Each([&](SessionCallbacks& r) { r.OnPlayerLeft(*this, left); });
    // A receiver may have left the session from its callback.
    if (weak.expired() || phase != Phase::Running) return;
    auto elected = std::find_if(t.peers.begin(), t.peers.end(), [&](const MigrationPeer& p) { return p.playerId == t.newHostId; });
    if (t.newHostId == localPlayer.id) {
        phase = Phase::Rejoining;
        rejoinAddress.clear();
        rejoinDeadline = now + config.migrationTimeout;
        // The chosen peer has nobody to dial, so its next attempt is set past the deadline. At
        // time 100 with a timeout of 10, the deadline is 110 and the attempt 111, which leaves
        // that span for the receiver to start the new host.
        nextRejoinAttempt = rejoinDeadline + 1;
        Each([&](SessionCallbacks& r) { r.OnHostMigration(*this, t); });
        return;
    }
    // A chosen peer that gave no listen address cannot be reached, so the session ends here.
    if (elected == t.peers.end() || elected->address.empty()) {
        Each([&](SessionCallbacks& r) { r.OnDisconnectedFromServer(*this, FailReason::ServerLost); });
        if (!weak.expired()) Shutdown(ShutdownReason::Error);
        return;
    }
    Rejoin();
    rejoinAddress = elected->address;
}

// The caller sets rejoinAddress itself. The first attempt waits 0.25, and players is emptied
// because the next Welcome brings the full list.
void SessionRunner::Rejoin() {
    phase = Phase::Rejoining;
    players.clear();
    rejoinDeadline = now + config.migrationTimeout;
    nextRejoinAttempt = now + 0.25;
}

}  // namespace eng::net
