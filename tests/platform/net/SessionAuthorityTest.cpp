#include <gtest/gtest.h>

#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

constexpr uint16_t kAskHost = 1;       // any peer -> host
constexpr uint16_t kOwnerToHost = 2;   // owner -> host, runs on the caller too
constexpr uint16_t kHostToAll = 3;     // host -> all, runs on the caller too
constexpr uint16_t kOwnerToAll = 4;    // owner -> all, runs on the caller too

void Rules(TestPeer& p) {
    p.Rule(kAskHost, {RpcRule::Source::Any, RpcRule::Target::StateAuthority, false});
    p.Rule(kOwnerToHost, {RpcRule::Source::InputAuthority, RpcRule::Target::StateAuthority, true});
    p.Rule(kHostToAll, {RpcRule::Source::StateAuthority, RpcRule::Target::All, true});
    p.Rule(kOwnerToAll, {RpcRule::Source::InputAuthority, RpcRule::Target::All, true});
}

struct Session : JoinedSession {
    TestPeer& a = *clients[0];
    TestPeer& b = *clients[1];
    uint32_t ofA = 0, ofHost = 0;
    Session() : JoinedSession(2, Rules) {
        ofA = host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), a.runner->LocalPlayer())->id;
        ofHost = host.runner->Spawn("player", {0, 0, 0}, Quaternion(1, 0, 0, 0), host.runner->LocalPlayer())->id;
        w.RunFor(0.1);
    }
    size_t Runs(TestPeer& p, uint16_t rpc) {
        return static_cast<size_t>(std::count_if(p.rpcs.begin(), p.rpcs.end(), [&](auto& r) { return r.rpc == rpc; }));
    }
};

struct RpcCase {
    const char* what;
    const char* caller;
    uint16_t rpc;
    bool onAsObject;  // on a's object, else on the host's
    bool accepted;
    size_t onHost, onA, onB;
};

