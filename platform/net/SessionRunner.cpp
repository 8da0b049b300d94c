/*
 * Runs one network session, as host or client, from the request to start until shutdown. StartGame
 * chooses the role, with the directory's help where there is one; StartHost or StartClient opens
 * the transport, and Finish queues the result. Update then drives the rest: it polls the
 * transport, checks the time limits, runs fixed ticks and hands out queued answers. The phase
 * member decides what each event means, so its changes must come before the calls that depend on
 * it. Receivers may destroy the runner, which is why Update and the directory lambdas watch a weak
 * pointer to life.
 */
#include "platform/net/SessionRunner.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "platform/core/Log.h"

namespace eng::net {

SessionRunner::SessionRunner(SessionConfig c) : config(std::move(c)) {}

SessionRunner::~SessionRunner() {
    // Shutdown can call OnShutdown from here, so a receiver that dies before the runner must be
    // taken out with RemoveCallbacks first.
    if (phase != Phase::Idle && phase != Phase::Shut) Shutdown(ShutdownReason::Ok);
    *life = false;
}

void SessionRunner::AddCallbacks(SessionCallbacks* receiver) {
    // Null and repeated receivers are ignored, so one receiver hears each event once however often
    // it is added.
    if (receiver && std::find(receivers.begin(), receivers.end(), receiver) == receivers.end()) receivers.push_back(receiver);
}

void SessionRunner::RemoveCallbacks(SessionCallbacks* receiver) {
    receivers.erase(std::remove(receivers.begin(), receivers.end(), receiver), receivers.end());
}

// Walks a copy, so that a receiver may add or remove receivers while it is called. Each one is
// looked up again first: if A removes B during the walk, B is skipped, and one added meanwhile
// waits for the next event.
void SessionRunner::Each(const std::function<void(SessionCallbacks&)>& f) {
    auto copy = receivers;
    for (SessionCallbacks* r : copy) {
        if (std::find(receivers.begin(), receivers.end(), r) != receivers.end()) f(*r);
    }
}

std::optional<std::string> SessionRunner::Property(const std::string& key) const {
    auto it = properties.find(key);
    if (it == properties.end()) return std::nullopt;
    return it->second;
}

std::vector<PlayerRef> SessionRunner::ActivePlayers() const {
    std::vector<PlayerRef> list;
    for (const auto& [id, p] : players) list.push_back(PlayerRef{id});
    return list;
}

// The address other peers are given: the transport's real port behind advertiseHost when that is
// set. Listening on "a:4000" with advertiseHost "b" gives "b:4000". The last colon is used, as the
// host part may hold colons itself. Without a transport the result is empty.
std::string SessionRunner::ListenAddress() const {
    std::string address = transport ? transport->ListenAddress() : std::string();
    auto colon = address.rfind(':');
    if (config.advertiseHost.empty() || colon == std::string::npos) return address;
    return config.advertiseHost + address.substr(colon);
}

std::string SessionRunner::MakeInternalName() {
    // Sixteen characters, so never taken for a four-digit join code.
    static std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdef";
    std::string name = "s";
    // One letter and 15 hex digits carry 60 random bits, so two hosts are very unlikely to draw
    // the same name.
    for (int i = 0; i < 15; ++i) name += digits[engine() % 16];
    return name;
}

// Creates the transport on first need and keeps it. A transport that already listens is left
// alone, so a client that turns to hosting keeps its port. False means there is no factory or
// listening failed.
bool SessionRunner::EnsureTransport(bool listen) {
    if (!transport) {
        if (!config.makeTransport) return false;
        transport = config.makeTransport();
    }
    if (listen && transport->ListenAddress().empty()) {
        // Port 0 asks for any free port, which suits a fresh session because its address is
        // published afterwards.
        std::string at = config.listenHost + ":0";
        if (args.migrationToken) {
            for (const auto& p : args.migrationToken->peers) {
                // Just the token's entry for the new host matters, and only if it has an address;
                // otherwise the free port above stands.
                if (p.playerId != args.migrationToken->newHostId || p.address.empty()) continue;
                // The same port as before, on the host this peer listens on.
                auto colon = p.address.rfind(':');
                // Without advertiseHost the token's address is one that was really listened on, so
                // it serves whole. With it, the host part is a public name that may not exist on
                // this machine, so just the port is kept: "b:4000" with listenHost "a" gives
                // "a:4000".
                at = config.advertiseHost.empty() || colon == std::string::npos ? p.address
                                                                                 : config.listenHost + p.address.substr(colon);
            }
        }
        return transport->Listen(at);
    }
    return true;
}

// Sets a start going and returns; done is called from a later Update, or by Shutdown if that comes
// while the start is still under way. The session's settings come from the migration token if
// there is one, else from the checked arguments.
void SessionRunner::StartGame(StartGameArgs a, std::function<void(StartResult)> done) {
    if (phase != Phase::Idle) {
        // One session per runner: the answer still comes from a later Update.
        auto weak = std::weak_ptr<bool>(life);
        // The running session's args and startDone stay untouched. A runner that has been shut
        // down gives this answer too, as its phase isn't Idle.
        pendingAnswers.push_back([done] {
            if (done) done(StartResult{false, FailReason::ServerAlreadyInSession});
        });
        return;
    }
    args = std::move(a);
    startDone = std::move(done);
    phase = Phase::Starting;
    // Leaves room for a connect, two directory requests (a Match that finds nothing, then a
    // Register) and a second to spare. With a connectTimeout of 10 and a requestTimeout of 5 the
    // start may take 10 + 10 + 1 = 21 seconds.
    startDeadline = now + config.connectTimeout + 2 * (config.directory ? config.directory->requestTimeout : 0) + 1;

    if (args.migrationToken) {
        // The session goes on under its old name, properties and limits, so the mode and name in
        // args play no part.
        const MigrationToken& t = *args.migrationToken;
        sessionName = t.sessionName;
        properties = t.properties;
        visible = t.visible;
        maxPlayers = t.maxPlayers;
        region = t.region;
        StartHost();
        return;
    }
    // The player range is the one DecodeWelcome accepts; a larger session could start, but its
    // clients would refuse the welcome.
    if ((args.sessionName && !IsValidSessionName(*args.sessionName)) || !AreValidProperties(args.properties) ||
        args.maxPlayers < 1 || args.maxPlayers > 256) {
        Finish(FailReason::InvalidArguments);
        return;
    }
    properties = args.properties;
    visible = args.isVisible;
    maxPlayers = args.maxPlayers;
    if (args.settings && !args.settings->fixedRegion.empty()) {
        region = args.settings->fixedRegion;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        std::transform(region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::tolower(c); });
    } else if (config.directory) {
        region = config.directory->BestRegion();
    }

