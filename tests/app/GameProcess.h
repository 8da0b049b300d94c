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

// Sanitizer builds: the game's runs keep their address and behaviour checks but not the leak check
// at exit, whose thread stopper has been seen to crash (signal 11 in the tracer) while the software
// GL driver's worker threads wind down; the unit tests keep the leak check.
inline std::string GameCommand(const std::string& args) {
    return std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ") + OFFROAD_GAME_EXE + " " + args;
}

// Runs a shell command and collects what it printed on its standard output.
inline GameRun RunShell(const std::string& cmd) {
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline GameRun RunGame(const std::string& args) { return RunShell(GameCommand("--headless --seed 3 " + args) + " 2>&1"); }

}  // namespace offroad::testing
