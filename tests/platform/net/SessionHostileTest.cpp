/*
 * Puts a hand-driven peer on the loopback network beside real runners and checks that what it does
 * wrong costs it its own connection, while the host and the other players keep their session and
 * state. The usual path is to start a host and a client, connect a RawPeer, say hello, send one
 * bad message, let time run, and then pump the raw peer to see whether it was cut. Other tests
 * cover cuts the game asks for, floods, silence, and a client facing a bad host. Separate counters
 * keep malformed messages apart from peers cut.
 */
#include <gtest/gtest.h>

#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

// A peer speaking the protocol by hand.
struct RawPeer {
    std::shared_ptr<LoopbackEndpoint> endpoint;
    // Filled in by the test, from Connect or by hand: Pump does not take it from the events.
    ConnectionId connection = kNoConnection;
    bool connected = false, cut = false;
    std::vector<std::vector<uint8_t>> received;
    // Must be called after time has run, as the flags and messages change only here. The flags are
    // never cleared, so a cut seen in one pump is still known after the next.
    void Pump() {
        std::vector<TransportEvent> events;
        endpoint->Poll(events);
        for (auto& e : events) {
            if (e.type == TransportEvent::Type::Connected) connected = true;
            else if (e.type == TransportEvent::Type::Disconnected) cut = true;
            else received.push_back(e.data);
        }
    }
    void Send(const std::vector<uint8_t>& bytes) { endpoint->Send(connection, Channel::Reliable, bytes); }
};

// The version has to be the one the host was started with, or the host would refuse the hello and
// the peer would never become a player.
std::vector<uint8_t> Hello(const std::string& name) {
    return EncodeHello(HelloMsg{name, {{"version", "1.0"}}, 0, "loop:raw"});
}

struct HostileCase {
    const char* what;
    // True when the peer is to be an admitted player before it sends the message; false makes the
    // message the first thing the host gets from it.
    bool helloFirst;
    std::function<std::vector<uint8_t>()> message;
};

// Takes bytes off the end and leaves the header as it was, so the header still promises the full
// length. drop must not be more than the size, or the unsigned subtraction wraps round.
std::vector<uint8_t> Truncated(std::vector<uint8_t> m, size_t drop) {
    m.resize(m.size() - drop);
    return m;
}

