/*
 * Runs whole sessions over real sockets: joining, spawning, input, RPCs, leaving, an oversized
 * message and a host that listens on every interface. EnetWorld owns the directory and the peers,
 * and nothing moves unless a test steps it, so a wait is a loop of steps around a condition. A
 * peer is added and signed in first, then started, and the host has to be started before the
 * clients that look for it. Some tests write bytes straight to a transport, to reach the host's
 * checks without the sending runner's own.
 */
#include <gtest/gtest.h>

#include "platform/net/EnetTransport.h"
#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

// The same session as on the loopback network, over real ENet on 127.0.0.1: a directory and eight
// peers in this process, every side pumped by the test, the runners' clock a virtual one moved a
// millisecond a pump.
struct EnetWorld {
    std::shared_ptr<EnetTransport> directoryTransport = std::make_shared<EnetTransport>(64);
    // The server is built on *service, so it is declared after it: members are destroyed in
    // reverse order, and the server goes first.
    std::unique_ptr<offroad::directory::DirectoryService> service;
    std::unique_ptr<offroad::directory::DirectoryServer> server;
    struct Peer : TestPeer {
        // TestPeer wants a loopback network, so it gets one of its own; the directory client and
        // the transport factory are then set to ENet ones. Both must be in place before
        // MakeRunner, which builds from them.
        Peer(const std::string& name, const std::string& directoryAddress)
            : TestPeer(name, LoopbackNetwork::Make()) {
            directory = std::make_shared<DirectoryClient>(directoryAddress, EnetTransport::Make());
            config.makeTransport = [] { return EnetTransport::Make(); };
            MakeRunner();
        }
        // The runner is built from a copy of config taken now, so a later change to config has no
        // effect until this is called again. A new runner knows no listeners, which is why the
        // callbacks and object hooks are registered each time.
        void MakeRunner() {
            SessionConfig c = config;
            c.directory = directory;
            runner = std::make_unique<SessionRunner>(c);
            runner->AddCallbacks(this);
            runner->SetObjectHooks(this);
        }
    };
    std::vector<std::unique_ptr<Peer>> peers;
    double now = 0;

    EnetWorld() {
        // Port 0 lets the system pick a free port, so ListenAddress has to be asked for the real
        // one after this call, both for the directory's own address and for the peers.
        EXPECT_TRUE(directoryTransport->Listen("127.0.0.1:0"));
        offroad::directory::DirectoryConfig config;
        config.ownAddress = directoryTransport->ListenAddress();
        service = std::make_unique<offroad::directory::DirectoryService>(config, std::make_unique<offroad::directory::MemorySessionStore>());
        server = std::make_unique<offroad::directory::DirectoryServer>(directoryTransport, *service);
    }
    void Step() {
        now += 0.001;
        server->Update(now);
        for (auto& p : peers) p->runner->Update(now);
    }
    // The condition is tested before the first step, so one that already holds costs no time. The
    // limit is in virtual seconds: 2.0 allows about 2000 steps of a millisecond, however long they
    // really take.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        double until = now + seconds;
        while (!done()) {
            if (now > until) return false;
            Step();
        }
        return true;
    }
    // Returns once the directory has answered the sign-in. The peers are held by pointer, so a
    // reference returned here stays good when later calls make the vector grow.
    Peer& Add(const std::string& name) {
        peers.push_back(std::make_unique<Peer>(name, directoryTransport->ListenAddress()));
        Peer& p = *peers.back();
        std::optional<FailReason> signedIn;
        p.directory->SignIn([&](FailReason r) { signedIn = r; });
        EXPECT_TRUE(RunUntil([&] { return signedIn.has_value(); }, 2.0));
        // An answer that never came is reported as Timeout, so it cannot pass for Ok.
        EXPECT_EQ(signedIn.value_or(FailReason::Timeout), FailReason::Ok);
        return p;
    }
    // False both for a start that failed and for one with no result after 3 virtual seconds.
    bool Start(Peer& p, StartGameArgs args) {
        p.Start(std::move(args));
        RunUntil([&] { return p.result.has_value(); }, 3.0);
        return p.result && p.result->ok;
    }
};

