/*
 * Parses the JSON that TraceWriter::Line returns before, during and after a hosted session and
 * checks its session entry. Outside a session the key is present but null; inside, it holds the
 * name, the host flag and one entry per player, here the manager's own player and a joiner driven
 * by a bare runner.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/TraceWriter.h"
#include "tests/multiplayer/session/ManagerWorld.h"

namespace offroad {
namespace {

using namespace offroad::nettest;
using namespace offroad::mptest;

TEST(SessionTrace, TheTraceNamesTheSessionItsHostAndItsPlayers) {
    ManagerWorld w;
    auto before = nlohmann::json::parse(TraceWriter::Line(1.0));
    EXPECT_TRUE(before.contains("session"));
    EXPECT_TRUE(before["session"].is_null());
    EXPECT_TRUE(before.contains("cash"));
    // Set before StartGame, so the hook is in place by the time a session exists; the nickname
    // check on the local entry depends on it.
    w.manager->localPlayerData = [] {
        PlayerData d;
        d.nickname = "Host";
        return d;
    };
    auto r = w.Run([&](auto cb) { w.manager->StartGame("auto", SessionMode::Host, "Valley", false, "", cb); });
    ASSERT_TRUE(r && r->ok);
    TestPeer& other = w.AddSignedIn("joiner");
    other.Start(JoinArgs(w.manager->Runner()->SessionName(), {{"version", eng::Application::Version()}}));
    ASSERT_TRUE(w.runtime.RunUntil([&] { return w.manager->spawnedPlayerObjects.size() == 2u; }, 3.0));
    w.runtime.RunFor(0.3);
    auto line = nlohmann::json::parse(TraceWriter::Line(2.0));
    const auto& session = line["session"];
    ASSERT_TRUE(session.is_object());
    EXPECT_EQ(session["name"], w.manager->Runner()->SessionName());
    EXPECT_EQ(session["host"], true);
    ASSERT_EQ(session["players"].size(), 2u);
    int locals = 0;
    for (const auto& p : session["players"]) {
        // The bool adds 0 or 1, so one local and one remote player sum to 1.
        locals += p["local"].get<bool>();
        // No map is loaded here: nobody's vehicle is shown yet.
        EXPECT_TRUE(p["vehicle"].is_null());
        if (p["local"]) EXPECT_EQ(p["nickname"], "Host");
    }
    EXPECT_EQ(locals, 1);
    w.manager->LeaveRoom(nullptr);
    EXPECT_TRUE(nlohmann::json::parse(TraceWriter::Line(3.0))["session"].is_null());
}

}  // namespace
}  // namespace offroad
