#include <gtest/gtest.h>

#include <set>

#include "directory/DirectoryService.h"
#include "directory/MemorySessionStore.h"
#include "directory/RedisSessionStore.h"
#include "tests/directory/RedisServer.h"

namespace offroad::directory {
namespace {

using eng::net::DirectoryReply;
using eng::net::DirectoryRequest;
using eng::net::MessageKind;

testing::RedisServer& SharedRedis() {
    static testing::RedisServer server;
    return server;
}

// The same answers from either store.
class DirectoryServiceTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::unique_ptr<SessionStore> store;
        if (GetParam() == "redis") {
            if (!SharedRedis().Available()) GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
            auto redis = std::make_unique<RedisSessionStore>(SharedRedis().Url());
            redis->Clear();
            store = std::move(redis);
        } else {
            store = std::make_unique<MemorySessionStore>();
        }
        DirectoryConfig config;
        config.region = "us";
        service = std::make_unique<DirectoryService>(config, std::move(store));
    }

    DirectoryReply Ask(MessageKind kind, const std::string& token, SessionEntry session = {}, const std::string& from = "10.0.0.1:5000") {
        DirectoryRequest q;
        q.kind = kind;
        q.requestId = ++requests;
        q.token = token;
        q.session = std::move(session);
        DirectoryReply r = service->Handle(q, from, now);
        EXPECT_EQ(r.requestId, q.requestId);
        return r;
    }
    std::string SignIn() {
        DirectoryReply r = Ask(MessageKind::DirSignIn, "");
        EXPECT_EQ(r.status, FailReason::Ok);
        return r.token;
    }
    static SessionEntry Session(const std::string& name, SessionProperties props = {{"version", "1.0"}}, bool visible = true,
                                int players = 1, int max = 16) {
        return SessionEntry{"", name, "127.0.0.1:4000", std::move(props), visible, players, max};
    }

    std::unique_ptr<DirectoryService> service;
    double now = 1000;
    uint32_t requests = 0;
};

TEST_P(DirectoryServiceTest, SignInGivesAnIdAndATokenAndResumesOnlyWithBoth) {
    DirectoryRequest q;
    q.kind = MessageKind::DirSignIn;
    DirectoryReply first = service->Handle(q, "a:1", now);
    ASSERT_EQ(first.status, FailReason::Ok);
    EXPECT_GT(first.playerId, 0);
    EXPECT_EQ(first.token.size(), 64u);
    q.playerId = first.playerId;
    q.token = first.token;
    EXPECT_EQ(service->Handle(q, "a:1", now).playerId, first.playerId);
    q.token = std::string(64, '0');
    DirectoryReply stranger = service->Handle(q, "a:1", now);
    EXPECT_NE(stranger.playerId, first.playerId);
    EXPECT_NE(stranger.token, first.token);
}

TEST_P(DirectoryServiceTest, EverySessionRequestNeedsAToken) {
    for (MessageKind k : {MessageKind::DirRegister, MessageKind::DirHeartbeat, MessageKind::DirLookup, MessageKind::DirMatch}) {
        EXPECT_EQ(Ask(k, "").status, FailReason::NotSignedIn);
        EXPECT_EQ(Ask(k, "forged").status, FailReason::NotSignedIn);
    }
    EXPECT_EQ(Ask(MessageKind::DirRegions, "").status, FailReason::Ok);
    EXPECT_EQ(Ask(MessageKind::DirPing, "").region, "us");
}

TEST_P(DirectoryServiceTest, ANameIsHeldByItsOwnerUntilItGoesStale) {
    std::string owner = SignIn(), other = SignIn();
    ASSERT_EQ(Ask(MessageKind::DirRegister, owner, Session("1234")).status, FailReason::Ok);
    EXPECT_EQ(Ask(MessageKind::DirRegister, other, Session("1234")).status, FailReason::SessionNameExists);
    // The owner may register it again (a restart of its hosting).
    EXPECT_EQ(Ask(MessageKind::DirRegister, owner, Session("1234")).status, FailReason::Ok);
    // Another may not beat it, nor take it off.
    EXPECT_EQ(Ask(MessageKind::DirHeartbeat, other, Session("1234")).status, FailReason::GameNotFound);
    Ask(MessageKind::DirUnregister, other, Session("1234"));
    EXPECT_EQ(Ask(MessageKind::DirLookup, other, Session("1234")).status, FailReason::Ok);
    // Three seconds unbeaten: a new host may take the name over.
    now += 3.1;
    SessionEntry moved = Session("1234");
    moved.address = "127.0.0.1:4001";
    EXPECT_EQ(Ask(MessageKind::DirRegister, other, moved).status, FailReason::Ok);
    DirectoryReply found = Ask(MessageKind::DirLookup, owner, Session("1234"));
    ASSERT_TRUE(found.session.has_value());
    EXPECT_EQ(found.session->address, "127.0.0.1:4001");
    Ask(MessageKind::DirUnregister, other, Session("1234"));
    EXPECT_EQ(Ask(MessageKind::DirLookup, owner, Session("1234")).status, FailReason::GameNotFound);
}

