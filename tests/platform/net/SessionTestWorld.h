/*
 * Gives session tests a closed network where time moves only when a test steps it. SessionWorld
 * owns the network, the directory and the peers, and a step advances the clock, updates the
 * directory server, then updates the peers in the order they were added. A TestPeer registers
 * itself as the callbacks and hooks of its runner, so what the runner reports collects in its
 * fields for a test to compare. Answers to a start or a sign-in are awaited by stepping the world,
 * and a peer signs in before it starts a game. JoinedSession builds on this to give a host with
 * its clients already in.
 */
#pragma once
// Several session peers and a directory in one test process on the loopback network, all stepped
// on one virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "directory/DirectoryServer.h"
#include "directory/MemorySessionStore.h"
#include "platform/net/LoopbackTransport.h"
#include "platform/net/SessionRunner.h"

namespace offroad::nettest {

using namespace eng::net;
using eng::Quaternion;
using eng::Vector3;

// The server listens here and each peer's directory client is pointed here, so both sides must use
// this one value.
inline const char* kDirectoryAddress = "loop:directory";

// One player's game: its directory client, its runner, and what it heard.
struct TestPeer : SessionCallbacks, NetworkObjectHooks {
    std::string name;
    std::shared_ptr<LoopbackNetwork> network;
    // Outlives the runner: a runner made for a restart gets this same client, with no second
    // sign-in.
    std::shared_ptr<DirectoryClient> directory;
    std::unique_ptr<SessionRunner> runner;
    // These lists keep growing across a restart. A test that wants just the later entries clears
    // them first.
    std::vector<int32_t> joined, left;
    std::vector<std::string> disconnects;
    std::vector<std::string> shutdowns;
    std::vector<uint32_t> spawned, despawned;
    struct RpcSeen {
        uint32_t object;
        uint16_t rpc;
        int32_t source;
        std::vector<uint8_t> args;
    };
    std::vector<RpcSeen> rpcs;
    struct DataSeen {
        int32_t sender;
        DataKey key;
        std::vector<uint8_t> bytes;
    };
    std::vector<DataSeen> data;
    std::map<uint32_t, std::vector<uint8_t>> ticks;  // the last input each object ticked with
    std::vector<uint8_t> input;                      // handed in every tick when not empty
    // Stays set after the restart, so it also tells a test that this peer was the one chosen.
    std::optional<MigrationToken> migration;
    std::optional<StartResult> result;
    // Plays the session manager: a peer chosen to carry the session on restarts from the token.
    bool restartOnMigration = true;

    TestPeer(std::string n, std::shared_ptr<LoopbackNetwork> net, SessionConfig base = {})
        : name(std::move(n)), network(std::move(net)) {
        directory = std::make_shared<DirectoryClient>(kDirectoryAddress, network->MakeEndpoint());
        config = base;
        MakeRunner();
    }
    // Kept without the directory and the transport maker, which MakeRunner adds to a copy for each
    // runner.
    SessionConfig config;
    // Members are destroyed in reverse order, so the lists declared after the runner would go
    // before it. Resetting it first means that a callback during its destruction still finds them
    // alive.
    ~TestPeer() override { runner.reset(); }

    // Builds a runner from the stored config and replaces the one before it, if any. The
    // constructor calls it last because it needs the directory and the config; AfterUpdate calls
    // it for a restart.
    void MakeRunner() {
        SessionConfig c = config;
        c.directory = directory;
        // The maker holds the network itself and not this peer, and gives a new endpoint at each
        // call.
        auto netw = network;
        c.makeTransport = [netw] { return std::static_pointer_cast<Transport>(netw->MakeEndpoint()); };
        runner = std::make_unique<SessionRunner>(c);
        runner->AddCallbacks(this);
        runner->SetObjectHooks(this);
        // A new runner knows none of the rules, so those given through Rule are registered again.
        for (auto& [id, rule] : rules) runner->RegisterRpc(id, rule);
    }
    std::map<uint16_t, RpcRule> rules;
    void Rule(uint16_t id, RpcRule r) {
        rules[id] = r;
        runner->RegisterRpc(id, r);
    }

