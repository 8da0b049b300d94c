/*
 * Drives MultiplayerManager against a loopback directory and other players' runners, covering join
 * codes, host retries, joining, quick join, player objects, leaving, failed sign-in and host
 * migration. ManagerWorld's constructor has already signed the manager in when a test body begins.
 * Session starts go through Run, which steps virtual frames until the answer arrives and then 0.5
 * s more, so the checks after it also see what follows shortly after the answer.
 */
#include <gtest/gtest.h>

#include "frame/catalogue/MapList.h"
#include "frame/startup/GameManager.h"
#include "multiplayer/session/MultiplayerManager.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tests/multiplayer/session/ManagerWorld.h"

namespace offroad {
namespace {

using namespace offroad::nettest;
using namespace offroad::mptest;

TEST(MultiplayerManager, TheJoinCodeIsTheClocksLastFourDigits) {
    // The code is text of fixed width: 1700000000042 ends in 0042, and the leading zeros must
    // survive.
    for (auto [ms, code] : {std::pair{1700000001234LL, "1234"}, std::pair{1700000000042LL, "0042"},
                            std::pair{1000000009917LL, "9917"}}) {
        EXPECT_EQ(MultiplayerManager::JoinCodeAt(ms), code);
    }
}

TEST(MultiplayerManager, AFixedRegionIsLowerCased) {
    ManagerWorld w;
    // The region is checked twice because the call both returns the settings and leaves them in
    // sessionAppSettings.
    EXPECT_EQ(w.manager->BuildCustomAppSetting("EU").fixedRegion, "eu");
    EXPECT_EQ(w.manager->sessionAppSettings.fixedRegion, "eu");
}

// One row of the retry table. The taken names and the clock entries line up: each attempt whose
// clock entry ends in a taken name fails, and the next attempt uses the next entry.
struct RetryCase {
    const char* what;
    std::vector<std::string> taken;     // names other players host already
    // Needs one entry per attempt, that is retries + 1. Once the entries run out, ManagerWorld
    // answers 1700000009999, which would give the code 9999.
    std::vector<long long> clock;       // the codes the attempts take
    bool ok;
    int retries;
};

// The limit is four retries after the first attempt, so five codes in all: with four names taken
// the fifth code still succeeds, with five taken the start fails.
TEST(MultiplayerManager, AHostStartRetriesOnATakenNameUpToFourTimes) {
    std::vector<RetryCase> cases = {
        {"free at once", {}, {1700000001111}, true, 0},
        {"two taken", {"1111", "2222"}, {1700000001111, 1700000002222, 1700000003333}, true, 2},
        {"free at the fourth retry", {"1111", "2222", "3333", "4444"},
         {1700000001111, 1700000002222, 1700000003333, 1700000004444, 1700000005555}, true, 4},
        {"all five taken", {"1111", "2222", "3333", "4444", "5555"},
         {1700000001111, 1700000002222, 1700000003333, 1700000004444, 1700000005555}, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerWorld w;
        for (const auto& name : c.taken) w.OtherHost(name);
        // Filled only after the other hosts are up. While the list is empty, a clock read returns
        // the fallback and leaves clockAt at 0, so setup cannot use up a code meant for an
        // attempt.
        w.clock = c.clock;
        eng::LogCapture log;
        double started = w.runtime.Now();
        // Four retries wait at least 0.5 + 4 * 2 = 8.5 virtual seconds, which fits in Run's
        // default limit of 15. Longer delays or more retries would need a larger limit here.
        auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Host, "Valley", false, "", cb); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->ok, c.ok);
        // Checks both presence and absence: with two retries, messages 1 and 2 must be logged and
        // 3 and 4 must not.
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(log.Has(eng::LogLevel::Info, "Startgame Retry:" + std::to_string(i)), i <= c.retries);
        // 0.5 s before the first attempt, 2 s before each retry.
        EXPECT_GE(w.runtime.Now() - started, 0.5 + 2.0 * c.retries);
        if (c.ok) {
            // The successful attempt is number c.retries counted from zero. With two retries that
            // is 1700000003333, and dropping its first nine digits leaves 3333.
            EXPECT_EQ(w.manager->Runner()->SessionName(), std::to_string(c.clock[c.retries]).substr(9));
            EXPECT_EQ(w.loaded, std::vector<std::string>{"Valley"});
            EXPECT_EQ(GameManager::instance->gameMap->scene_name, "Valley");
        } else {
            EXPECT_EQ(r->reason, FailReason::SessionNameExists);
            // A level loaded before the session is won would show up here.
            EXPECT_TRUE(w.loaded.empty());
            EXPECT_TRUE(log.Has(eng::LogLevel::Error, "SessionNameExists"));
        }
    }
}

TEST(MultiplayerManager, AJoinByCodeLoadsTheSessionsMapOnlyWhenItIsACatalogueMap) {
    struct Case {
        const char* what;
        const char* hostedMap;
        const char* code;
        bool ok;
        std::vector<std::string> loaded;
        bool disconnected;
    };
    // The middle case succeeds as a join and still ends disconnected: the answer is ok, but Home
    // is not among the Valley and Quarry maps of the catalogue, so nothing is loaded and the
    // runner is gone.
    for (const Case& c : {Case{"a map of the catalogue", "Quarry", "4242", true, {"Quarry"}, false},
                          Case{"a scene that is no map", "Home", "4242", true, {}, true},
                          Case{"a code nobody hosts", "Quarry", "9999", false, {}, false}}) {
        SCOPED_TRACE(c.what);
        ManagerWorld w;
        // The host uses 4242 in every case, so the code 9999 finds no session.
        w.OtherHost("4242", c.hostedMap);
        std::vector<std::string> disconnects;
        auto id = w.manager->OnMPDisconnectedEvent.Subscribe([&](const std::string& why) { disconnects.push_back(why); });
        eng::LogCapture log;
        auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Client, "", false, c.code, cb); });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->ok, c.ok);
        EXPECT_EQ(w.loaded, c.loaded);
        EXPECT_EQ(!disconnects.empty(), c.disconnected);
        // A join is never retried.
        EXPECT_FALSE(log.HasContaining(eng::LogLevel::Info, "Startgame Retry:"));
        if (c.disconnected) EXPECT_EQ(w.manager->Runner(), nullptr);
        // The handler holds a reference to disconnects, which is destroyed before w, so it is
        // removed before the manager is torn down.
        w.manager->OnMPDisconnectedEvent.Unsubscribe(id);
    }
}