TEST(SessionAuthority, RpcsRunWhereTheirRulesSayAndOnceOnTheCaller) {
    std::vector<RpcCase> cases = {
        {"any peer asks the host", "b", kAskHost, true, true, 1, 0, 0},
        {"the owner tells the host and runs it itself", "a", kOwnerToHost, true, true, 1, 1, 0},
        {"another client may not call the owner's rpc", "b", kOwnerToHost, true, false, 0, 0, 0},
        {"a host calling its own object's owner rpc runs it once", "host", kOwnerToHost, false, true, 1, 0, 0},
        {"the host tells everyone", "host", kHostToAll, true, true, 1, 1, 1},
        {"a client may not speak as the host", "a", kHostToAll, true, false, 0, 0, 0},
        {"the owner tells everyone, itself once", "a", kOwnerToAll, true, true, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        TestPeer& caller = std::string(c.caller) == "host" ? s.host : std::string(c.caller) == "a" ? s.a : s.b;
        std::vector<uint8_t> args{1, 2, 3};
        EXPECT_EQ(caller.runner->Rpc(c.onAsObject ? s.ofA : s.ofHost, c.rpc, args), c.accepted);
        s.w.RunFor(0.1);
        EXPECT_EQ(s.Runs(s.host, c.rpc), c.onHost);
        EXPECT_EQ(s.Runs(s.a, c.rpc), c.onA);
        EXPECT_EQ(s.Runs(s.b, c.rpc), c.onB);
        for (TestPeer* p : {&s.host, &s.a, &s.b}) {
            for (auto& r : p->rpcs) {
                // The source every peer sees is the caller's own player.
                EXPECT_EQ(r.source, caller.runner->LocalPlayer().id);
                EXPECT_EQ(r.args, args);
            }
        }
    }
}

// A client that skips its own checks, as a modified game would: the message goes out anyway.
void SendRaw(TestPeer& from, const std::vector<uint8_t>& bytes) {
    auto* t = from.runner->TransportInUse();
    // The only connection a client has is to its host, and its id is the first it made.
    for (ConnectionId id = 1; id < 8; ++id) {
        if (!t->PeerAddress(id).empty()) t->Send(id, Channel::Reliable, bytes);
    }
}

TEST(SessionAuthority, TheHostChecksTheSourceByTheConnectionNotByTheMessage) {
    Session s;
    // b sends the owner's rpc on a's object, and the host's broadcast, straight onto the wire.
    SendRaw(s.b, EncodeRpc(RpcMsg{s.ofA, kOwnerToHost, 0, {9}}, false));
    SendRaw(s.b, EncodeRpc(RpcMsg{s.ofA, kHostToAll, 0, {9}}, false));
    SendRaw(s.b, EncodeRpc(RpcMsg{999, kAskHost, 0, {9}}, false));
    s.w.RunFor(0.1);
    EXPECT_TRUE(s.host.rpcs.empty());
    EXPECT_TRUE(s.a.rpcs.empty());
    EXPECT_EQ(s.host.runner->Stats().unauthorisedDropped, 3u);
    // The caller stays: an rpc it may not call is not a malformed message.
    EXPECT_EQ(s.host.runner->ActivePlayerCount(), 3);
}

TEST(SessionAuthority, KeyedMessagesCarryTheirRealSender) {
    Session s;
    DataKey upload{1, 2, 3, 4};
    std::vector<uint8_t> bytes{'{', '}'};
    ASSERT_TRUE(s.a.runner->SendReliableDataToServer(upload, bytes));
    ASSERT_TRUE(s.a.runner->SendReliableDataToPlayer(s.b.runner->LocalPlayer(), DataKey{100, 0, 0, 7}, bytes));
    ASSERT_TRUE(s.host.runner->SendReliableDataToPlayer(s.b.runner->LocalPlayer(), DataKey{100, 0, 0, 8}, bytes));
    s.w.RunFor(0.1);
    ASSERT_EQ(s.host.data.size(), 1u);
    EXPECT_EQ(s.host.data[0].sender, s.a.runner->LocalPlayer().id);
    EXPECT_EQ(s.host.data[0].key, upload);
    ASSERT_EQ(s.b.data.size(), 2u);
    // The host's own reaches b a hop sooner than the one it relays for a.
    std::map<int32_t, int32_t> senderOfKey;
    for (auto& d : s.b.data) senderOfKey[d.key[3]] = d.sender;
    EXPECT_EQ(senderOfKey[7], s.a.runner->LocalPlayer().id);
    EXPECT_EQ(senderOfKey[8], s.host.runner->LocalPlayer().id);
    EXPECT_TRUE(s.a.data.empty());
}

TEST(SessionAuthority, AClientMessageWithASenderFieldOfItsOwnIsMalformedAndCutsItOff) {
    Session s;
    // Laid out as the host's relay would be: a claimed sender, then a key and bytes, then one more
    // field the client's form does not have.
    ByteWriter spoof(MessageKind::Data);
    spoof.I32(s.host.runner->LocalPlayer().id);
    for (int k : {100, 0, 0, 1}) spoof.I32(k);
    spoof.Bytes(std::vector<uint8_t>{1});
    spoof.I32(s.a.runner->LocalPlayer().id);
    SendRaw(s.b, spoof.Finish());
    s.w.RunFor(0.1);
    EXPECT_TRUE(s.a.data.empty());
    EXPECT_TRUE(s.host.data.empty());
    EXPECT_EQ(s.host.runner->Stats().malformedDropped, 1u);
    EXPECT_EQ(s.host.runner->ActivePlayerCount(), 2);
    EXPECT_EQ(s.a.runner->ActivePlayerCount(), 2);
}

TEST(SessionAuthority, DataTooLongIsRefusedBeforeItIsSent) {
    Session s;
    std::vector<uint8_t> big(kMaxDataBytes + 1, 'x');
    EXPECT_FALSE(s.a.runner->SendReliableDataToServer(DataKey{1, 2, 3, 4}, big));
    EXPECT_FALSE(s.a.runner->Rpc(s.ofA, kOwnerToHost, std::vector<uint8_t>(kMaxRpcArgBytes + 1)));
}

}  // namespace
}  // namespace offroad::nettest