TEST(EnetSession, EightPeersJoinSeeEveryObjectAndTheOwnersInputAndRpcsCheckedByConnection) {
    EnetWorld w;
    auto& host = w.Add("host");
    host.runner->RegisterRpc(1, {RpcRule::Source::InputAuthority, RpcRule::Target::StateAuthority, false});
    ASSERT_TRUE(w.Start(host, HostArgs("2468")));
    std::vector<EnetWorld::Peer*> clients;
    for (int i = 0; i < 7; ++i) {
        auto& c = w.Add("client" + std::to_string(i));
        c.runner->RegisterRpc(1, {RpcRule::Source::InputAuthority, RpcRule::Target::StateAuthority, false});
        // Odd clients join by name and even ones by matching properties, so both ways in are used
        // against the same host.
        ASSERT_TRUE(w.Start(c, i % 2 ? JoinArgs("2468") : MatchArgs(SessionMode::Client, {{"version", "1.0"}}))) << i;
        clients.push_back(&c);
    }
    std::map<int32_t, uint32_t> objectOf;
    for (PlayerRef p : host.runner->ActivePlayers()) {
        objectOf[p.id] = host.runner->Spawn("player", {0, 10000, p.id * 1000.0f}, Quaternion(1, 0, 0, 0), p)->id;
    }
    // Each client fills its 29 bytes with its own player id: player 3 sends 29 threes. Input
    // credited to the wrong object then cannot compare equal below.
    for (auto* c : clients) c->input = std::vector<uint8_t>(29, static_cast<uint8_t>(c->runner->LocalPlayer().id));
    ASSERT_TRUE(w.RunUntil([&] {
        for (auto* c : clients) {
            if (c->runner->Objects().size() != 8) return false;
            if (host.ticks[objectOf[c->runner->LocalPlayer().id]] != c->input) return false;
        }
        return true;
    }, 2.0));
    EXPECT_EQ(host.runner->ActivePlayerCount(), 8);

    // One client calls the owner's rpc on its own object and on another's: only the first runs.
    auto* a = clients[0];
    uint32_t own = objectOf[a->runner->LocalPlayer().id], other = objectOf[clients[1]->runner->LocalPlayer().id];
    EXPECT_TRUE(a->runner->Rpc(own, 1, std::vector<uint8_t>{1}));
    // Encoded by hand and sent on the transport, since the runner's own Rpc call would refuse it
    // on the client and the host's check would not be reached.
    auto raw = EncodeRpc(RpcMsg{other, 1, 0, {2}}, false);
    // The test does not know the id of the connection to the host, so it tries 1 to 7.
    for (ConnectionId id = 1; id < 8; ++id) a->runner->TransportInUse()->Send(id, Channel::Reliable, raw);
    ASSERT_TRUE(w.RunUntil([&] { return !host.rpcs.empty() && host.runner->Stats().unauthorisedDropped >= 1; }, 2.0));
    // The condition never holds, so this just lets 0.2 seconds pass: a second call wrongly
    // accepted would have time to arrive before the count is checked.
    w.RunUntil([] { return false; }, 0.2);
    ASSERT_EQ(host.rpcs.size(), 1u);
    EXPECT_EQ(host.rpcs[0].object, own);
    EXPECT_EQ(host.rpcs[0].source, a->runner->LocalPlayer().id);

    // A client that leaves is gone from everyone.
    int32_t leaving = clients.back()->runner->LocalPlayer().id;
    clients.back()->runner->Shutdown();
    ASSERT_TRUE(w.RunUntil([&] {
        // Stops one short of the end, as the last client is the one that left.
        for (size_t i = 0; i + 1 < clients.size(); ++i) {
            if (clients[i]->runner->ActivePlayerCount() != 7) return false;
        }
        return host.runner->ActivePlayerCount() == 7;
    }, 2.0));
    EXPECT_EQ(host.left, std::vector<int32_t>{leaving});
}

// A datagram past the protocol's limit is never read, and its sender is cut as for any message
// that breaks the protocol; the host and its other players go on.
TEST(EnetSession, ADatagramPastTheLimitCutsItsSender) {
    EnetWorld w;
    auto& host = w.Add("host");
    ASSERT_TRUE(w.Start(host, HostArgs("8642")));
    auto& client = w.Add("client");
    ASSERT_TRUE(w.Start(client, JoinArgs("8642")));
    auto raw = EnetTransport::Make();
    const ConnectionId c = raw->Connect(host.runner->ListenAddress());
    bool connected = false, cut = false;
    // Polling takes the events out of the transport, so the two flags keep what was seen.
    // Returning cut lets the same function be the condition of a wait later on.
    auto pump = [&] {
        std::vector<TransportEvent> events;
        raw->Poll(events);
        for (const auto& e : events) {
            connected = connected || e.type == TransportEvent::Type::Connected;
            cut = cut || e.type == TransportEvent::Type::Disconnected;
        }
        return cut;
    };
    ASSERT_TRUE(w.RunUntil([&] { return pump() || connected; }, 2.0));
    // A proper hello makes the raw connection a player, the third after the host and the client,
    // so the cut below is that of an admitted player.
    raw->Send(c, Channel::Reliable, EncodeHello(HelloMsg{"8642", {{"version", "1.0"}}, 0, {}}));
    ASSERT_TRUE(w.RunUntil([&] { return pump() || host.runner->ActivePlayerCount() == 3; }, 2.0));
    ASSERT_EQ(host.runner->ActivePlayerCount(), 3);
    std::vector<uint8_t> big = EncodeData(DataMsg{0, {1, 2, 3, 4}, std::vector<uint8_t>(1000, 1)});
    // The message starts out valid and is then padded to 4096 bytes past the largest payload, so
    // its size is what breaks the protocol.
    big.resize(kHeaderSize + kMaxPayload + 4096, 7);
    raw->Send(c, Channel::Reliable, big);
    EXPECT_TRUE(w.RunUntil(pump, 2.0));
    EXPECT_EQ(host.runner->Stats().malformedDropped, 1u);
    EXPECT_TRUE(w.RunUntil([&] { return host.runner->ActivePlayerCount() == 2 && client.runner->ActivePlayerCount() == 2; }, 1.0));
    EXPECT_TRUE(host.runner->IsServer());
}

TEST(EnetSession, AHostOnEveryInterfaceIsFoundAtTheHostItTellsTheDirectory) {
    EnetWorld w;
    auto& host = w.Add("host");
    host.config.listenHost = "0.0.0.0";
    host.config.advertiseHost = "127.0.0.1";
    host.MakeRunner();
    ASSERT_TRUE(w.Start(host, HostArgs("1357")));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the port open.
    EXPECT_EQ(host.runner->ListenAddress().rfind("127.0.0.1:", 0), 0u) << host.runner->ListenAddress();
    auto& client = w.Add("client");
    ASSERT_TRUE(w.Start(client, JoinArgs("1357")));
    EXPECT_TRUE(w.RunUntil([&] { return host.runner->ActivePlayerCount() == 2; }, 1.0));
}

}  // namespace
}  // namespace offroad::nettest