    auto weak = std::weak_ptr<bool>(life);
    // A directory answer may arrive after the start has timed out or the runner has gone. The weak
    // pointer has to be tested first, since phase is itself a member of the runner.
    auto stillStarting = [this, weak] { return !weak.expired() && phase == Phase::Starting; };
    switch (args.mode) {
    case SessionMode::Host:
        sessionName = args.sessionName ? *args.sessionName : MakeInternalName();
        StartHost();
        return;
    case SessionMode::Client:
        // A client learns the host's address from the directory, so without one there is nothing
        // to connect to.
        if (!config.directory) {
            Finish(FailReason::DirectoryUnreachable);
            return;
        }
        if (args.sessionName) {
            config.directory->Lookup(region, *args.sessionName, [this, stillStarting](FailReason r, std::optional<SessionEntry> s) {
                if (!stillStarting()) return;
                // An Ok without an entry counts as not found.
                if (r == FailReason::Ok && s) StartClient(s->address, s->name);
                else Finish(r == FailReason::Ok ? FailReason::GameNotFound : r);
            });
        } else {
            config.directory->Match(region, properties, [this, stillStarting](FailReason r, std::optional<SessionEntry> s) {
                if (stillStarting()) AfterMatch(r, s, false);
            });
        }
        return;
    case SessionMode::AutoHostOrClient:
        // With no directory there is no way to find a session, so automatic mode hosts at once.
        if (!config.directory) {
            sessionName = MakeInternalName();
            StartHost();
            return;
        }
        config.directory->Match(region, properties, [this, stillStarting](FailReason r, std::optional<SessionEntry> s) {
            if (stillStarting()) AfterMatch(r, s, true);
        });
        return;
    }
}