TEST(MultiplayerManager, QuickJoinJoinsAnOpenSessionOrHostsARandomFreeRoamMap) {
    {
        ManagerWorld w;
        w.OtherHost("4242", "Quarry");
        auto r = w.Run([&](auto cb) { w.manager->QuickJoin("auto", cb); });
        ASSERT_TRUE(r && r->ok);
        EXPECT_FALSE(w.manager->Runner()->IsServer());
        EXPECT_EQ(w.loaded, std::vector<std::string>{"Quarry"});
    }
    {
        ManagerWorld w;
        auto r = w.Run([&](auto cb) { w.manager->QuickJoin("auto", cb); });
        ASSERT_TRUE(r && r->ok);
        EXPECT_TRUE(w.manager->Runner()->IsServer());
        // No join code for a session quick join hosts.
        EXPECT_NE(w.manager->Runner()->SessionName().size(), 4u);
        // The size is asserted first because the lines below index the first entry.
        ASSERT_EQ(w.loaded.size(), 1u);
        EXPECT_TRUE(w.loaded[0] == "Valley" || w.loaded[0] == "Quarry");
        EXPECT_EQ(GameManager::instance->gameMap->scene_name, w.loaded[0]);
    }
    {
        // With no map marked free roam and no session to join, quick join has nothing to host and
        // must still answer, with a failure.
        ManagerWorld w(false);
        auto r = w.Run([&](auto cb) { w.manager->QuickJoin("auto", cb); });
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(w.loaded.empty());
    }
}