    void Start(StartGameArgs args) {
        // Drops the last answer, so that a wait on result cannot end on an old one. The callback
        // keeps a pointer to this peer, which must stay where it is until the answer comes.
        result.reset();
        runner->StartGame(std::move(args), [this](StartResult r) { result = r; });
    }

    void OnPlayerJoined(SessionRunner&, PlayerRef p) override { joined.push_back(p.id); }
    void OnPlayerLeft(SessionRunner&, PlayerRef p) override { left.push_back(p.id); }
    void OnDisconnectedFromServer(SessionRunner&, FailReason r) override { disconnects.push_back(NameOf(r)); }
    void OnShutdown(SessionRunner&, ShutdownReason) override { shutdowns.push_back("shutdown"); }
    std::vector<std::string> connectFailures;
    void OnConnectFailed(SessionRunner&, FailReason r) override { connectFailures.push_back(NameOf(r)); }
    void OnReliableDataReceived(SessionRunner&, PlayerRef sender, const DataKey& key, std::span<const uint8_t> bytes) override {
        // Copied into a vector, since the span is lent for the call and the tests read the bytes
        // later.
        data.push_back({sender.id, key, {bytes.begin(), bytes.end()}});
    }
    void OnInput(SessionRunner&, InputSink& sink) override {
        // With no input set the sink is left alone, which differs from handing in an empty record.
        if (!input.empty()) sink.Set(input);
    }
    void OnHostMigration(SessionRunner&, const MigrationToken& token) override {
        migration = token;
        pendingRestart = restartOnMigration;
    }
    void OnSpawned(SessionRunner&, NetworkObject& o) override { spawned.push_back(o.id); }
    void OnDespawned(SessionRunner&, NetworkObject& o) override { despawned.push_back(o.id); }
    void OnNetworkTick(SessionRunner&, NetworkObject& o, std::span<const uint8_t> in) override {
        ticks[o.id].assign(in.begin(), in.end());
    }
    void OnRpc(SessionRunner&, NetworkObject& o, uint16_t rpc, PlayerRef source, std::span<const uint8_t> args) override {
        rpcs.push_back({o.id, rpc, source.id, {args.begin(), args.end()}});
    }

    // The restart is done outside the runner's own callback, as the manager's routine would.
    bool pendingRestart = false;
    // Swaps the runner for one started from the token. It must run after Update has returned,
    // because MakeRunner destroys the old runner. The flag is cleared first so that one request
    // gives one restart, and it is raised only once migration holds a token, so the dereference is
    // sound. Starting also resets result, which then holds the answer to the restart.
    void AfterUpdate() {
        if (!pendingRestart) return;
        pendingRestart = false;
        MigrationToken token = *migration;
        runner->Shutdown(ShutdownReason::HostMigration);
        MakeRunner();
        StartGameArgs args;
        args.migrationToken = token;
        Start(args);
    }
};

struct SessionWorld {
    std::shared_ptr<LoopbackNetwork> network = LoopbackNetwork::Make();
    std::shared_ptr<LoopbackEndpoint> directoryEndpoint;
    std::unique_ptr<offroad::directory::DirectoryService> service;
    // Declared after the service it is given by reference, so it is destroyed first.
    std::unique_ptr<offroad::directory::DirectoryServer> server;
    std::vector<std::unique_ptr<TestPeer>> peers;
    double now = 0;

    explicit SessionWorld(offroad::directory::DirectoryConfig config = {}) {
        directoryEndpoint = network->MakeEndpoint();
        directoryEndpoint->Listen(kDirectoryAddress);
        // Overwrites whatever address the caller's config had.
        config.ownAddress = kDirectoryAddress;
        service = std::make_unique<offroad::directory::DirectoryService>(
            config, std::make_unique<offroad::directory::MemorySessionStore>());
        server = std::make_unique<offroad::directory::DirectoryServer>(directoryEndpoint, *service);
    }

