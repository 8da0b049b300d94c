// A host game killed without a word: the two games left are in one session again within five
// seconds, with the same players and the session's name, and their drivers drive on.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/OnlinePlayGames.h"

namespace {

using namespace offroad::onlinetest;

class OnlinePlayMigrationRoadTest : public OnlineGames {};

long long WallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double Speed(const nlohmann::json& line) {
    return line.contains("vehicle") && line["vehicle"].is_object() ? line["vehicle"]["speed_kmh"].get<double>() : 0.0;
}

TEST_F(OnlinePlayMigrationRoadTest, TheOthersAreInOneSessionAgainWithinFiveSecondsOfTheHostsKillAndDriveOn) {
    const std::string code = Host("300 quit\n");
    ASSERT_EQ(code.size(), 4u);
    Player& host = *players.front();
    Player& a = Start("code", JoinByCode(code, "22 key w down\n150 quit\n"));
    Player& b = Start("quick", std::string(kToLobby) +
                                   "12 tap Lobby/Multiplayer/Content/Panel/Buttons/QuickJoin\n22 key w down\n150 quit\n");
    ASSERT_TRUE(WaitFor([&] { return AllSeeAll(All(), code, 3); }, 90.0)) << host.process.Output();
    const std::vector<Player*> rest{&a, &b};
    ASSERT_TRUE(WaitFor([&] {
        for (Player* p : rest) {
            const auto lines = Trace(p->trace());
            // Driving, not the landing at the spawn point: past the script's throttle at 22 s.
            if (lines.empty() || lines.back()["time"].get<double>() < 24.0 || Speed(lines.back()) < 5.0) return false;
        }
        return true;
    }, 60.0)) << a.process.Output();
    std::set<int> ids;
    for (Player* p : rest) {
        const auto s = LastSession(Trace(p->trace()));
        for (const auto& pl : s["players"])
            if (pl["local"].get<bool>()) ids.insert(pl["id"].get<int>());
    }
    ASSERT_EQ(ids.size(), 2u);

    const long long killedAt = WallMillis();
    host.process.Stop(SIGKILL);

    // One session again: the same name and players on both, one of them its host.
    auto reformed = [&](const nlohmann::json& s) {
        if (!s.is_object() || s["name"] != code || s["players"].size() != 2 || s["clock_ms"].get<long long>() <= killedAt)
            return false;
        std::set<int> seen;
        for (const auto& pl : s["players"]) {
            if (pl["vehicle"].is_null() || (!pl["local"].get<bool>() && !pl["tag"].get<bool>())) return false;
            seen.insert(pl["id"].get<int>());
        }
        return seen == ids;
    };
    ASSERT_TRUE(WaitFor([&] {
        int hosts = 0;
        for (Player* p : rest) {
            const auto s = LastSession(Trace(p->trace()));
            if (!reformed(s)) return false;
            hosts += s["host"].get<bool>() ? 1 : 0;
        }
        return hosts == 1;
    }, 30.0)) << a.process.Output() << b.process.Output();

    // When each trace first showed it, by the wall clock.
    for (Player* p : rest) {
        long long at = -1;
        for (const auto& line : Trace(p->trace()))
            if (line["session"].is_object() && reformed(line["session"])) {
                at = line["session"]["clock_ms"].get<long long>();
                break;
            }
        ASSERT_GE(at, killedAt);
        EXPECT_LT(at - killedAt, 5000) << p->dir.filename();
    }

    // Driving goes on, in the session: each truck covers ground over the next seconds.
    std::vector<std::vector<double>> from;
    for (Player* p : rest) from.push_back(Trace(p->trace()).back()["vehicle"]["position"].get<std::vector<double>>());
    WaitFor([] { return false; }, 4.0);
    for (size_t i = 0; i < rest.size(); ++i) {
        const auto lines = Trace(rest[i]->trace());
        const auto to = lines.back()["vehicle"]["position"].get<std::vector<double>>();
        EXPECT_GT(std::hypot(to[0] - from[i][0], to[2] - from[i][2]), 5.0) << rest[i]->dir.filename();
        EXPECT_TRUE(reformed(LastSession(lines)));
    }
}

}  // namespace