TEST_P(DirectoryServiceTest, ASessionWhoseHostStopsBeatingIsGoneWithinTenSeconds) {
    std::string host = SignIn(), player = SignIn();
    ASSERT_EQ(Ask(MessageKind::DirRegister, host, Session("1111")).status, FailReason::Ok);
    ASSERT_EQ(Ask(MessageKind::DirRegister, host, Session("2222")).status, FailReason::Ok);
    for (int i = 0; i < 15; ++i) {
        now += 1.0;
        EXPECT_EQ(Ask(MessageKind::DirHeartbeat, host, Session("2222")).status, FailReason::Ok);
    }
    // 1111 was never beaten: gone at ten seconds; 2222 beat every second and lives on.
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("1111")).status, FailReason::GameNotFound);
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("2222")).status, FailReason::Ok);
    EXPECT_EQ(Ask(MessageKind::DirHeartbeat, host, Session("1111")).status, FailReason::GameNotFound);
    now += 9.9;
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("2222")).status, FailReason::Ok);
    now += 0.2;
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("2222")).status, FailReason::GameNotFound);
    EXPECT_FALSE(Ask(MessageKind::DirMatch, player, Session("")).session.has_value());
}

TEST_P(DirectoryServiceTest, ARandomMatchOffersOnlyVisibleLiveSessionsWithRoomAndTheProperties) {
    std::string host = SignIn(), player = SignIn();
    Ask(MessageKind::DirRegister, host, Session("hidden", {{"version", "1.0"}, {"map", "Valley"}}, false));
    Ask(MessageKind::DirRegister, host, Session("full", {{"version", "1.0"}, {"map", "Valley"}}, true, 4, 4));
    Ask(MessageKind::DirRegister, host, Session("old", {{"version", "0.9"}, {"map", "Valley"}}));
    Ask(MessageKind::DirRegister, host, Session("quarry", {{"version", "1.0"}, {"map", "Quarry"}}));
    Ask(MessageKind::DirRegister, host, Session("valley", {{"version", "1.0"}, {"map", "Valley"}}));
    struct Case {
        SessionProperties wanted;
        std::set<std::string> allowed;
    };
    for (const Case& c : {Case{{{"version", "1.0"}, {"map", "Valley"}}, {"valley"}},
                          Case{{{"version", "1.0"}}, {"valley", "quarry"}},
                          Case{{{"version", "0.9"}}, {"old"}},
                          Case{{{"version", "2.0"}}, {}},
                          Case{{{"map", "Quarry"}}, {"quarry"}},
                          Case{{}, {"valley", "quarry", "old"}}}) {
        std::set<std::string> seen;
        for (int i = 0; i < 60; ++i) {
            SessionEntry want;
            want.properties = c.wanted;
            DirectoryReply r = Ask(MessageKind::DirMatch, player, want);
            if (r.session) seen.insert(r.session->name);
            else EXPECT_EQ(r.status, FailReason::NoOpenGame);
        }
        // Each allowed one comes up, so the pick is random, and nothing else does.
        EXPECT_EQ(seen, c.allowed);
    }
}

TEST_P(DirectoryServiceTest, LookupsByNameAreLimitedPerAddress) {
    std::string player = SignIn();
    int answered = 0;
    for (int i = 0; i < 10000; ++i) {
        if (Ask(MessageKind::DirLookup, player, Session("0000"), "10.0.0.9:" + std::to_string(i)).status != FailReason::TooManyAttempts) ++answered;
    }
    EXPECT_EQ(answered, 10);
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("0000"), "10.0.0.8:1").status, FailReason::GameNotFound);
    now += 1.0;
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("0000"), "10.0.0.9:1").status, FailReason::GameNotFound);
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("0000"), "10.0.0.9:1").status, FailReason::GameNotFound);
    EXPECT_EQ(Ask(MessageKind::DirLookup, player, Session("0000"), "10.0.0.9:1").status, FailReason::TooManyAttempts);
}

