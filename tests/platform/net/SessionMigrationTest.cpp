#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

struct Four : JoinedSession {
    Four() : JoinedSession(3, {}, {{"version", "1.0"}, {"map", "Valley"}}) {}
    std::vector<TestPeer*> Clients() { return clients; }
};

void Sorted(std::vector<int32_t>& v) { std::sort(v.begin(), v.end()); }

struct LossCase {
    const char* what;
    bool vanish;  // gone without a word (killed), else it left in good order
};

TEST(SessionMigration, TheRemainingPeersCarryOnUnderTheLowestPlayerWithTheSamePlayers) {
    for (const LossCase& lc : {LossCase{"killed", true}, LossCase{"left", false}}) {
        SCOPED_TRACE(lc.what);
        Four f;
        std::vector<int32_t> before;
        for (TestPeer* p : f.Clients()) before.push_back(p->runner->LocalPlayer().id);
        int32_t lowest = *std::min_element(before.begin(), before.end());
        for (TestPeer* p : f.Clients()) p->joined.clear();
        double lostAt = f.w.now;
        if (lc.vanish) static_cast<LoopbackEndpoint*>(f.host.runner->TransportInUse())->Vanish();
        else f.host.runner->Shutdown();
        f.host.runner.reset();

        ASSERT_TRUE(f.w.RunUntil([&] {
            for (TestPeer* p : f.Clients()) {
                if (!p->runner->IsRunning() || p->runner->ActivePlayerCount() != 3) return false;
            }
            return true;
        }, 5.0));
        EXPECT_LT(f.w.now - lostAt, 5.0);
        for (TestPeer* p : f.Clients()) {
            SCOPED_TRACE(p->name);
            // Only the chosen one was asked to carry the session on, and every peer named the same one.
            EXPECT_EQ(p->migration.has_value(), p->runner->IsServer());
            EXPECT_EQ(p->runner->IsServer(), p->runner->LocalPlayer().id == lowest);
            EXPECT_EQ(p->runner->SessionName(), "1234");
            EXPECT_EQ(p->runner->Property("map").value_or(""), "Valley");
            std::vector<int32_t> now;
            for (PlayerRef r : p->runner->ActivePlayers()) now.push_back(r.id);
            Sorted(now);
            std::vector<int32_t> expect = before;
            Sorted(expect);
            EXPECT_EQ(now, expect);
            // Each hears "player joined" again, for every one of them.
            std::vector<int32_t> joined = p->joined;
            Sorted(joined);
            EXPECT_EQ(joined, expect);
        }
    }
}

TEST(SessionMigration, TheNewHostSpawnsAndTheOthersSeeItAndTheDirectoryFindsItAgain) {
    Four f;
    static_cast<LoopbackEndpoint*>(f.host.runner->TransportInUse())->Vanish();
    f.host.runner.reset();
    TestPeer* newHost = nullptr;
    ASSERT_TRUE(f.w.RunUntil([&] {
        for (TestPeer* p : f.Clients()) {
            if (p->runner->IsServer() && p->runner->ActivePlayerCount() == 3) newHost = p;
        }
        return newHost != nullptr;
    }, 5.0));
    f.w.RunFor(0.5);
    PlayerRef someone;
    for (TestPeer* p : f.Clients()) {
        if (p != newHost) someone = p->runner->LocalPlayer();
    }
    uint32_t id = newHost->runner->Spawn("player", {1, 1, 1}, Quaternion(1, 0, 0, 0), someone)->id;
    f.w.RunFor(0.1);
    for (TestPeer* p : f.Clients()) EXPECT_NE(p->runner->Find(id), nullptr) << p->name;
    // The lost host's entry lapses from beating and the new host takes the name over.
    f.w.RunFor(4.0);
    TestPeer& late = f.w.AddPeer("late");
    StartResult joined = f.w.Start(late, JoinArgs("1234"));
    ASSERT_TRUE(joined.ok) << NameOf(joined.reason);
    f.w.RunFor(0.1);
    EXPECT_EQ(newHost->runner->ActivePlayerCount(), 4);
}

TEST(SessionMigration, WithNoNewHostComingUpThePeersAreToldTheyLostTheSession) {
    Four f;
    for (TestPeer* p : f.Clients()) p->restartOnMigration = false;
    static_cast<LoopbackEndpoint*>(f.host.runner->TransportInUse())->Vanish();
    f.host.runner.reset();
    f.w.RunFor(8.0);
    int told = 0;
    for (TestPeer* p : f.Clients()) {
        if (p->migration) continue;  // the one chosen kept its token and did nothing with it
        EXPECT_EQ(p->disconnects, std::vector<std::string>{"ServerLost"}) << p->name;
        EXPECT_FALSE(p->runner->IsRunning());
        ++told;
    }
    EXPECT_EQ(told, 2);
}

TEST(SessionMigration, ALoneClientBecomesTheHostOfItsOwnSession) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    TestPeer& a = w.AddPeer("a");
    ASSERT_TRUE(w.Start(host, HostArgs("7777")).ok);
    ASSERT_TRUE(w.Start(a, JoinArgs("7777")).ok);
    int32_t id = a.runner->LocalPlayer().id;
    static_cast<LoopbackEndpoint*>(host.runner->TransportInUse())->Vanish();
    host.runner.reset();
    ASSERT_TRUE(w.RunUntil([&] { return a.runner->IsServer(); }, 5.0));
    EXPECT_EQ(a.runner->LocalPlayer().id, id);
    EXPECT_EQ(a.runner->ActivePlayerCount(), 1);
}

}  // namespace
}  // namespace offroad::nettest

namespace offroad::nettest {
namespace {

// A game that leaves as soon as it hears its host is gone.
struct LeavesOnLoss : SessionCallbacks {
    void OnPlayerLeft(SessionRunner& runner, PlayerRef) override {
        if (!runner.IsServer()) runner.Shutdown();
    }
};

TEST(SessionMigration, APeerThatLeavesWhenTheHostIsLostStaysOut) {
    JoinedSession s(2);
    LeavesOnLoss leaver;
    TestPeer& a = *s.clients[0];
    a.runner->AddCallbacks(&leaver);
    static_cast<LoopbackEndpoint*>(s.host.runner->TransportInUse())->Vanish();
    s.host.runner.reset();
    // Two seconds to find the host gone, five more to give up on the one chosen.
    s.w.RunFor(7.5);
    EXPECT_TRUE(a.runner->IsShutDown());
    EXPECT_FALSE(a.migration.has_value());
    // The one chosen to carry on has gone, so the other cannot rejoin and is told so.
    TestPeer& b = *s.clients[1];
    EXPECT_EQ(b.disconnects, std::vector<std::string>{"ServerLost"});
    EXPECT_TRUE(b.runner->IsShutDown());
}

}  // namespace
}  // namespace offroad::nettest
