/*
 * Covers how peers enter and leave a session on the loopback network: by name, by matching
 * properties, by hosting when nothing matches, and each way a start is refused. A start is asked
 * for on one peer, the world is stepped until its result comes, and the test then compares what
 * the peers have heard. The clock is the world's own, so timeouts are checked by running it to
 * just before and just after the limit. Order matters throughout, as a session can be found only
 * once its host has started.
 */
#include <gtest/gtest.h>

#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

TEST(SessionJoin, ClientsJoinByNameAndEveryPeerHearsOfEveryPlayer) {
    JoinedSession s(2);
    TestPeer &host = s.host, &a = *s.clients[0], &b = *s.clients[1];

    EXPECT_TRUE(host.runner->IsServer());
    EXPECT_FALSE(a.runner->IsServer());
    for (TestPeer* p : {&host, &a, &b}) {
        EXPECT_EQ(p->runner->ActivePlayerCount(), 3) << p->name;
        EXPECT_EQ(p->runner->SessionName(), "1234") << p->name;
        EXPECT_EQ(p->runner->Property("version").value_or(""), "1.0") << p->name;
    }
    // The host hears of itself first, then each newcomer; a client of every player there and after.
    int32_t h = host.runner->LocalPlayer().id, ia = a.runner->LocalPlayer().id, ib = b.runner->LocalPlayer().id;
    EXPECT_EQ(host.joined, (std::vector<int32_t>{h, ia, ib}));
    EXPECT_EQ(a.joined, (std::vector<int32_t>{h, ia, ib}));
    EXPECT_EQ(b.joined, (std::vector<int32_t>{h, ia, ib}));
    // Two clients given the same id would still pass the list checks above, since those are built
    // from these ids.
    EXPECT_NE(ia, ib);
}

struct StartCase {
    const char* what;
    std::function<void(SessionWorld&, TestPeer& first)> before;  // the first peer's doing
    StartGameArgs args;                                           // the second peer's start
    bool ok;
    FailReason reason;
    // Read only where ok is true. The row for a taken name sets it, but that start fails, so it is
    // not looked at.
    bool secondHosts;
};

TEST(SessionJoin, StartModesAndTheirFailures) {
    // Both hosts carry a map besides the version, so a match can ask for less than the session
    // has: version 1.0 alone finds it, while version 1.0 with Quarry does not, as the map is
    // Valley.
    auto hostVisible = [](SessionWorld& w, TestPeer& p) { ASSERT_TRUE(w.Start(p, HostArgs("4242", {{"version", "1.0"}, {"map", "Valley"}})).ok); };
    auto hostPrivate = [](SessionWorld& w, TestPeer& p) { ASSERT_TRUE(w.Start(p, HostArgs("4242", {{"version", "1.0"}, {"map", "Valley"}}, false)).ok); };
    auto nothing = [](SessionWorld&, TestPeer&) {};
    std::vector<StartCase> cases = {
        {"a private session is joined by its name", hostPrivate, JoinArgs("4242"), true, FailReason::Ok, false},
        {"a name nobody hosts", hostVisible, JoinArgs("9999"), false, FailReason::GameNotFound, false},
        {"a taken name cannot be hosted again", hostVisible, HostArgs("4242"), false, FailReason::SessionNameExists, true},
        {"another version is refused at the door", hostVisible, JoinArgs("4242", {{"version", "2.0"}}), false, FailReason::VersionMismatch, false},
        {"a random join finds a visible session with the properties", hostVisible, MatchArgs(SessionMode::Client, {{"version", "1.0"}}), true, FailReason::Ok, false},
        {"a random join never finds a private session", hostPrivate, MatchArgs(SessionMode::Client, {{"version", "1.0"}}), false, FailReason::NoOpenGame, false},
        {"a random join with other properties finds none", hostVisible, MatchArgs(SessionMode::Client, {{"version", "1.0"}, {"map", "Quarry"}}), false, FailReason::NoOpenGame, false},
        {"auto joins the matching session", hostVisible, MatchArgs(SessionMode::AutoHostOrClient, {{"version", "1.0"}, {"map", "Valley"}}), true, FailReason::Ok, false},
        {"auto hosts when none matches", hostVisible, MatchArgs(SessionMode::AutoHostOrClient, {{"version", "1.0"}, {"map", "Quarry"}}), true, FailReason::Ok, true},
        {"auto hosts when there is no session at all", nothing, MatchArgs(SessionMode::AutoHostOrClient, {{"version", "1.0"}}), true, FailReason::Ok, true},
        {"a name with markup is refused before anything is sent", nothing, JoinArgs("<b>1</b>"), false, FailReason::InvalidArguments, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own directory and peers, so the name 4242 is free again for the next
        // one.
        SessionWorld w;
        TestPeer& first = w.AddPeer("first");
        TestPeer& second = w.AddPeer("second");
        c.before(w, first);
        StartResult r = w.Start(second, c.args);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.reason, c.reason) << NameOf(r.reason);
        if (c.ok) {
            EXPECT_EQ(second.runner->IsServer(), c.secondHosts);
            if (c.secondHosts) {
                // A session hosted without a name gets one that is never taken for a join code.
                EXPECT_NE(second.runner->SessionName().size(), 4u);
            } else {
                // The newcomer's own result comes first; the short run gives the first peer, which
                // is the host here, time to count it.
                w.RunFor(0.1);
                EXPECT_EQ(first.runner->ActivePlayerCount(), 2);
            }
        } else {
            // A failed start must leave the runner stopped, whatever the reason was.
            EXPECT_FALSE(second.runner->IsRunning());
            // A host that turned the player away is a failed connection; a name nobody holds is not.
            std::vector<std::string> heard;
            if (c.reason == FailReason::VersionMismatch) heard.push_back(NameOf(c.reason));
            // Comparing the whole list catches a callback too many as well as a missing one.
            EXPECT_EQ(second.connectFailures, heard);
        }
    }
}

