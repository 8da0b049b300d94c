#pragma once
// Headless game processes and a session directory on 127.0.0.1 for the online road tests: each game
// has its own data folder, settings naming the directory, a script and a trace.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/directory/ChildProcess.h"

namespace offroad::onlinetest {

namespace fs = std::filesystem;
using offroad::testing::ChildProcess;

inline std::vector<nlohmann::json> Trace(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object()) lines.push_back(std::move(j));
    }
    return lines;
}

// The last session a trace shows, held by value: a null json when it shows none.
inline nlohmann::json LastSession(const std::vector<nlohmann::json>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->contains("session") && it->at("session").is_object()) return it->at("session");
    return nullptr;
}

struct Player {
    fs::path dir;
    ChildProcess process;
    fs::path trace() const { return dir / "trace.jsonl"; }
};

// From the garage to the online lobby.
inline const char* kToLobby =
    "8 tap Canvas/Garage/Content/Play\n"
    "8.5 tap Canvas/GameMode/Content/Panel/Online\n"
    "10 tap Canvas/GameMode/Content/Panel/Online\n";

class OnlineGames : public ::testing::Test {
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
        // A failed run keeps its games' logs and traces to be read.
        if (HasFailure()) std::fprintf(stderr, "the games' folders are kept in %s\n", root.c_str());
        else fs::remove_all(root);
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
    // Hosts from the lobby and waits for the session: its join code.
    std::string Host(const std::string& rest, double seconds = 60.0) {
        Player& host = Start("host", std::string(kToLobby) +
                                         "11 tap Lobby/Multiplayer/Content/Panel/Buttons/Host\n"
                                         "11.5 tap Lobby/MultiplayerHost/Content/Panel/Start\n" + rest);
        std::string code;
        EXPECT_TRUE(WaitFor([&] {
            const auto s = LastSession(Trace(host.trace()));
            if (s.is_object()) code = s["name"];
            return s.is_object();
        }, seconds)) << host.process.Output();
        return code;
    }
    std::string JoinByCode(const std::string& code, const std::string& rest = "") {
        return std::string(kToLobby) + "11 tap Lobby/Multiplayer/Content/Panel/Buttons/Join\n"
                                       "11.5 type Lobby/MultiplayerJoin/Content/Panel/Code " + code + "\n"
                                       "12 tap Lobby/MultiplayerJoin/Content/Panel/Start\n" + rest;
    }
    // Every game in one session named `code` of `count` players, each other player's vehicle shown with a tag.
    bool AllSeeAll(const std::vector<Player*>& who, const std::string& code, size_t count) {
        for (Player* p : who) {
            const auto s = LastSession(Trace(p->trace()));
            if (!s.is_object() || s["name"] != code || s["players"].size() != count) return false;
            for (const auto& other : s["players"])
                if (other["vehicle"].is_null() || (!other["local"].get<bool>() && !other["tag"].get<bool>())) return false;
        }
        return true;
    }
    std::vector<Player*> All() {
        std::vector<Player*> all;
        for (auto& p : players) all.push_back(p.get());
        return all;
    }
};

}  // namespace offroad::onlinetest
