#include <gtest/gtest.h>

#include "platform/net/DirectoryClient.h"
#include "platform/net/EnetTransport.h"
#include "tests/directory/RedisServer.h"

namespace offroad::testing {
namespace {

using eng::net::DirectoryClient;
using eng::net::FailReason;
using eng::net::SessionEntry;

struct Directory {
    int port = FreePort(SOCK_DGRAM);
    std::string address = "127.0.0.1:" + std::to_string(port);
    std::string log = "/tmp/offroad-directory-" + std::to_string(port) + ".log";
    ChildProcess process;
    void Start(const std::vector<std::string>& extra) {
        std::vector<std::string> argv{OFFROAD_DIRECTORY_PROGRAM, "--listen", address};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ASSERT_TRUE(process.Start(argv, log));
    }
};

// A game's directory client over ENet, pumped on the wall clock until each answer comes.
struct Client {
    DirectoryClient client;
    explicit Client(const std::string& address) : client(address, eng::net::EnetTransport::Make()) {}
    template <class F>
    bool Pump(F&& done, double seconds = 5.0) {
        return WaitFor([&] {
            client.Update(WallSeconds());
            return done();
        }, seconds);
    }
    FailReason SignIn() {
        std::optional<FailReason> r;
        // The directory may still be starting: the first attempts can go unanswered.
        for (int i = 0; i < 10 && r.value_or(FailReason::DirectoryUnreachable) != FailReason::Ok; ++i) {
            r.reset();
            client.requestTimeout = 0.5;
            client.SignIn([&](FailReason f) { r = f; });
            Pump([&] { return r.has_value(); });
        }
        client.requestTimeout = 3.0;
        return r.value_or(FailReason::Timeout);
    }
    FailReason Register(const SessionEntry& s) {
        std::optional<FailReason> r;
        client.Register(s, [&](FailReason f) { r = f; });
        Pump([&] { return r.has_value(); });
        return r.value_or(FailReason::Timeout);
    }
    FailReason Beat(const SessionEntry& s) {
        std::optional<FailReason> r;
        client.Heartbeat(s, [&](FailReason f) { r = f; });
        Pump([&] { return r.has_value(); });
        return r.value_or(FailReason::Timeout);
    }
    std::optional<SessionEntry> Lookup(const std::string& name, FailReason* why = nullptr) {
        std::optional<FailReason> r;
        std::optional<SessionEntry> found;
        client.Lookup("us", name, [&](FailReason f, std::optional<SessionEntry> s) {
            r = f;
            found = s;
        });
        Pump([&] { return r.has_value(); });
        if (why) *why = r.value_or(FailReason::Timeout);
        return found;
    }
};

SessionEntry Entry(const std::string& name) {
    return SessionEntry{"us", name, "127.0.0.1:40000", {{"version", "1.0"}}, true, 1, 16};
}

TEST(DirectoryProcess, TwoDirectoriesOnOneRedisShareSessionsAndARestartLosesNone) {
    RedisServer redis;
    if (!redis.Available()) GTEST_SKIP() << "redis-server is not installed: the shared store is not tested";
    Directory one, two;
    one.Start({"--store", redis.Url()});
    two.Start({"--store", redis.Url()});

    Client host(one.address);
    ASSERT_EQ(host.SignIn(), FailReason::Ok);
    ASSERT_EQ(host.Register(Entry("4321")), FailReason::Ok);
    Client player(two.address);
    ASSERT_EQ(player.SignIn(), FailReason::Ok);
    auto seen = player.Lookup("4321");
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->address, "127.0.0.1:40000");

    // The host's directory goes away and comes back: the session is still there, and the host's
    // token still names it.
    one.process.Stop();
    one.Start({"--store", redis.Url()});
    Client again(one.address);
    again.client.SignOut();
    ASSERT_EQ(again.SignIn(), FailReason::Ok);
    EXPECT_TRUE(again.Lookup("4321").has_value());
    Client hostAgain(one.address);
    // The same identity, resumed through the restarted process.
    EXPECT_EQ(hostAgain.SignIn(), FailReason::Ok);
    // The host's connection went down with the process: a beat fails until the next connects.
    EXPECT_TRUE(WaitFor([&] { return host.Beat(Entry("4321")) == FailReason::Ok; }, 8.0));

    // The token is the player's secret: no directory writes it down.
    one.process.Stop();
    two.process.Stop();
    EXPECT_EQ(one.process.Output().find(host.client.AccessToken()), std::string::npos);
    EXPECT_EQ(two.process.Output().find(player.client.AccessToken()), std::string::npos);
}

TEST(DirectoryProcess, ASessionWithoutHeartbeatsLapsesAfterTheConfiguredExpiry) {
    Directory dir;
    dir.Start({"--expiry", "1"});
    Client host(dir.address);
    ASSERT_EQ(host.SignIn(), FailReason::Ok);
    ASSERT_EQ(host.Register(Entry("1111")), FailReason::Ok);
    ASSERT_EQ(host.Register(Entry("2222")), FailReason::Ok);
    EXPECT_TRUE(host.Lookup("1111").has_value());
    // 2222 is beaten; 1111 is not.
    double start = WallSeconds();
    WaitFor([&] {
        host.Beat(Entry("2222"));
        return WallSeconds() - start > 1.5;
    }, 5.0);
    FailReason why = FailReason::Ok;
    EXPECT_FALSE(host.Lookup("1111", &why).has_value());
    EXPECT_EQ(why, FailReason::GameNotFound);
    EXPECT_TRUE(host.Lookup("2222").has_value());
}

TEST(DirectoryProcess, BadFlagsAreRefusedWithTheUsage) {
    for (std::vector<std::string> flags : {std::vector<std::string>{"--store", "redis://nowhere"},
                                           std::vector<std::string>{"--expiry", "-1"},
                                           std::vector<std::string>{"--regions", "us"},
                                           std::vector<std::string>{"--frobnicate", "1"}}) {
        Directory dir;
        dir.Start(flags);
        ASSERT_TRUE(WaitFor([&] { return !dir.process.Running(); }, 5.0)) << flags[0];
        EXPECT_NE(dir.process.Output().find("offroad_directory:"), std::string::npos) << flags[0];
    }
}

}  // namespace
}  // namespace offroad::testing