// A game starts a session on a runner it has just made, long after its own clock started.
TEST(SessionJoin, AStartAskedForBeforeTheRunnersFirstUpdateWaitsFromThatUpdate) {
    SessionWorld w;
    // Far from zero on purpose: a wait of a few seconds counted from time 0 would have run out
    // long before the first update at 500.
    w.now = 500.0;
    // The host goes first, since the joiner needs the session "late" to exist. It stays in the
    // world and is stepped along while the joiner starts.
    for (auto [name, args] : {std::pair{"host", HostArgs("late")}, std::pair{"joiner", JoinArgs("late")}}) {
        SCOPED_TRACE(name);
        TestPeer& p = w.AddPeer(name);
        // Gives the peer a runner that has not been updated yet, which is the state under test.
        // Start must come before the first Update.
        p.MakeRunner();
        p.Start(args);
        // Its first update comes before the directory has answered.
        p.runner->Update(w.now);
        EXPECT_FALSE(p.result.has_value());
        ASSERT_TRUE(w.RunUntil([&] { return p.result.has_value(); }, 5.0));
        EXPECT_TRUE(p.result->ok) << NameOf(p.result->reason);
    }
}

TEST(SessionJoin, ASecondStartOnARunningRunnerIsRefusedOnALaterUpdate) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    ASSERT_TRUE(w.Start(host, HostArgs("1111")).ok);
    std::optional<StartResult> second;
    host.runner->StartGame(HostArgs("2222"), [&](StartResult r) { second = r; });
    // The refusal is not delivered from inside StartGame, so a caller is never called back before
    // its own call has returned; the next step brings it.
    EXPECT_FALSE(second.has_value());
    w.Step();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->reason, FailReason::ServerAlreadyInSession);
    EXPECT_TRUE(host.runner->IsServer());
    // The refused start must not disturb the session already running, neither its role nor its
    // name.
    EXPECT_EQ(host.runner->SessionName(), "1111");
}

TEST(SessionJoin, AFullSessionRefusesTheNextPlayer) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    TestPeer& a = w.AddPeer("a");
    TestPeer& b = w.AddPeer("b");
    StartGameArgs args = HostArgs("3333");
    // The host counts as a player, so host and a fill the two places and b is one too many.
    args.maxPlayers = 2;
    ASSERT_TRUE(w.Start(host, args).ok);
    ASSERT_TRUE(w.Start(a, JoinArgs("3333")).ok);
    w.RunFor(1.5);  // a heartbeat tells the directory the session is full
    StartResult r = w.Start(b, JoinArgs("3333"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, FailReason::GameIsFull);
    EXPECT_EQ(host.runner->ActivePlayerCount(), 2);
}

TEST(SessionJoin, WithoutTheDirectoryAJoinFailsAndSaysSo) {
    SessionWorld w;
    TestPeer& a = w.AddPeer("a");
    w.server.reset();
    // The server is gone and its endpoint silent, so a gets no answer at all, not even a refusal.
    // The wait of 10 seconds is there for the runner to give up by itself and name the reason.
    w.directoryEndpoint->Vanish();
    StartResult r = w.Start(a, JoinArgs("1234"), 10.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, FailReason::DirectoryUnreachable);
}

