// The host's side of a session: admitting players, checking everything a client sends against the
// connection it came in on, running the tick and replicating the objects.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/SessionRunner.h"

namespace eng::net {

// A player that is unknown or has no connection is skipped without an error. Bytes are counted
// when handed to the transport, not when they arrive.
void SessionRunner::SendTo(int32_t playerId, Channel channel, const std::vector<uint8_t>& bytes) {
    auto it = players.find(playerId);
    if (it == players.end() || it->second.connection == kNoConnection || !transport) return;
    stats.bytesSent += bytes.size();
    transport->Send(it->second.connection, channel, bytes);
}

void SessionRunner::Broadcast(Channel channel, const std::vector<uint8_t>& bytes, int32_t except) {
    if (!transport) return;
    for (auto& [id, p] : players) {
        if (id == except || p.connection == kNoConnection) continue;
        stats.bytesSent += bytes.size();
        transport->Send(p.connection, channel, bytes);
    }
}

// An admitted player goes through HostDropPeer, so that the others hear of it; a connection still
// waiting for its Hello is only closed. Iterators and references to the connection's entries are
// invalid afterwards, so callers return at once.
void SessionRunner::Cut(ConnectionId connection, bool malformed) {
    if (malformed) {
        ++stats.malformedDropped;
        ++stats.peersCut;
        Log::Warning("session: a malformed message; its peer is disconnected");
    }
    pendingConnections.erase(connection);
    auto it = connectionPlayers.find(connection);
    if (it != connectionPlayers.end()) {
        HostDropPeer(it->second);
    } else if (transport) {
        transport->Disconnect(connection);
    }
}

bool SessionRunner::CutPlayer(PlayerRef player) {
    if (!IsServer() || player == localPlayer) return false;
    auto it = players.find(player.id);
    if (it == players.end() || it->second.connection == kNoConnection) return false;
    ++stats.peersCut;
    Log::Warning("session: player " + std::to_string(player.id) + " sent what the game refuses; it is disconnected");
    HostDropPeer(player.id);
    return true;
}

// The message is dropped and counted either way; the config decides whether the player goes too.
// Callers must not use the player's entry after this.
void SessionRunner::Unauthorised(int32_t source) {
    ++stats.unauthorisedDropped;
    if (!config.cutUnauthorisedClients) return;
    ++stats.peersCut;
    Log::Warning("session: player " + std::to_string(source) + " broke an authority rule; it is disconnected");
    HostDropPeer(source);
}

// The id is taken by value because Cut passes it from the very map entry erased here. The player
// is removed before the broadcast and the callback, so neither still counts it as present, and a
// second call finds nothing and tells nobody twice.
void SessionRunner::HostDropPeer(int32_t playerId) {
    auto it = players.find(playerId);
    if (it == players.end() || playerId == localPlayer.id) return;
    ConnectionId c = it->second.connection;
    players.erase(it);
    connectionPlayers.erase(c);
    if (transport && c != kNoConnection) transport->Disconnect(c);
    Broadcast(Channel::Reliable, EncodePlayer(MessageKind::PlayerLeft, PlayerMsg{playerId, {}}));
    RebuildToken();
    PlayerRef left{playerId};
    Each([&](SessionCallbacks& r) { r.OnPlayerLeft(*this, left); });
}

// The sender's identity comes from the connection, never from the message. In the switch, return
// means the message was handled, while break leads to the cut at the end.
void SessionRunner::HostReceive(ConnectionId from, std::span<const uint8_t> data) {
    auto frame = ReadFrame(data);
    if (!frame) {
        Cut(from, true);
        return;
    }
    auto pending = pendingConnections.find(from);
    if (pending != pendingConnections.end()) {
        pending->second.budget -= static_cast<double>(data.size());
        if (frame->kind == MessageKind::KeepAlive && DecodeEmpty(*frame)) return;
        auto hello = frame->kind == MessageKind::Hello ? DecodeHello(*frame) : std::nullopt;
        if (!hello || pending->second.budget < 0) {
            Cut(from, true);
            return;
        }
        // Taken off the pending list before the Hello is judged, so a refusal has no entry left to
        // clear.
        pendingConnections.erase(pending);
        HostHello(from, *hello);
        return;
    }
    auto who = connectionPlayers.find(from);
    if (who == connectionPlayers.end()) {
        // Neither pending nor a player, so it is closed without being counted as malformed.
        transport->Disconnect(from);
        return;
    }
    int32_t source = who->second;
    Peer& peer = players[source];
    peer.lastHeard = now;
    // Charged before the message is decoded. With 50 left, a 60-byte frame gives -10 and cuts the
    // peer, while a 50-byte one gives 0 and passes.
    peer.budget -= static_cast<double>(data.size());
    if (peer.budget < 0) {
        Cut(from, true);
        return;
    }
    switch (frame->kind) {
    case MessageKind::Input: {
        auto input = DecodeInput(*frame);
        if (!input) break;
        // Only the last input to arrive is kept: if two come between ticks, HostTick sees the
        // second.
        peer.input = std::move(input->bytes);
        peer.hasInput = true;
        return;
    }
    case MessageKind::Rpc: {
        auto rpc = DecodeRpc(*frame, false);
        if (!rpc) break;
        HostRpc(source, *rpc);
        return;
    }
    case MessageKind::Data: {
        auto d = DecodeData(*frame);
        if (!d) break;
        HostData(source, *d);
        return;
    }
    case MessageKind::KeepAlive:
        if (!DecodeEmpty(*frame)) break;
        return;
    case MessageKind::Leave:
        if (!DecodeEmpty(*frame)) break;
        HostDropPeer(source);
        return;
    default: break;
    }
    Cut(from, true);
}

void SessionRunner::HostHello(ConnectionId from, const HelloMsg& hello) {
    auto refuse = [&](FailReason reason) {
        transport->Send(from, Channel::Reliable, EncodeRefuse(reason));
        transport->Disconnect(from);
    };
    if (hello.sessionName != sessionName) return refuse(FailReason::GameNotFound);
    auto mine = properties.find("version");
    auto theirs = hello.properties.find("version");
    // Checked only if this session has a "version" property; a client that then sends none is
    // refused like one with a different value.
    if (mine != properties.end() && (theirs == hello.properties.end() || theirs->second != mine->second)) {
        return refuse(FailReason::VersionMismatch);
    }
    if (static_cast<int>(players.size()) >= maxPlayers) return refuse(FailReason::GameIsFull);

    int32_t id;
    // A returning player gets its old id back if that id is reserved and not in use. Others get
    // the next free one: with nextPlayerId at 2, player 2 present and 3 reserved, the newcomer
    // becomes 4.
    if (hello.resumePlayerId > 0 && reservedIds.count(hello.resumePlayerId) && !players.count(hello.resumePlayerId)) {
        id = hello.resumePlayerId;
        reservedIds.erase(id);
    } else {
        while (players.count(nextPlayerId) || reservedIds.count(nextPlayerId)) ++nextPlayerId;
        id = nextPlayerId++;
    }
    Peer p;
    p.connection = from;
    p.listenAddress = hello.listenAddress;
    p.lastHeard = now;
    p.budget = config.inboundBytesPerSecond;

    WelcomeMsg w{id, localPlayer.id, sessionName, properties, visible, maxPlayers, region};
    // Must go out first, since a client still waiting for it takes a PlayerJoined or Spawn as
    // malformed.
    transport->Send(from, Channel::Reliable, EncodeWelcome(w));
    // The newcomer learns the session as it stands, then itself, in the order the others did.
    for (const auto& [pid, other] : players) {
        transport->Send(from, Channel::Reliable, EncodePlayer(MessageKind::PlayerJoined, PlayerMsg{pid, other.listenAddress}));
    }
    for (const auto& [oid, o] : objects) {
        transport->Send(from, Channel::Reliable,
                        EncodeSpawn(SpawnMsg{oid, o.templateName, o.inputAuthority.id, o.position, o.rotation, o.state}));
    }
    // After the spawns, because a client ignores a link to an object it does not know.
    for (const auto& [pid, oid] : playerObjects) {
        transport->Send(from, Channel::Reliable, EncodePlayerObject(PlayerObjectMsg{pid, oid}));
    }
    // Added only after the loop over players, so the broadcast below is the one message that tells
    // the newcomer of itself. Added earlier, it would be told twice and leave over the duplicate.
    players[id] = p;
    connectionPlayers[from] = id;
    Broadcast(Channel::Reliable, EncodePlayer(MessageKind::PlayerJoined, PlayerMsg{id, hello.listenAddress}));
    RebuildToken();
    PlayerRef joined{id};
    Each([&](SessionCallbacks& r) { r.OnPlayerJoined(*this, joined); });
}

void SessionRunner::HostRpc(int32_t source, const RpcMsg& rpc) {
    NetworkObject* o = Find(rpc.objectId);
    auto rule = rpcRules.find(rpc.rpcId);
    if (rule == rpcRules.end()) {
        Unauthorised(source);
        return;
    }
    // The object may have been despawned while the call was on its way, so this is only counted
    // and does not go through Unauthorised.
    if (!o) {
        ++stats.unauthorisedDropped;
        return;
    }
    const RpcRule& r = rule->second;
    bool allowed = r.source == RpcRule::Source::Any ||
                   (r.source == RpcRule::Source::InputAuthority && o->inputAuthority.id == source);
    if (!allowed) {
        Unauthorised(source);
        return;
    }
    // RunRpc may remove the object, so o is not used after it, and the id is looked up again
    // before the call is passed on.
    uint32_t objectId = rpc.objectId;
    RunRpc(*o, rpc.rpcId, PlayerRef{source}, rpc.args);
    if (r.target == RpcRule::Target::All && objects.count(objectId)) {
        // With invokeLocal the caller is left out of the broadcast; otherwise 0 excludes nobody
        // and the caller gets its own call back.
        Broadcast(Channel::Reliable, EncodeRpc(RpcMsg{objectId, rpc.rpcId, source, rpc.args}, true),
                  r.invokeLocal ? source : 0);
    }
}

void SessionRunner::HostData(int32_t source, const DataMsg& data) {
    PlayerRef sender{source};
    if (data.peer == 0 || data.peer == localPlayer.id) {
        Each([&](SessionCallbacks& r) { r.OnReliableDataReceived(*this, sender, data.key, data.bytes); });
        return;
    }
    if (!config.relayClientData) {
        Unauthorised(source);
        return;
    }
    if (!players.count(data.peer)) {
        ++stats.unauthorisedDropped;
        return;
    }
    // The recipient's id is replaced with the sender's, taken from the connection, so a client
    // cannot speak in another's name.
    SendTo(data.peer, Channel::Reliable, EncodeData(DataMsg{source, data.key, data.bytes}));
}

// Runs each object with its controlling player's input, then sends one snapshot of all objects. An
// object whose player has no input does not tick.
void SessionRunner::HostTick() {
    ++tick;
    InputSink sink;
    if (provideInput) Each([&](SessionCallbacks& r) { r.OnInput(*this, sink); });
    std::vector<int32_t> missing;
    std::vector<uint32_t> ids;
    ids.reserve(objects.size());
    for (const auto& [id, o] : objects) ids.push_back(id);
    // The hooks may add or remove objects, so the loop runs over copied ids and looks each one up
    // again.
    for (uint32_t id : ids) {
        NetworkObject* o = Find(id);
        if (!o || !objectHooks) continue;
        const std::vector<uint8_t>* input = nullptr;
        if (o->inputAuthority == localPlayer) {
            if (sink.set) input = &sink.bytes;
        } else {
            auto p = players.find(o->inputAuthority.id);
            if (p != players.end() && p->second.hasInput) input = &p->second.input;
            else if (p != players.end()) missing.push_back(p->first);
        }
        if (input) {
            // The hook may drop the player, for instance through CutPlayer, which would free the
            // stored input while it is still being read.
            std::vector<uint8_t> copy = *input;
            objectHooks->OnNetworkTick(*this, *o, copy);
        }
    }
    // Told after the loop, so these callbacks cannot change players or objects in the middle of
    // it.
    for (int32_t id : missing) Each([&](SessionCallbacks& r) { r.OnInputMissing(*this, PlayerRef{id}); });
    if (players.size() > 1) {
        StateMsg state;
        state.tick = tick;
        state.objects.reserve(objects.size());
        for (const auto& [id, o] : objects) state.objects.push_back(StateEntry{id, o.position, o.rotation, o.state});
        // Each snapshot holds every object in full, so one lost on the way is made good by the
        // next.
        Broadcast(Channel::Unreliable, EncodeState(state));
    }
}

// Each call registers the session until the directory has answered Ok, and sends heartbeats after
// that. A failed registration is thus tried again on the next call.
void SessionRunner::HostHeartbeat() {
    if (!config.directory) return;
    auto weak = std::weak_ptr<bool>(life);
    SessionEntry entry = Entry();
    if (!registered) {
        // The answer may come after the runner is gone or no longer hosting, so life is tested
        // before any member is touched.
        config.directory->Register(entry, [this, weak](FailReason r) {
            if (!weak.expired() && r == FailReason::Ok && IsServer()) registered = true;
        });
        return;
    }
    config.directory->Heartbeat(entry, [this, weak](FailReason r) {
        // A directory that forgot the session (it lapsed, or the store was lost) is told again.
        if (!weak.expired() && IsServer() && r == FailReason::GameNotFound) registered = false;
    });
}

}  // namespace eng::net
