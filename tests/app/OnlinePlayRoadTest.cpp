// Eight game processes and a directory on 127.0.0.1: one hosts from the lobby, four join by its
// code and three by quick join; each shows the others' vehicles with name tags where their owners'
// traces put them, a chat line reaches every peer once, and a player leaving disappears from everyone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/OnlinePlayGames.h"

namespace {

using namespace offroad::onlinetest;

class OnlinePlayRoadTest : public OnlineGames {};

TEST_F(OnlinePlayRoadTest, PlayersJoinByCodeAndQuickJoinSeeEachOtherChatAndLeave) {
    const std::string code = Host("200 quit\n");
    ASSERT_EQ(code.size(), 4u);
    Player& host = *players.front();
    Start("code1", JoinByCode(code, "75 type GameUI/ChatPanel/ChatInput hello <b>everyone</b>\n170 quit\n"));
    for (const char* name : {"code2", "code3", "code4"}) Start(name, JoinByCode(code, "170 quit\n"));
    Start("quick1", std::string(kToLobby) + "12 tap Lobby/Multiplayer/Content/Panel/Buttons/QuickJoin\n170 quit\n");
    Start("quick2", std::string(kToLobby) + "12.5 tap Lobby/Multiplayer/Content/Panel/Buttons/QuickJoin\n170 quit\n");
    Player& leaver = Start("quick3", std::string(kToLobby) + "13 tap Lobby/Multiplayer/Content/Panel/Buttons/QuickJoin\n100 quit\n");

    // Everyone in one session, every other player's vehicle shown with a tag.
    auto allSeeAll = [&] { return AllSeeAll(All(), code, players.size()); };
    ASSERT_TRUE(WaitFor(allSeeAll, 90.0)) << host.process.Output();

    // Where each peer shows a player is where that player's own trace has its vehicle at the same
    // moment of the wall clock (between two of its lines, taken on the straight between them).
    // Two more seconds of every trace, so that each last session line lies between two lines of every owner.
    WaitFor([] { return false; }, 2.0);
    std::map<int, std::vector<std::pair<long long, std::vector<double>>>> own;  // player: (ms, position)
    std::vector<nlohmann::json> sessions;
    for (auto& p : players) {
        const auto lines = Trace(p->trace());
        for (const auto& l : lines) {
            if (!l.contains("session") || !l["session"].is_object()) continue;
            for (const auto& pl : l["session"]["players"])
                if (pl["local"].get<bool>() && pl["vehicle"].is_array())
                    own[pl["id"].get<int>()].emplace_back(l["session"]["clock_ms"].get<long long>(),
                                                          pl["vehicle"].get<std::vector<double>>());
        }
        sessions.push_back(LastSession(lines));
        ASSERT_TRUE(sessions.back().is_object());
    }
    ASSERT_EQ(own.size(), players.size());
    auto ownAt = [&](int id, long long ms) -> std::optional<std::vector<double>> {
        const auto& track = own[id];
        for (size_t i = 1; i < track.size(); ++i) {
            if (track[i - 1].first > ms || track[i].first < ms) continue;
            const double k = track[i].first == track[i - 1].first
                                 ? 0.0
                                 : double(ms - track[i - 1].first) / double(track[i].first - track[i - 1].first);
            std::vector<double> p(3);
            for (int a = 0; a < 3; ++a) p[a] = track[i - 1].second[a] + k * (track[i].second[a] - track[i - 1].second[a]);
            return p;
        }
        return std::nullopt;
    };
    int compared = 0;
    for (const auto& s : sessions) {
        for (const auto& pl : s["players"]) {
            if (pl["local"].get<bool>()) continue;
            const auto truth = ownAt(pl["id"].get<int>(), s["clock_ms"].get<long long>());
            if (!truth) continue;
            const auto shown = pl["vehicle"].get<std::vector<double>>();
            const double d = std::hypot(shown[0] - (*truth)[0], shown[1] - (*truth)[1], shown[2] - (*truth)[2]);
            EXPECT_LT(d, 0.5) << "player " << pl["id"] << " shown " << d << " m from its own trace";
            ++compared;
        }
    }
    EXPECT_GE(compared, static_cast<int>(players.size()));

    // The chat line reaches every peer once.
    ASSERT_TRUE(WaitFor([&] {
        for (auto& p : players) {
            const auto s = LastSession(Trace(p->trace()));
            if (!s.is_object() || s["chat_lines"].get<int>() < 1) return false;
        }
        return true;
    }, 120.0));
    for (auto& p : players) {
        const auto s = LastSession(Trace(p->trace()));
        EXPECT_EQ(s["chat_lines"].get<int>(), 1);
        EXPECT_NE(s["last_chat"].get<std::string>().find(":hello <b>everyone</b>"), std::string::npos);
    }

    // The player who quits disappears from everyone else.
    ASSERT_TRUE(WaitFor([&] { return !leaver.process.Running(); }, 90.0));
    ASSERT_TRUE(WaitFor([&] {
        for (auto& p : players) {
            if (p.get() == &leaver) continue;
            const auto s = LastSession(Trace(p->trace()));
            if (!s.is_object() || s["players"].size() != players.size() - 1) return false;
        }
        return true;
    }, 20.0));
}

}  // namespace