    // Returns a peer that has signed in. Waiting for that steps the whole world, so peers added
    // earlier run on too. The reference stays good as more are added, since the vector holds
    // pointers.
    TestPeer& AddPeer(const std::string& name, SessionConfig config = {}) {
        peers.push_back(std::make_unique<TestPeer>(name, network, config));
        TestPeer& p = *peers.back();
        // Shared with the callback, which may still be called after the wait below has given up
        // and this function has returned.
        auto done = std::make_shared<std::optional<FailReason>>();
        p.directory->SignIn([done](FailReason r) { *done = r; });
        RunUntil([&] { return done->has_value(); }, 1.0);
        EXPECT_EQ(done->value_or(FailReason::Timeout), FailReason::Ok) << name << " signs in";
        return p;
    }

    void Step(double dt = 0.01) {
        now += dt;
        if (server) server->Update(now);
        for (auto& p : peers) {
            // A test may reset a runner to play a lost game; the directory client is then updated
            // directly.
            if (p->runner) p->runner->Update(now);
            else p->directory->Update(now);
            p->AfterUpdate();
        }
    }
    void RunFor(double seconds, double dt = 0.01) {
        double until = now + seconds;
        while (now < until) Step(dt);
    }
    // Tests the condition before the first step and before the time limit, so one that already
    // holds costs no time and one met on the last step still counts.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, double dt = 0.01) {
        double until = now + maxSeconds;
        while (!done()) {
            if (now >= until) return false;
            Step(dt);
        }
        return true;
    }
    // Starts and waits for the answer.
    StartResult Start(TestPeer& p, StartGameArgs args, double maxSeconds = 5.0) {
        p.Start(std::move(args));
        RunUntil([&] { return p.result.has_value(); }, maxSeconds);
        // No answer in time reads as a failed start with Timeout. An answer that comes later still
        // lands in the peer's result.
        return p.result.value_or(StartResult{false, FailReason::Timeout});
    }
};

inline StartGameArgs HostArgs(const std::string& name, SessionProperties props = {{"version", "1.0"}}, bool visible = true) {
    StartGameArgs a;
    a.mode = SessionMode::Host;
    a.sessionName = name;
    a.properties = std::move(props);
    a.isVisible = visible;
    return a;
}
inline StartGameArgs JoinArgs(const std::string& name, SessionProperties props = {{"version", "1.0"}}) {
    StartGameArgs a;
    a.mode = SessionMode::Client;
    a.sessionName = name;
    a.properties = std::move(props);
    return a;
}
inline StartGameArgs MatchArgs(SessionMode mode, SessionProperties props) {
    StartGameArgs a;
    a.mode = mode;
    a.properties = std::move(props);
    return a;
}

// A host and `count` clients ("a", "b", ...) joined to its session "1234"; `prepare` runs on every
// peer before the start.
struct JoinedSession {
    // Must come before host, which is bound to a peer this world makes.
    SessionWorld w;
    TestPeer& host;
    std::vector<TestPeer*> clients;
    explicit JoinedSession(int count, const std::function<void(TestPeer&)>& prepare = {},
                           SessionProperties props = {{"version", "1.0"}})
        : host(w.AddPeer("host")) {
        // Names run from "a": with i at 2 the peer is "c".
        for (int i = 0; i < count; ++i) clients.push_back(&w.AddPeer(std::string(1, static_cast<char>('a' + i))));
        if (prepare) {
            prepare(host);
            for (TestPeer* c : clients) prepare(*c);
        }
        // The given properties go to the host alone; the clients below ask for version "1.0"
        // whatever was passed. A failed start is reported, but the test goes on, as a constructor
        // cannot use the fatal checks.
        EXPECT_TRUE(w.Start(host, HostArgs("1234", props, true)).ok);
        for (TestPeer* c : clients) EXPECT_TRUE(w.Start(*c, JoinArgs("1234", {{"version", "1.0"}})).ok);
        // Time for the last join to become known to the peers that were in before it.
        w.RunFor(0.1);
    }
};

}  // namespace offroad::nettest