// Acts on a Match answer: join what was found, host if nothing was and the mode allows it, or
// fail. Directory errors such as a time-out don't lead to hosting here.
void SessionRunner::AfterMatch(FailReason reason, const std::optional<SessionEntry>& found, bool hostIfNone) {
    // Set before StartClient, because that can call Finish straight away, and Finish reads it.
    hostIfJoinFails = hostIfNone;
    if (reason == FailReason::Ok && found) {
        StartClient(found->address, found->name);
    } else if (hostIfNone && (reason == FailReason::NoOpenGame || reason == FailReason::GameNotFound)) {
        sessionName = MakeInternalName();
        StartHost();
    } else {
        // A match asks for no particular name, so GameNotFound and an Ok without an entry are both
        // reported as NoOpenGame.
        Finish(reason == FailReason::GameNotFound || reason == FailReason::Ok ? FailReason::NoOpenGame : reason);
    }
}

void SessionRunner::StartHost() {
    // Must be set before Finish can run: its fallback to hosting requires isHost to be false, so a
    // host that can't listen fails instead of trying to host again.
    isHost = true;
    // Listening comes before Register, because Entry() publishes the address and port that it
    // yields.
    if (!EnsureTransport(true)) {
        Finish(FailReason::ConnectFailed);
        return;
    }
    if (!config.directory) {
        HostListening();
        return;
    }
    auto weak = std::weak_ptr<bool>(life);
    bool migrating = args.migrationToken.has_value();
    config.directory->Register(Entry(), [this, weak, migrating](FailReason r) {
        if (weak.expired() || phase != Phase::Starting) return;
        if (r == FailReason::Ok) {
            // Shutdown unregisters the entry just when this is set.
            registered = true;
            HostListening();
        } else if (migrating) {
            // The lost host's entry lingers until it lapses; the heartbeat registers it again, and
            // the players come back by the token's address meanwhile.
            HostListening();
        } else {
            Finish(r);
        }
    });
}

// Makes this runner the running host and its first player. The phase changes before Finish, which
// lets an Ok through in that state.
void SessionRunner::HostListening() {
    phase = Phase::Running;
    isHost = true;
    if (args.migrationToken) {
        const MigrationToken& t = *args.migrationToken;
        localPlayer = PlayerRef{t.newHostId};
        // Keeps the ids of the migrated session. With old host 1, new host 2 and peers 2, 3 and 5,
        // this player stays 2, ids 3 and 5 are reserved for their owners, and the next new id is
        // 6. Counting the old host keeps its id from being handed out again.
        int32_t highest = std::max(t.oldHostId, t.newHostId);
        for (const auto& p : t.peers) {
            highest = std::max(highest, p.playerId);
            if (p.playerId != t.newHostId) reservedIds.insert(p.playerId);
        }
        nextPlayerId = highest + 1;
    } else {
        localPlayer = PlayerRef{nextPlayerId++};
    }
    hostPlayerId = localPlayer.id;
    Peer self;
    self.listenAddress = ListenAddress();
    self.lastHeard = now;
    players[localPlayer.id] = self;
    nextHeartbeat = now + config.heartbeatInterval;
    // Starts the tick clock here, so that time spent starting isn't owed as ticks.
    lastTickTime = now;
    // Needs hostPlayerId and the host's own entry in players, so it follows both.
    RebuildToken();
    Finish(FailReason::Ok);
    PlayerRef me = localPlayer;
    auto resume = args.resume;
    // Update runs afterStart after the queued answers, so the caller's done comes first, then
    // resume, then OnPlayerJoined. A resume can thus restore objects before the join is announced.
    afterStart.push_back([this, me, resume] {
        if (resume) resume();
        Each([&](SessionCallbacks& r) { r.OnPlayerJoined(*this, me); });
    });
}

void SessionRunner::StartClient(const std::string& address, const std::string& name) {
    isHost = false;
    // A client listens too: its address goes to the host in the hello, and a later migration may
    // need it to take over there.
    if (!EnsureTransport(true)) {
        Finish(FailReason::ConnectFailed);
        return;
    }
    sessionName = name;
    hostAddress = address;
    hostConnection = transport->Connect(address);
    // The connect gets its full time from here, however long the directory took. The hello isn't
    // sent yet; Update sends it when the connection comes up.
    startDeadline = now + config.connectTimeout;
}