TEST(MultiplayerManager, TheHostSpawnsAPlayerObjectForEachPlayerAndDespawnsItWhenTheyLeave) {
    ManagerWorld w;
    auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Host, "Valley", false, "", cb); });
    ASSERT_TRUE(r && r->ok);
    SessionRunner* runner = w.manager->Runner();
    PlayerRef me = runner->LocalPlayer();
    TestPeer& other = w.AddSignedIn("joiner");
    other.Start(JoinArgs(runner->SessionName(), {{"version", eng::Application::Version()}}));
    ASSERT_TRUE(w.runtime.RunUntil([&] { return runner->ActivePlayerCount() == 2; }, 3.0));
    w.runtime.RunFor(0.2);
    // The joiner's id is read from its own runner and then used as a key in the host's map, so
    // both sides must agree on player ids.
    PlayerRef them = other.runner->LocalPlayer();
    ASSERT_EQ(w.manager->spawnedPlayerObjectsServer.size(), 2u);
    // The number beside each player gives its expected place: the host at z = 1000, the joiner at
    // z = 2000, both at a height of 10000.
    for (auto [player, n] : {std::pair{me, 1}, std::pair{them, 2}}) {
        const NetworkObject* o = runner->Find(w.manager->spawnedPlayerObjectsServer[player.id]);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->inputAuthority, player);
        EXPECT_FLOAT_EQ(o->position.y, 10000);
        EXPECT_FLOAT_EQ(o->position.z, n * 1000.0f);
        // The joiner's runner must link each player to the same object id as the host; a missing
        // link becomes 0 and fails the comparison.
        EXPECT_EQ(other.runner->GetPlayerObject(player).value_or(0), o->id);
    }
    // Kept before the joiner leaves, since its map entry is erased then and the id is still needed
    // to look the object up.
    uint32_t theirs = w.manager->spawnedPlayerObjectsServer[them.id];
    other.runner->Shutdown();
    ASSERT_TRUE(w.runtime.RunUntil([&] { return runner->ActivePlayerCount() == 1; }, 3.0));
    EXPECT_EQ(runner->Find(theirs), nullptr);
    // Uses count because indexing would insert the missing key.
    EXPECT_FALSE(w.manager->spawnedPlayerObjectsServer.count(them.id));
}

TEST(MultiplayerManager, LeavingCallsBackWithOrWithoutARunner) {
    ManagerWorld w;
    int left = 0;
    w.manager->LeaveRoom([&] { ++left; });
    // No frame is stepped after LeaveRoom, so the callback has to run before the call returns,
    // here without a runner and below with one.
    EXPECT_EQ(left, 1);
    auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Host, "Valley", false, "", cb); });
    ASSERT_TRUE(r && r->ok);
    w.manager->LeaveRoom([&] { ++left; });
    EXPECT_EQ(left, 2);
    EXPECT_EQ(w.manager->Runner(), nullptr);
}

TEST(MultiplayerManager, ASignInThatCannotReachTheDirectoryFailsAndFreesTheLobby) {
    ManagerWorld w;
    // Replaced after the world's own sign-in has succeeded, so only the second sign-in uses the
    // unreachable address.
    w.manager->directory = std::make_shared<DirectoryClient>("loop:nowhere", w.net.network->MakeEndpoint());
    std::optional<FailReason> failed;
    auto id = w.manager->OnSignedInFailedEvent.Subscribe([&](FailReason r) { failed = r; });
    w.manager->SignIn();
    // Set as soon as SignIn returns, before any frame runs; the failure must clear it again.
    EXPECT_TRUE(w.manager->isConnecting);
    ASSERT_TRUE(w.runtime.RunUntil([&] { return failed.has_value(); }, 5.0));
    EXPECT_FALSE(w.manager->isConnecting);
    w.manager->OnSignedInFailedEvent.Unsubscribe(id);
}

TEST(MultiplayerManager, ALostHostIsReplacedAndTheSessionGoesOnWithTheSamePlayers) {
    ManagerWorld w;
    TestPeer& host = w.OtherHost("4242", "Quarry");
    auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Client, "", false, "4242", cb); });
    ASSERT_TRUE(r && r->ok);
    // Saved now because the manager may hold a different runner after the migration, and the
    // player must keep this id.
    int32_t me = w.manager->Runner()->LocalPlayer().id;
    // The endpoint is reached through the runner, so this has to come before the reset. The pump
    // skips a peer whose runner is null.
    static_cast<LoopbackEndpoint*>(host.runner->TransportInUse())->Vanish();
    host.runner.reset();
    eng::LogCapture log;
    // Tests the pointer on every step, since Runner() can be null.
    ASSERT_TRUE(w.runtime.RunUntil([&] { return w.manager->Runner() && w.manager->Runner()->IsServer(); }, 5.0));
    EXPECT_EQ(w.manager->Runner()->LocalPlayer().id, me);
    EXPECT_EQ(w.manager->Runner()->SessionName(), "4242");
    w.runtime.RunFor(0.2);
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "MultiplayerManager OnHostMigration!"));
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "OnHostMigration StartGameResult Done"));
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "MultiplayerManager HostMigrationResume!"));
    // The new host spawned its own player object again.
    EXPECT_EQ(w.manager->spawnedPlayerObjectsServer.size(), 1u);
}

}  // namespace
}  // namespace offroad
