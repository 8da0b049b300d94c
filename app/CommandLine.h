#pragma once
// The game executable's flags (README "The executables"). Every value is checked here, so a bad
// one ends the program with the usage text before anything starts.
#include <string>

namespace offroad {

extern const char* const kUsage;

struct CommandLine {
    bool headless = false;
    std::string dataDir;
    std::string contentDir;
    bool hasSeed = false;
    unsigned long long seed = 0;
    double runFor = -1.0;  // below zero: until the window closes or the script quits
    std::string script;
    std::string screenshot;
    std::string trace;
    double traceEvery = 0.5;  // 0: every frame
    int width = 1280;
    int height = 720;
    std::string scene;
    bool help = false;
};

// False with why when a flag is unknown, lacks its value or its value is out of range.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

}  // namespace offroad