// Ends a start either way, and may turn a failed join into hosting. The caller's done is queued,
// not called, so it can't run inside StartGame.
void SessionRunner::Finish(FailReason reason) {
    // A late failure, after the start has been settled, is ignored. Ok passes because the phase is
    // already Running by then.
    if (phase != Phase::Starting && reason != FailReason::Ok) return;
    if (reason != FailReason::Ok) {
        // The flag is cleared first, so this happens once per match. The transport is kept, with
        // its listening port, and startDone stays in place, so the caller gets one answer: that of
        // the hosting attempt.
        if (hostIfJoinFails && !isHost && (reason == FailReason::ConnectFailed || reason == FailReason::GameIsFull ||
                                           reason == FailReason::Timeout || reason == FailReason::GameNotFound)) {
            // The matched session went away or filled up in between: host one instead.
            hostIfJoinFails = false;
            if (hostConnection != kNoConnection) transport->Disconnect(hostConnection);
            hostConnection = kNoConnection;
            sessionName = MakeInternalName();
            StartHost();
            return;
        }
        // Worked out before isHost is cleared below. OnConnectFailed is meant for a client that
        // had a host address to try.
        bool triedHost = !hostAddress.empty() && !isHost;
        if (transport && hostConnection != kNoConnection) transport->Disconnect(hostConnection);
        transport.reset();
        hostConnection = kNoConnection;
        isHost = false;
        phase = Phase::Idle;
        players.clear();
        Log::Warning(std::string("session start failed: ") + NameOf(reason));
        if (triedHost) Each([&](SessionCallbacks& r) { r.OnConnectFailed(*this, reason); });
    }
    auto done = std::move(startDone);
    // A moved-from std::function has no guaranteed state, so it is emptied by hand; Shutdown tests
    // it to see whether an answer is still owed.
    startDone = nullptr;
    StartResult result{reason == FailReason::Ok, reason};
    pendingAnswers.push_back([done, result] {
        if (done) done(result);
    });
}

SessionEntry SessionRunner::Entry() const {
    SessionEntry e;
    e.region = region;
    e.name = sessionName;
    e.address = ListenAddress();
    e.properties = properties;
    e.visible = visible;
    // Register is called before the host is in players, so an empty list still counts as one.
    e.players = static_cast<int32_t>(std::max<size_t>(players.size(), 1));
    e.maxPlayers = maxPlayers;
    return e;
}

// Records what the remaining peers need if the host goes. It is a snapshot, so it has to be
// rebuilt when players or session settings change. If players lists 1, 2 and 3 with host 1, the
// peers are 2 and 3 and the next host is 2; with no peers it is 0.
void SessionRunner::RebuildToken() {
    token = MigrationToken{};
    token.sessionName = sessionName;
    token.properties = properties;
    token.visible = visible;
    token.maxPlayers = maxPlayers;
    token.region = region;
    token.oldHostId = hostPlayerId;
    for (const auto& [id, p] : players) {
        if (id != hostPlayerId) token.peers.push_back(MigrationPeer{id, p.listenAddress});
    }
    token.newHostId = token.peers.empty() ? 0 : token.peers.front().playerId;
}

