// Several game processes and a directory on 127.0.0.1: one hosts from the lobby, others join by its
// code and by quick join; each shows the others' vehicles with name tags where their owners' traces
// put them, a chat line reaches every peer once, and a player leaving disappears from everyone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/directory/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using offroad::testing::ChildProcess;

std::vector<nlohmann::json> Trace(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object()) lines.push_back(std::move(j));
    }
    return lines;
}

// The last session a trace shows, held by value: a null json when it shows none.
nlohmann::json LastSession(const std::vector<nlohmann::json>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->contains("session") && it->at("session").is_object()) return it->at("session");
    return nullptr;
}

struct Player {
    fs::path dir;
    ChildProcess process;
    fs::path trace() const { return dir / "trace.jsonl"; }
};

class OnlinePlayRoadTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("offroad-online-" + std::to_string(::getpid()));
    int port = offroad::testing::FreePort(SOCK_DGRAM);
    ChildProcess directory;
    std::vector<std::unique_ptr<Player>> players;

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root);
        directory.Start({OFFROAD_DIRECTORY_PROGRAM, "--listen", "127.0.0.1:" + std::to_string(port)},
                        (root / "directory.log").string());
    }
    void TearDown() override {
        for (auto& p : players) p->process.Stop();
        directory.Stop();
        fs::remove_all(root);
    }
    Player& Start(const std::string& name, const std::string& script) {
        auto p = std::make_unique<Player>();
        p->dir = root / name;
        fs::create_directories(p->dir);
        std::ofstream(p->dir / "settings.json")
            << R"({"privacy_policy":1,"MP_Directory":"127.0.0.1:)" << port << "\"}";
        std::ofstream(p->dir / "script.txt") << script;
        p->process.Start({OFFROAD_GAME_EXE, "--headless", "--seed", "3", "--size", "320x180", "--data-dir",
                          p->dir.string(), "--script", (p->dir / "script.txt").string(), "--trace", p->trace().string()},
                         (p->dir / "output.log").string());
        players.push_back(std::move(p));
        return *players.back();
    }
    // Waits on the wall clock, since the games run on it, for at most `seconds`.
    template <class F>
    bool WaitFor(F done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return true;
    }
};

const char* kToLobby =
    "8 tap Canvas/Garage/Content/Play\n"
    "8.5 tap Canvas/GameMode/Content/Panel/Online\n"
    "10 tap Canvas/GameMode/Content/Panel/Online\n";

TEST_F(OnlinePlayRoadTest, PlayersJoinByCodeAndQuickJoinSeeEachOtherChatAndLeave) {
    Player& host = Start("host", std::string(kToLobby) +
                                     "11 tap Lobby/Multiplayer/Content/Panel/Buttons/Host\n"
                                     "11.5 tap Lobby/MultiplayerHost/Content/Panel/Start\n"
                                     "200 quit\n");
    std::string code;
    ASSERT_TRUE(WaitFor([&] {
        const auto s = LastSession(Trace(host.trace()));
        if (s.is_object()) code = s["name"];
        return s.is_object();
    }, 60.0)) << host.process.Output();
    ASSERT_EQ(code.size(), 4u);
    Start("code", std::string(kToLobby) +
                      "11 tap Lobby/Multiplayer/Content/Panel/Buttons/Join\n"
                      "11.5 type Lobby/MultiplayerJoin/Content/Panel/Code " + code + "\n"
                      "12 tap Lobby/MultiplayerJoin/Content/Panel/Start\n"
                      "75 type GameUI/ChatPanel/ChatInput hello <b>everyone</b>\n"
                      "170 quit\n");
    Start("quick1", std::string(kToLobby) + "12 tap Lobby/Multiplayer/Content/Panel/Buttons/QuickJoin\n170 quit\n");
    Player& leaver = Start("quick2", std::string(kToLobby) + "13 tap Lobby/Multiplayer/Content/Panel/Buttons/QuickJoin\n100 quit\n");

    // Everyone in one session, every other player's vehicle shown with a tag.
    auto allSeeAll = [&] {
        for (auto& p : players) {
            const auto s = LastSession(Trace(p->trace()));
            if (!s.is_object() || s["name"] != code || s["players"].size() != players.size()) return false;
            for (const auto& other : s["players"])
                if (other["vehicle"].is_null() || (!other["local"].get<bool>() && !other["tag"].get<bool>())) return false;
        }
        return true;
    };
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