TEST(SessionHostile, AMalformedMessageIsDroppedWithItsPeerAndNobodyElseIsTouched) {
    std::vector<HostileCase> cases = {
        {"garbage", true, [] { return std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4, 5}; }},
        {"too short for a header", true, [] { return std::vector<uint8_t>{0x4f, 0x52, 1}; }},
        {"a header whose length runs past the end", true, [] { return Truncated(EncodeInput(InputMsg{1, std::vector<uint8_t>(29, 1)}), 3); }},
        {"a length prefix past the end", true, [] {
             // A target and a four-part key, as in a real data message, then a count of 5000 bytes
             // with none behind it. Finish closes the message as usual, so the wrong length is the
             // inner one.
             ByteWriter w(MessageKind::Data);
             w.I32(0);
             for (int k = 0; k < 4; ++k) w.I32(1);
             w.U16(5000);
             return w.Finish();
         }},
        {"an input record over its limit", true, [] { return EncodeInput(InputMsg{1, std::vector<uint8_t>(kMaxInputBytes + 1, 1)}); }},
        {"a message over the protocol's limit", true, [] {
             std::vector<uint8_t> m = EncodeData(DataMsg{0, {1, 2, 3, 4}, std::vector<uint8_t>(kMaxDataBytes, 1)});
             // Ten bytes more than a header and the largest payload together.
             m.resize(kHeaderSize + kMaxPayload + 10, 0);
             return m;
         }},
        {"a kind only the host may send", true, [] { return EncodeSpawn(SpawnMsg{50, "player", 1, {}, Quaternion(1, 0, 0, 0), {}}); }},
        {"a second hello", true, [] { return Hello("1234"); }},
        {"anything but a hello first", false, [] { return EncodeInput(InputMsg{1, {1}}); }},
        {"an unknown kind", true, [] {
             // Starting from a valid keep-alive leaves one wrong byte: index 3 is the kind here,
             // and index 2, changed in the next case, the version.
             std::vector<uint8_t> m = EncodeEmpty(MessageKind::KeepAlive);
             m[3] = 200;
             return m;
         }},
        {"another protocol version", true, [] {
             std::vector<uint8_t> m = EncodeEmpty(MessageKind::KeepAlive);
             m[2] = 9;
             return m;
         }},
        {"a keep-alive with a payload", true, [] {
             ByteWriter w(MessageKind::KeepAlive);
             w.U8(1);
             return w.Finish();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case starts the host's counters at zero, so exactly one dropped
        // message can be expected below.
        SessionWorld w;
        TestPeer& host = w.AddPeer("host");
        TestPeer& a = w.AddPeer("a");
        ASSERT_TRUE(w.Start(host, HostArgs("1234")).ok);
        ASSERT_TRUE(w.Start(a, JoinArgs("1234")).ok);
        uint32_t ofA = host.runner->Spawn("player", {1, 2, 3}, Quaternion(1, 0, 0, 0), a.runner->LocalPlayer())->id;
        // A value to look for afterwards: the client must still see 42 once the bad peer is gone.
        host.runner->SetState(ofA, 0, 42);
        w.RunFor(0.1);

        RawPeer raw{w.network->MakeEndpoint()};
        raw.connection = raw.endpoint->Connect(host.runner->ListenAddress());
        if (c.helloFirst) raw.Send(Hello("1234"));
        w.RunFor(0.05);
        raw.Pump();
        // The host, the client and the raw peer: without this check a hello that was refused could
        // pass for the cut under test.
        if (c.helloFirst) ASSERT_EQ(host.runner->ActivePlayerCount(), 3);
        raw.Send(c.message());
        w.RunFor(0.1);
        raw.Pump();

        EXPECT_TRUE(raw.cut);
        EXPECT_TRUE(host.runner->IsServer());
        EXPECT_EQ(host.runner->Stats().malformedDropped, 1u);
        EXPECT_EQ(host.runner->ActivePlayerCount(), 2);
        EXPECT_EQ(a.runner->ActivePlayerCount(), 2);
        const NetworkObject* seen = a.runner->Find(ofA);
        ASSERT_NE(seen, nullptr);
        EXPECT_FLOAT_EQ(seen->position.y, 2);
        EXPECT_EQ(seen->state[0], 42);
        // The forged spawn of object 50 would make this 2 if the host took it or passed it on.
        EXPECT_EQ(a.runner->Objects().size(), 1u);
    }
}

// A host that knows its clients never break an authority rule by chance cuts the one that does;
// one that does not only refuses the message. Either way the other players see nothing of it.
TEST(SessionHostile, AClientBreakingAnAuthorityRuleIsCutByAHostThatSaysSo) {
    struct Case {
        const char* what;
        // Takes the ids as arguments because they are known only once the session is running and
        // the object spawned.
        std::function<std::vector<uint8_t>(uint32_t ofA, int32_t a)> message;
    };
    const std::vector<Case> cases = {
        {"an RPC on another player's object", [](uint32_t ofA, int32_t) { return EncodeRpc(RpcMsg{ofA, 1, 0, {7}}, false); }},
        {"an RPC nobody registered", [](uint32_t ofA, int32_t) { return EncodeRpc(RpcMsg{ofA, 99, 0, {7}}, false); }},
        {"a keyed message for another player", [](uint32_t, int32_t a) { return EncodeData(DataMsg{a, {1, 1, 1, 1}, {7}}); }},
    };
    for (const Case& c : cases) {
        for (bool strict : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (strict ? ", strict host" : ", lenient host"));
            SessionWorld w;
            SessionConfig config;
            config.cutUnauthorisedClients = strict;
            // A keyed message for another player breaks a rule only where relaying is off, so the
            // strict host turns it off and the lenient one leaves it on.
            config.relayClientData = !strict;
            TestPeer& host = w.AddPeer("host", config);
            TestPeer& a = w.AddPeer("a");
            // With All as the target, a call wrongly accepted would run on the other client too,
            // which is why both peers' rpc lists must stay empty.
            host.runner->RegisterRpc(1, {RpcRule::Source::InputAuthority, RpcRule::Target::All, false});
            a.runner->RegisterRpc(1, {RpcRule::Source::InputAuthority, RpcRule::Target::All, false});
            ASSERT_TRUE(w.Start(host, HostArgs("1234")).ok);
            ASSERT_TRUE(w.Start(a, JoinArgs("1234")).ok);
            const uint32_t ofA = host.runner->Spawn("player", {1, 2, 3}, Quaternion(1, 0, 0, 0), a.runner->LocalPlayer())->id;
            w.RunFor(0.1);

            RawPeer raw{w.network->MakeEndpoint()};
            raw.connection = raw.endpoint->Connect(host.runner->ListenAddress());
            raw.Send(Hello("1234"));
            w.RunFor(0.05);
            raw.Pump();
            ASSERT_EQ(host.runner->ActivePlayerCount(), 3);
            raw.Send(c.message(ofA, a.runner->LocalPlayer().id));
            w.RunFor(0.1);
            raw.Pump();

            EXPECT_EQ(raw.cut, strict);
            EXPECT_EQ(host.runner->ActivePlayerCount(), strict ? 2 : 3);
            EXPECT_EQ(host.runner->Stats().peersCut, strict ? 1u : 0u);
            // Breaking an authority rule is not a malformed message: the strict host counts it
            // under peersCut, and this counter stays at zero for both.
            EXPECT_EQ(host.runner->Stats().malformedDropped, 0u);
            EXPECT_TRUE(host.rpcs.empty());
            EXPECT_TRUE(a.rpcs.empty());
            // The lenient host hands a keyed message on, as the session package allows.
            const bool relayed = !strict && std::string(c.what) == "a keyed message for another player";
            EXPECT_EQ(a.data.size(), relayed ? 1u : 0u);
            EXPECT_EQ(a.runner->ActivePlayerCount(), strict ? 2 : 3);
        }
    }
}