void SessionRunner::Update(double t) {
    if (!clockKnown) {
        // A start asked for before the first update learns the time only now; its wait runs from here.
        clockKnown = true;
        // Shifts the deadline by the same amount as the clock: if now was 0 and the deadline 21, a
        // first t of 1000 makes it 1021.
        if (phase == Phase::Starting) startDeadline += t - now;
        now = t;
    }
    // A clock that steps back counts as no time gone, though now still follows it.
    double dt = std::max(0.0, t - now);
    now = t;
    auto weak = std::weak_ptr<bool>(life);
    if (config.directory) config.directory->Update(now);
    // A directory answer can reach user code, which may have destroyed the runner.
    if (weak.expired()) return;

    if (transport) {
        events.clear();
        transport->Poll(events);
        // Moved into a local batch, because a handler may call Shutdown, which polls into events
        // and clears it while this loop is still running.
        auto batch = std::move(events);
        for (auto& e : batch) {
            // A failed start or a shutdown during the loop resets the transport, and the remaining
            // events have nothing left to act on.
            if (!transport) break;
            if (isHost && phase == Phase::Running) {
                if (e.type == TransportEvent::Type::Connected) {
                    // A connection isn't a player yet. It has connectTimeout to become one before
                    // it is cut further down, and starts with a full second's worth of inbound
                    // bytes.
                    pendingConnections[e.connection] = PendingConnection{now + config.connectTimeout, config.inboundBytesPerSecond};
                    std::string from = transport->PeerAddress(e.connection);
                    Each([&](SessionCallbacks& r) { r.OnConnectRequest(*this, from); });
                } else if (e.type == TransportEvent::Type::Disconnected) {
                    pendingConnections.erase(e.connection);
                    auto it = connectionPlayers.find(e.connection);
                    if (it != connectionPlayers.end()) HostDropPeer(it->second);
                } else {
                    stats.bytesReceived += e.data.size();
                    HostReceive(e.connection, e.data);
                }
                continue;
            }
            // Events from a connection already given up must not touch the present one.
            if (e.connection != hostConnection || hostConnection == kNoConnection) {
                // Nobody connects to a client; its listening port waits for a migration.
                if (e.type == TransportEvent::Type::Connected) transport->Disconnect(e.connection);
                continue;
            }
            if (e.type == TransportEvent::Type::Connected) {
                // The old id goes along only when rejoining, so that the host can tell a returning
                // player from a new one; 0 means new.
                HelloMsg hello{sessionName, properties, phase == Phase::Rejoining ? localPlayer.id : 0, ListenAddress()};
                transport->Send(hostConnection, Channel::Reliable, EncodeHello(hello));
            } else if (e.type == TransportEvent::Type::Disconnected) {
                hostConnection = kNoConnection;
                // The same loss means different things by phase: a start fails or falls back to
                // hosting, a running session has lost its host, and a rejoin tries again a quarter
                // of a second later.
                if (phase == Phase::Starting) Finish(FailReason::ConnectFailed);
                else if (phase == Phase::Running) HostLost();
                else if (phase == Phase::Rejoining) nextRejoinAttempt = now + 0.25;
            } else {
                stats.bytesReceived += e.data.size();
                ClientReceive(e.data);
            }
        }
    }
    if (weak.expired()) return;

    if (phase == Phase::Starting && now > startDeadline) Finish(FailReason::Timeout);
    if (phase == Phase::Running && isHost) {
        // Refills each allowance by the time gone, up to one second's worth. At 1000 bytes a
        // second, 900 left and 0.25 seconds gone give 1150, cut to 1000, so a quiet peer can't
        // save up for a large burst.
        for (auto& [id, p] : pendingConnections) p.budget = std::min(config.inboundBytesPerSecond, p.budget + dt * config.inboundBytesPerSecond);
        for (auto& [id, p] : players) p.budget = std::min(config.inboundBytesPerSecond, p.budget + dt * config.inboundBytesPerSecond);
        // The ids are gathered first and cut afterwards, so the map isn't changed while it is
        // being walked.
        std::vector<ConnectionId> late;
        for (auto& [id, p] : pendingConnections) {
            if (now > p.deadline) late.push_back(id);
        }
        for (ConnectionId id : late) Cut(id, false);
        std::vector<int32_t> silent;
        for (auto& [id, p] : players) {
            // The local player is left out: it has no connection to be heard on, so its lastHeard
            // would go stale.
            if (id != localPlayer.id && now - p.lastHeard > config.timeout) silent.push_back(id);
        }
        for (int32_t id : silent) {
            // The player may only have stalled (its map loading on a busy machine): it is told why it
            // is let go, so that it comes back under its id rather than taking this host for lost.
            auto it = players.find(id);
            // Must go out before HostDropPeer.
            if (it != players.end() && it->second.connection != kNoConnection && transport)
                transport->Send(it->second.connection, Channel::Reliable, EncodeRefuse(FailReason::Timeout));
            reservedIds.insert(id);
            HostDropPeer(id);
        }
        if (now >= nextHeartbeat) {
            // Counted from now and not from the missed time, so a long stall brings one heartbeat
            // instead of several.
            nextHeartbeat = now + config.heartbeatInterval;
            HostHeartbeat();
        }
    }
    if (phase == Phase::Running && !isHost && now - hostLastHeard > config.timeout) HostLost();
    if (phase == Phase::Rejoining) {
        if (now > rejoinDeadline) {
            Each([&](SessionCallbacks& r) { r.OnDisconnectedFromServer(*this, FailReason::ServerLost); });
            // The callback may have destroyed the runner, so that is checked before Shutdown
            // touches it.
            if (!weak.expired()) Shutdown(ShutdownReason::Error);
        } else if (transport && hostConnection == kNoConnection && now >= nextRejoinAttempt) {
            // One attempt at a time, at least a quarter of a second apart, until rejoinDeadline.
            hostConnection = transport->Connect(rejoinAddress);
            nextRejoinAttempt = now + 0.25;
        }
    }
    if (weak.expired()) return;

    if (phase == Phase::Running) {
        if (now >= nextKeepAlive) {
            // Shows the other side that a quiet peer is still there, so the interval has to be
            // well below config.timeout. A lost one doesn't matter, as the next follows, hence the
            // unreliable channel.
            nextKeepAlive = now + config.keepAliveInterval;
            auto bytes = EncodeEmpty(MessageKind::KeepAlive);
            if (isHost) Broadcast(Channel::Unreliable, bytes);
            else if (hostConnection != kNoConnection) transport->Send(hostConnection, Channel::Unreliable, bytes);
        }
        // A negative value means no tick has been timed yet; starting from now avoids a burst of
        // ticks.
        if (lastTickTime < 0) lastTickTime = now;
        // Time is saved up and spent in fixed steps. At a tickRate of 50 a step is 0.02 seconds,
        // so 0.05 saved runs two ticks and leaves 0.01 for the next update.
        tickAccumulator += now - lastTickTime;
        lastTickTime = now;
        double step = 1.0 / config.tickRate;
        int ran = 0;
        while (tickAccumulator >= step && phase == Phase::Running && !weak.expired()) {
            tickAccumulator -= step;
            // Five ticks at most in one update. After a one-second stall at 50 ticks a second,
            // five run and the rest are dropped; running them all could make the next update late
            // as well.
            if (++ran > 5) {
                tickAccumulator = 0;
                break;
            }
            if (isHost) HostTick();
            else ClientTick();
        }
    }
    if (weak.expired()) return;

    // Moved out first, because an answer may call StartGame again and queue another, which then
    // waits for the next Update.
    auto answers = std::move(pendingAnswers);
    pendingAnswers.clear();
    for (auto& a : answers) {
        a();
        if (weak.expired()) return;
    }
    auto after = std::move(afterStart);
    afterStart.clear();
    for (auto& a : after) {
        // An answer or an earlier entry may have shut the session down, and then no join should be
        // announced.
        if (phase != Phase::Running) break;
        a();
        if (weak.expired()) return;
    }
}

