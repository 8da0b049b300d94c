#pragma once
// Timed input for end-to-end runs of the game executable. One command a line, at a time in seconds
// of unscaled time since start:
//   0.5 key w down        1.5 key left shift up
//   2.0 tap Canvas/Privacy/Accept
//   9.0 quit
// Blank lines and lines starting with '#' are skipped.
#include <functional>
#include <string>
#include <vector>

namespace offroad {

struct ScriptCommand {
    enum class Kind { Key, Tap, Quit };
    double time = 0.0;
    Kind kind = Kind::Quit;
    std::string argument;  // key name or object path
    bool down = false;
    int line = 0;
};

class ScriptRunner {
public:
    // False with an error naming the line when the text is not a script.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Runs every command due at this time; true once a quit has run.
    bool RunDue(double now);
    bool Finished() const { return next >= commands.size(); }

    // Taps an element by object path; false when nothing is there. Installed by the UI layer.
    std::function<bool(const std::string& path)> tapHandler;

    const std::vector<ScriptCommand>& Commands() const { return commands; }

private:
    std::vector<ScriptCommand> commands;
    size_t next = 0;
};

}  // namespace offroad
