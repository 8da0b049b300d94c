// Headless games in one session, each stepping its own clock frame by frame at its own speed on a
// shared wall clock, as separate processes on a busy machine do.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/net/SessionPace.h"
#include "tests/platform/net/SessionTestWorld.h"

namespace offroad::nettest {
namespace {

struct PaceCase {
    const char* what;
    double frameCost;  // wall seconds one frame takes
    bool online;
    double expectRate;  // game seconds per wall second
};

TEST(SessionPace, OnLineAGameKeepsToTheWallClockWhateverItsFrameCostsOffLineItStepsFixedFrames) {
    for (const PaceCase& c : {PaceCase{"fast, on line", 1.0 / 600.0, true, 1.0},
                              PaceCase{"slow, on line", 1.0 / 20.0, true, 1.0},
                              PaceCase{"fast, off line", 1.0 / 600.0, false, 10.0},
                              PaceCase{"slow, off line", 1.0 / 20.0, false, 1.0 / 3.0}}) {
        SCOPED_TRACE(c.what);
        eng::net::SessionPace pace;
        double wall = 0, game = 0;
        while (wall < 30.0) {
            game += pace.Advance(wall, c.online);
            wall = std::max(wall + c.frameCost, pace.NextFrameAt());
        }
        EXPECT_NEAR(game / wall, c.expectRate, 0.02 * c.expectRate);
    }
}

TEST(SessionPace, AFrameStepsAFixedFrameWhenTheSessionStartsAndTheWallTimeGoneAfter) {
    eng::net::SessionPace pace;
    EXPECT_DOUBLE_EQ(pace.Advance(100.0, false), eng::net::SessionPace::kFrameSeconds);
    EXPECT_DOUBLE_EQ(pace.Advance(200.0, true), eng::net::SessionPace::kFrameSeconds);
    EXPECT_DOUBLE_EQ(pace.NextFrameAt(), 200.0 + eng::net::SessionPace::kFrameSeconds);
    EXPECT_DOUBLE_EQ(pace.Advance(200.25, true), 0.25);
    // A wall clock read out of order never steps the game back.
    EXPECT_DOUBLE_EQ(pace.Advance(200.0, true), 0.0);
    EXPECT_DOUBLE_EQ(pace.Advance(300.0, false), eng::net::SessionPace::kFrameSeconds);
    EXPECT_DOUBLE_EQ(pace.NextFrameAt(), 0.0);
}

// A game process: its runner stepped on its own clock, one frame at a time.
struct PacedGame {
    TestPeer* peer;
    double frameCost;
    eng::net::SessionPace pace;
    double clock = 0;
    double nextFrame = 0;
    double stalledUntil = -1;
    void Frame(double wall) {
        if (wall < nextFrame || wall < stalledUntil) return;
        clock += pace.Advance(wall, true);
        peer->runner->Update(clock);
        peer->AfterUpdate();
        nextFrame = std::max(wall + frameCost, pace.NextFrameAt());
    }
};

// A client loading its map stops answering for a second of wall time; a host whose game ran ahead
// of the wall counted that second as several and cut the client, which then lost every line of chat
// sent while it was out. Kept to the wall clock, both count one second and the client stays.
TEST(SessionPace, AClientStalledForASecondStaysWithAHostRunningFarFasterThanTheWall) {
    SessionWorld w;
    TestPeer& host = w.AddPeer("host");
    TestPeer& client = w.AddPeer("client");
    PacedGame games[] = {{&host, 1.0 / 1200.0, {}}, {&client, 1.0 / 90.0, {}}};
    double wall = 0;
    auto run = [&](double seconds, const std::function<bool()>& done) {
        const double until = wall + seconds;
        while (wall < until) {
            if (done && done()) return true;
            wall += 1.0 / 2400.0;
            w.server->Update(wall);
            for (PacedGame& g : games) g.Frame(wall);
        }
        return done ? done() : true;
    };
    host.Start(HostArgs("1234"));
    ASSERT_TRUE(run(5.0, [&] { return host.result.has_value(); }));
    ASSERT_TRUE(host.result->ok);
    client.Start(JoinArgs("1234"));
    ASSERT_TRUE(run(5.0, [&] { return client.result.has_value(); }));
    ASSERT_TRUE(client.result->ok);
    ASSERT_TRUE(run(1.0, [&] { return host.runner->ActivePlayerCount() == 2; }));

    games[1].stalledUntil = wall + 1.2;
    run(3.0, nullptr);
    EXPECT_EQ(host.runner->ActivePlayerCount(), 2);
    EXPECT_TRUE(host.left.empty());
    EXPECT_TRUE(client.runner->IsRunning());
    EXPECT_TRUE(client.disconnects.empty());
    EXPECT_FALSE(client.migration.has_value());
}

}  // namespace
}  // namespace offroad::nettest
