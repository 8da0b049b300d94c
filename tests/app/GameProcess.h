#pragma once
// Runs the game executable headless with extra arguments and collects what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace offroad::testing {

struct GameRun {
    int code = -1;
    std::string output;
};

inline GameRun RunGame(const std::string& args) {
    GameRun r;
    const std::string cmd = std::string(OFFROAD_GAME_EXE) + " --headless --seed 3 " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace offroad::testing