TEST_P(DirectoryServiceTest, NewSignInsAreLimitedPerAddressAndAResumedOneIsNot) {
    const DirectoryConfig& config = service->Config();
    std::vector<DirectoryReply> given;
    int refused = 0;
    for (int i = 0; i < 10000; ++i) {
        DirectoryReply r = Ask(MessageKind::DirSignIn, "", {}, "10.0.0.9:" + std::to_string(i));
        if (r.status == FailReason::TooManyAttempts) {
            ++refused;
            EXPECT_EQ(r.playerId, 0);
            EXPECT_TRUE(r.token.empty());
        } else {
            ASSERT_EQ(r.status, FailReason::Ok);
            given.push_back(r);
        }
    }
    EXPECT_EQ(given.size(), static_cast<size_t>(config.signInBurst));
    EXPECT_EQ(refused, 10000 - static_cast<int>(config.signInBurst));
    // Another address signs in, and a player resuming with its token is never counted.
    EXPECT_EQ(Ask(MessageKind::DirSignIn, "", {}, "10.0.0.8:1").status, FailReason::Ok);
    DirectoryRequest resume;
    resume.kind = MessageKind::DirSignIn;
    resume.playerId = given.front().playerId;
    resume.token = given.front().token;
    EXPECT_EQ(service->Handle(resume, "10.0.0.9:7", now).playerId, given.front().playerId);
    // The bucket fills again with time.
    now += 2.0 / config.signInsPerSecond;
    EXPECT_EQ(Ask(MessageKind::DirSignIn, "", {}, "10.0.0.9:1").status, FailReason::Ok);
    EXPECT_EQ(Ask(MessageKind::DirSignIn, "", {}, "10.0.0.9:1").status, FailReason::Ok);
    EXPECT_EQ(Ask(MessageKind::DirSignIn, "", {}, "10.0.0.9:1").status, FailReason::TooManyAttempts);
}

TEST_P(DirectoryServiceTest, ARegistrationWithABadNameOrNoAddressIsRefused) {
    std::string host = SignIn();
    SessionEntry noAddress = Session("1234");
    noAddress.address.clear();
    EXPECT_EQ(Ask(MessageKind::DirRegister, host, noAddress).status, FailReason::InvalidArguments);
    EXPECT_EQ(Ask(MessageKind::DirRegister, host, Session("")).status, FailReason::InvalidArguments);
}

INSTANTIATE_TEST_SUITE_P(Stores, DirectoryServiceTest, ::testing::Values("memory", "redis"),
                         [](const auto& info) { return info.param; });

TEST(RedisStore, TwoStoresOnOneServerSeeEachOthersSessionsAndOutliveEachOther) {
    if (!SharedRedis().Available()) GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
    DirectoryConfig config;
    auto first = std::make_unique<DirectoryService>(config, std::make_unique<RedisSessionStore>(SharedRedis().Url()));
    static_cast<RedisSessionStore&>(first->Store()).Clear();
    DirectoryService second(config, std::make_unique<RedisSessionStore>(SharedRedis().Url()));
    DirectoryRequest sign;
    sign.kind = MessageKind::DirSignIn;
    DirectoryReply host = first->Handle(sign, "a:1", 0);
    DirectoryRequest reg;
    reg.kind = MessageKind::DirRegister;
    reg.token = host.token;
    reg.session = SessionEntry{"", "4321", "127.0.0.1:4000", {{"version", "1"}}, true, 1, 16};
    ASSERT_EQ(first->Handle(reg, "a:1", 0).status, FailReason::Ok);
    // The other process knows the token and the session.
    DirectoryRequest look = reg;
    look.kind = MessageKind::DirLookup;
    EXPECT_EQ(second.Handle(look, "b:1", 1).status, FailReason::Ok);
    first.reset();
    DirectoryService restarted(config, std::make_unique<RedisSessionStore>(SharedRedis().Url()));
    DirectoryRequest beat = reg;
    beat.kind = MessageKind::DirHeartbeat;
    EXPECT_EQ(restarted.Handle(beat, "a:1", 2).status, FailReason::Ok);
    EXPECT_EQ(restarted.Handle(look, "c:1", 3).status, FailReason::Ok);
    // Ids are handed out by the store, so two processes never give the same one.
    EXPECT_NE(second.Handle(sign, "d:1", 3).playerId, restarted.Handle(sign, "e:1", 3).playerId);
}

TEST(RedisStore, AnUnreachableStoreSaysSoAndLosesNothingOnItsOwn) {
    int port = testing::FreePort(SOCK_STREAM);
    RedisSessionStore store("redis://127.0.0.1:" + std::to_string(port));
    EXPECT_FALSE(store.Connected());
    StoredSession s;
    s.entry = SessionEntry{"us", "1234", "x:1", {}, true, 1, 16};
    EXPECT_EQ(store.Claim(s, 0, 3, 10), FailReason::DirectoryUnreachable);
    EXPECT_FALSE(store.Get("us", "1234", 0).has_value());
    for (const char* bad : {"redis:/x:1", "http://127.0.0.1:1", "redis://:1", "redis://h:0", "redis://h:99999", "redis://h:1x"}) {
        EXPECT_FALSE(RedisSessionStore(bad).Connected()) << bad;
    }
}

}  // namespace
}  // namespace offroad::directory