TEST(SessionJoin, LeavingTellsTheHostAndTheOthers) {
    JoinedSession s(2);
    SessionWorld& w = s.w;
    TestPeer &host = s.host, &a = *s.clients[0], &b = *s.clients[1];
    // Taken while a is still in the session, as the checks below need the id after it has shut
    // down.
    int32_t ia = a.runner->LocalPlayer().id;
    a.runner->Shutdown();
    w.RunFor(0.1);
    EXPECT_EQ(host.left, std::vector<int32_t>{ia});
    // A client is connected to its host and not to other clients, so b can know this only because
    // the host passed it on.
    EXPECT_EQ(b.left, std::vector<int32_t>{ia});
    EXPECT_EQ(host.runner->ActivePlayerCount(), 2);
    EXPECT_EQ(b.runner->ActivePlayerCount(), 2);
}

TEST(SessionJoin, AClientGoneWithoutAWordIsDroppedAfterTheTimeout) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    TestPeer& a = w.AddPeer("a");
    ASSERT_TRUE(w.Start(host, HostArgs("1234")).ok);
    ASSERT_TRUE(w.Start(a, JoinArgs("1234")).ok);
    // Stops the endpoint without a goodbye, so the host has nothing but silence to go by. It still
    // counts two players after 1.9 seconds and one by 2.1, which places the timeout at about 2.
    // The cast is needed because Vanish belongs to the loopback endpoint.
    static_cast<LoopbackEndpoint*>(a.runner->TransportInUse())->Vanish();
    w.RunFor(1.9);
    EXPECT_EQ(host.runner->ActivePlayerCount(), 2);
    w.RunFor(0.2);
    EXPECT_EQ(host.runner->ActivePlayerCount(), 1);
}

TEST(SessionJoin, RegionsComeInTheDirectorysOrderWithTheirPings) {
    offroad::directory::DirectoryConfig config;
    config.region = "us";
    // The world's own directory answers for us, the second one made below for eu, and nothing
    // listens at the address given for asia.
    config.regions = {{"us", kDirectoryAddress}, {"eu", "loop:eu"}, {"asia", "loop:nowhere"}};
    SessionWorld w(config);
    auto euEndpoint = w.network->MakeEndpoint();
    euEndpoint->Listen("loop:eu");
    offroad::directory::DirectoryConfig euConfig = config;
    euConfig.region = "eu";
    offroad::directory::DirectoryService eu(euConfig, std::make_unique<offroad::directory::MemorySessionStore>());
    // This server is no part of the world, so stepping the world does not move it.
    offroad::directory::DirectoryServer euServer(euEndpoint, eu);
    TestPeer& p = w.AddPeer("p");
    std::optional<std::vector<RegionPing>> regions;
    p.directory->FetchRegions([&](FailReason r, std::vector<RegionPing> list) {
        EXPECT_EQ(r, FailReason::Ok);
        regions = list;
    });
    w.RunUntil([&] {
        // Done inside the condition so that the second directory answers pings while the world
        // steps; without it eu would be left out like asia.
        euServer.Update(w.now);
        return regions.has_value();
    }, 5.0);
    ASSERT_TRUE(regions.has_value());
    // The region that does not answer is left out; the others keep their order.
    ASSERT_EQ(regions->size(), 2u);
    EXPECT_EQ((*regions)[0].code, "us");
    EXPECT_EQ((*regions)[1].code, "eu");
    // Zero is allowed, since on a virtual clock an answer can come back with no time having
    // passed.
    EXPECT_GE((*regions)[0].pingMs, 0);
}

TEST(SessionJoin, AFixedRegionIsUsedLowerCasedAndSessionsOfOtherRegionsAreNotFound) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    TestPeer& a = w.AddPeer("a");
    StartGameArgs args = HostArgs("5555");
    // Given in capitals and reported back as "eu" below, so a join that asks for "eu" meets the
    // same region.
    args.settings = SessionSettings{"EU"};
    ASSERT_TRUE(w.Start(host, args).ok);
    EXPECT_EQ(host.runner->Region(), "eu");
    StartGameArgs join = JoinArgs("5555");
    join.settings = SessionSettings{"us"};
    // The name is right and the session is open, but it is in eu: a lookup in us must not find it.
    // The same join with "eu" then succeeds, so the region alone made the difference.
    EXPECT_EQ(w.Start(a, join).reason, FailReason::GameNotFound);
    join.settings = SessionSettings{"eu"};
    EXPECT_TRUE(w.Start(a, join).ok);
}

}  // namespace
}  // namespace offroad::nettest