// Closes the session in order: tell the others, forget the objects, drop the connections, then
// call back. A second call runs just its own done.
void SessionRunner::Shutdown(ShutdownReason reason, std::function<void()> done) {
    if (phase == Phase::Shut) {
        if (done) done();
        return;
    }
    // Read before the phase is overwritten below; it decides whether OnShutdown is called.
    bool wasRunning = phase == Phase::Running || phase == Phase::Rejoining;
    if (transport) {
        auto leave = EncodeEmpty(MessageKind::Leave);
        if (isHost && phase == Phase::Running) {
            Broadcast(Channel::Reliable, leave);
            if (config.directory && registered) config.directory->Unregister(Entry());
        } else if (hostConnection != kNoConnection) {
            transport->Send(hostConnection, Channel::Reliable, leave);
        }
        transport->Poll(events);
        // Whatever this last poll reported is thrown away, since the session no longer handles
        // events.
        events.clear();
    }
    // Set before any hook or receiver is called, so that a Shutdown from inside one returns at the
    // top.
    phase = Phase::Shut;
    ForgetObjects();
    for (auto& [id, p] : players) {
        if (transport && p.connection != kNoConnection) transport->Disconnect(p.connection);
    }
    if (transport && hostConnection != kNoConnection) transport->Disconnect(hostConnection);
    transport.reset();
    hostConnection = kNoConnection;
    players.clear();
    connectionPlayers.clear();
    pendingConnections.clear();
    afterStart.clear();
    // A start still under way is answered right here, because no Update may follow, as when the
    // destructor calls.
    if (startDone) {
        auto d = std::move(startDone);
        startDone = nullptr;
        d(StartResult{false, FailReason::Shutdown});
    }
    // A runner that never got running and closes with Ok tells nobody; any other reason is
    // reported even then.
    if (wasRunning || reason != ShutdownReason::Ok) Each([&](SessionCallbacks& r) { r.OnShutdown(*this, reason); });
    if (done) done();
}