// The game cuts a player whose message it refuses; the host itself and a player who is not
// there cannot be cut.
TEST(SessionHostile, TheHostCutsAPlayerItIsAskedToAndNoOther) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    TestPeer& a = w.AddPeer("a");
    TestPeer& b = w.AddPeer("b");
    ASSERT_TRUE(w.Start(host, HostArgs("1234")).ok);
    ASSERT_TRUE(w.Start(a, JoinArgs("1234")).ok);
    ASSERT_TRUE(w.Start(b, JoinArgs("1234")).ok);
    w.RunFor(0.1);
    // Cutting is for the host: a client that asks gets false, and b is still in the session at the
    // end.
    EXPECT_FALSE(a.runner->CutPlayer(b.runner->LocalPlayer()));
    EXPECT_FALSE(host.runner->CutPlayer(host.runner->LocalPlayer()));
    EXPECT_FALSE(host.runner->CutPlayer(PlayerRef{77}));
    EXPECT_TRUE(host.runner->CutPlayer(a.runner->LocalPlayer()));
    w.RunFor(0.1);
    EXPECT_EQ(host.left, std::vector<int32_t>{a.runner->LocalPlayer().id});
    EXPECT_EQ(host.runner->ActivePlayerCount(), 2);
    EXPECT_EQ(b.runner->ActivePlayerCount(), 2);
    EXPECT_EQ(host.runner->Stats().peersCut, 1u);
    // The player has already gone, so a second request finds nobody, just like the id 77 above.
    EXPECT_FALSE(host.runner->CutPlayer(a.runner->LocalPlayer()));
}

