// A client whose game stops answering for a few seconds (its map loading on a busy machine) while
// the host and the others carry on.
#include <gtest/gtest.h>

#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

// Steps everyone but `stalled` for `seconds`.
void RunWithout(SessionWorld& w, TestPeer& stalled, double seconds) {
    const double until = w.now + seconds;
    while (w.now < until) {
        w.now += 0.01;
        w.server->Update(w.now);
        for (auto& p : w.peers) {
            if (p.get() == &stalled) continue;
            p->runner->Update(w.now);
            p->AfterUpdate();
        }
    }
}

TEST(SessionStall, AClientLetGoForItsOwnSilenceComesBackUnderItsIdAndNobodyTakesOverTheSession) {
    JoinedSession s(2);
    TestPeer& a = *s.clients[0];
    TestPeer& b = *s.clients[1];
    const int32_t id = a.runner->LocalPlayer().id;
    const int32_t hostId = s.host.runner->LocalPlayer().id;

    RunWithout(s.w, a, 3.0);
    // The host let it go, as it would a player gone without a word.
    EXPECT_EQ(s.host.runner->ActivePlayerCount(), 2);
    EXPECT_EQ(s.host.left, std::vector<int32_t>{id});

    ASSERT_TRUE(s.w.RunUntil([&] { return a.runner->IsRunning() && s.host.runner->ActivePlayerCount() == 3; }, 2.0));
    EXPECT_EQ(a.runner->LocalPlayer().id, id);
    EXPECT_EQ(a.runner->HostPlayer().id, hostId);
    EXPECT_FALSE(a.runner->IsServer());
    EXPECT_EQ(a.runner->ActivePlayerCount(), 3);
    EXPECT_TRUE(a.disconnects.empty());
    for (TestPeer* p : {&a, &b}) EXPECT_FALSE(p->migration.has_value()) << p->name;
    EXPECT_TRUE(s.host.runner->IsServer());
    EXPECT_EQ(b.runner->ActivePlayerCount(), 3);
    EXPECT_EQ(b.runner->HostPlayer().id, hostId);
    // It stays: one stall is not a loop of them.
    s.w.RunFor(5.0);
    EXPECT_EQ(s.host.runner->ActivePlayerCount(), 3);
    EXPECT_EQ(s.host.left.size(), 1u);
}

}  // namespace
}  // namespace offroad::nettest