void SessionRunner::ForgetObjects() {
    // Walks a copy because OnDespawned may remove other objects; those already gone are skipped,
    // so none is reported twice. Nothing is broadcast, and the clear afterwards catches objects a
    // hook has added.
    auto copy = objects;
    for (auto& [id, o] : copy) {
        if (!objects.count(id)) continue;
        if (objectHooks) objectHooks->OnDespawned(*this, objects[id]);
        objects.erase(id);
    }
    objects.clear();
    playerObjects.clear();
}

// The pointer leads into the objects map, so it must not be kept past the object's despawn.
NetworkObject* SessionRunner::Find(uint32_t objectId) {
    auto it = objects.find(objectId);
    return it == objects.end() ? nullptr : &it->second;
}

std::optional<uint32_t> SessionRunner::GetPlayerObject(PlayerRef player) const {
    auto it = playerObjects.find(player.id);
    if (it == playerObjects.end()) return std::nullopt;
    return it->second;
}

// Creates an object on the host and tells the clients. Gives null off the host, at the object
// limit, or when a name, state size or pose is one the decoder would refuse.
NetworkObject* SessionRunner::Spawn(const std::string& templateName, const Vector3& position, const Quaternion& rotation,
                                    PlayerRef inputAuthority, size_t stateBytes) {
    // A copy, as SanePose normalises it in place.
    Quaternion q = rotation;
    if (!IsServer() || objects.size() >= kMaxObjects || templateName.size() > kMaxTemplateNameLength ||
        stateBytes > kMaxStateBytes || !SanePose(position, q)) {
        return nullptr;
    }
    NetworkObject o;
    o.id = nextObjectId++;
    o.templateName = templateName;
    o.inputAuthority = inputAuthority;
    o.position = position;
    o.rotation = q;
    o.state.assign(stateBytes, 0);
    o.hasStateAuthority = true;
    o.hasInputAuthority = inputAuthority == localPlayer;
    uint32_t id = o.id;
    objects[id] = o;
    // Sent before the hook runs, so that anything the hook sends about the object on the reliable
    // channel follows its spawn.
    Broadcast(Channel::Reliable, EncodeSpawn(SpawnMsg{id, templateName, inputAuthority.id, position, q, o.state}));
    if (objectHooks) objectHooks->OnSpawned(*this, objects[id]);
    // Looked up again because the hook may already have despawned the object, in which case the
    // caller gets null.
    return Find(id);
}

bool SessionRunner::Despawn(uint32_t objectId) {
    if (!IsServer() || !objects.count(objectId)) return false;
    Broadcast(Channel::Reliable, EncodeDespawn(objectId));
    // Clears the links to this object, so that GetPlayerObject can't name one that is gone.
    for (auto it = playerObjects.begin(); it != playerObjects.end();) {
        if (it->second == objectId) it = playerObjects.erase(it);
        else ++it;
    }
    // The hook runs while the object is still in the map, so it can read its last state.
    if (objectHooks) objectHooks->OnDespawned(*this, objects[objectId]);
    objects.erase(objectId);
    return true;
}

bool SessionRunner::SetPlayerObject(PlayerRef player, uint32_t objectId) {
    if (!IsServer() || !players.count(player.id) || !objects.count(objectId)) return false;
    playerObjects[player.id] = objectId;
    Broadcast(Channel::Reliable, EncodePlayerObject(PlayerObjectMsg{player.id, objectId}));
    return true;
}

// Stores the pose on the host and sends nothing itself. The rotation is taken by value, so
// normalising it doesn't change the caller's.
bool SessionRunner::SetPose(uint32_t objectId, const Vector3& position, Quaternion rotation) {
    NetworkObject* o = Find(objectId);
    if (!IsServer() || !o || !SanePose(position, rotation)) return false;
    o->position = position;
    o->rotation = rotation;
    return true;
}