TEST(SessionHostile, AFloodIsCutOff) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    ASSERT_TRUE(w.Start(host, HostArgs("1234")).ok);
    RawPeer raw{w.network->MakeEndpoint()};
    raw.connection = raw.endpoint->Connect(host.runner->ListenAddress());
    raw.Send(Hello("1234"));
    w.RunFor(0.05);
    // Well-formed, each of them: it is the amount that is too much.
    auto chunk = EncodeData(DataMsg{0, {5, 5, 5, 5}, std::vector<uint8_t>(kMaxDataBytes, 1)});
    // All twelve are queued before the single step that follows, so no time passes between them in
    // which an allowance could recover.
    for (int i = 0; i < 12; ++i) raw.Send(chunk);
    w.Step();
    raw.Pump();
    EXPECT_TRUE(raw.cut);
    // Some may get through before the limit is met, so the test asks only that not all of them
    // did.
    EXPECT_LT(host.data.size(), 12u);
    EXPECT_EQ(host.runner->ActivePlayerCount(), 1);
}

TEST(SessionHostile, AConnectionThatNeverSaysHelloIsClosed) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    ASSERT_TRUE(w.Start(host, HostArgs("1234")).ok);
    RawPeer raw{w.network->MakeEndpoint()};
    raw.connection = raw.endpoint->Connect(host.runner->ListenAddress());
    // The two waits bracket the limit: still open after 2.9 seconds, closed by 3.1.
    w.RunFor(2.9);
    raw.Pump();
    EXPECT_FALSE(raw.cut);
    w.RunFor(0.2);
    raw.Pump();
    EXPECT_TRUE(raw.cut);
}

TEST(SessionHostile, AClientLeavesAHostThatSendsItAMalformedMessage) {
    SessionWorld w;
    TestPeer& a = w.AddPeer("a");
    // A rogue host registered under a name, answering the hello properly and then not.
    RawPeer rogue{w.network->MakeEndpoint()};
    // The rogue never signs in to the directory, so its session is put straight into the store,
    // under the address it listens on here. The client then finds it by name like any other.
    rogue.endpoint->Listen("loop:rogue");
    offroad::directory::StoredSession s;
    s.entry = SessionEntry{"us", "6666", "loop:rogue", {{"version", "1.0"}}, true, 1, 16};
    s.owner = 999;
    w.service->Store().Claim(s, w.now, 3, 10);
    a.Start(JoinArgs("6666"));
    w.RunUntil([&] {
        // Pumped inside the condition, as the world's step does not poll a raw peer. The first
        // message received shows that the client has connected.
        rogue.Pump();
        return !rogue.received.empty();
    }, 2.0);
    ASSERT_FALSE(rogue.received.empty());
    // Pump keeps no connection ids, so the client's is set by hand: it is the first connection
    // this endpoint has.
    rogue.connection = 1;
    // A correct welcome lets the start succeed, so what follows is heard as a disconnect from a
    // running session and not as a failed start.
    rogue.Send(EncodeWelcome(WelcomeMsg{2, 1, "6666", {{"version", "1.0"}}, true, 16, "us"}));
    w.RunFor(0.05);
    ASSERT_TRUE(a.result && a.result->ok);
    // The message has the right form, but its x position is not a number. The client has to refuse
    // it before the spawn callback, so spawned stays empty.
    rogue.Send(EncodeSpawn(SpawnMsg{7, "player", 2, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, Quaternion(1, 0, 0, 0), {}}));
    w.RunFor(0.05);
    EXPECT_EQ(a.disconnects, std::vector<std::string>{"ProtocolError"});
    EXPECT_FALSE(a.runner->IsRunning());
    EXPECT_TRUE(a.spawned.empty());
}

}  // namespace
}  // namespace offroad::nettest