bool SessionRunner::SetState(uint32_t objectId, size_t index, uint8_t value) {
    NetworkObject* o = Find(objectId);
    // Spawn fixes the size of the state; an index at or past it is refused and the state never
    // grows here.
    if (!IsServer() || !o || index >= o->state.size()) return false;
    o->state[index] = value;
    return true;
}

// True means the call was allowed and handled here, not that it arrived: a client without a host
// connection still gets true.
bool SessionRunner::Rpc(uint32_t objectId, uint16_t rpc, std::span<const uint8_t> rpcArgs) {
    NetworkObject* o = Find(objectId);
    auto rule = rpcRules.find(rpc);
    if (!IsRunning() || !o || rule == rpcRules.end() || rpcArgs.size() > kMaxRpcArgBytes) return false;
    const RpcRule& r = rule->second;
    // Input authority is a matter of this object, while state authority lies with the host for all
    // of them. An Any rule lets both sides call.
    bool may = r.source == RpcRule::Source::Any || (r.source == RpcRule::Source::InputAuthority && o->hasInputAuthority) ||
               (r.source == RpcRule::Source::StateAuthority && isHost);
    if (!may) return false;
    std::vector<uint8_t> copy(rpcArgs.begin(), rpcArgs.end());
    if (isHost) {
        // The host runs every permitted call itself, whatever invokeLocal says, and passes it on
        // just when the target is All.
        RunRpc(*o, rpc, localPlayer, copy);
        if (r.target == RpcRule::Target::All) {
            Broadcast(Channel::Reliable, EncodeRpc(RpcMsg{objectId, rpc, localPlayer.id, copy}, true));
        }
        return true;
    }
    if (r.invokeLocal) RunRpc(*o, rpc, localPlayer, copy);
    // Tested after the local run, because its hook may have ended the session.
    if (hostConnection != kNoConnection && transport) {
        auto bytes = EncodeRpc(RpcMsg{objectId, rpc, 0, copy}, false);
        stats.bytesSent += bytes.size();
        transport->Send(hostConnection, Channel::Reliable, bytes);
    }
    return true;
}

void SessionRunner::RunRpc(NetworkObject& object, uint16_t rpc, PlayerRef source, std::span<const uint8_t> rpcArgs) {
    if (objectHooks) objectHooks->OnRpc(*this, object, rpc, source, rpcArgs);
}

bool SessionRunner::SendReliableDataToServer(const DataKey& key, std::span<const uint8_t> bytes) {
    if (!IsRunning() || bytes.size() > kMaxDataBytes) return false;
    if (isHost) {
        // The host is its own server, so the data reaches its receivers before this call returns.
        Each([&](SessionCallbacks& r) { r.OnReliableDataReceived(*this, localPlayer, key, bytes); });
        return true;
    }
    if (hostConnection == kNoConnection) return false;
    // Peer 0 addresses the host, so its player id isn't needed.
    auto msg = EncodeData(DataMsg{0, key, {bytes.begin(), bytes.end()}});
    stats.bytesSent += msg.size();
    transport->Send(hostConnection, Channel::Reliable, msg);
    return true;
}

bool SessionRunner::SendReliableDataToPlayer(PlayerRef player, const DataKey& key, std::span<const uint8_t> bytes) {
    if (!IsRunning() || bytes.size() > kMaxDataBytes || !players.count(player.id)) return false;
    if (player == localPlayer) {
        Each([&](SessionCallbacks& r) { r.OnReliableDataReceived(*this, localPlayer, key, bytes); });
        return true;
    }
    if (isHost) {
        // From the host this field names the sender, not the target.
        SendTo(player.id, Channel::Reliable, EncodeData(DataMsg{localPlayer.id, key, {bytes.begin(), bytes.end()}}));
        return true;
    }
    if (hostConnection == kNoConnection) return false;
    // The host goes by 0 on the wire: with host id 1, sending to player 1 gives target 0, while
    // player 3 stays 3. Either way the message goes over the one connection to the host.
    int32_t target = player.id == hostPlayerId ? 0 : player.id;
    auto msg = EncodeData(DataMsg{target, key, {bytes.begin(), bytes.end()}});
    stats.bytesSent += msg.size();
    transport->Send(hostConnection, Channel::Reliable, msg);
    return true;
}

}  // namespace eng::net
