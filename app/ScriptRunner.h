#pragma once
// Timed input for end-to-end runs of the game executable. One command a line, at a time in seconds
// of unscaled time since start:
//   0.5 key w down        1.5 key left shift up
//   2.0 tap Canvas/Privacy/Accept
//   3.0 warp Places/Checkpoint 4
//   4.0 type Canvas/Lobby/Code AB12
//   9.0 quit
// Key names are read without regard to case.
// Blank lines and lines starting with '#' are skipped.
#include <functional>
#include <string>
#include <vector>

namespace offroad {

struct ScriptCommand {
    enum class Kind { Key, Tap, Warp, Type, Quit };
    double time = 0.0;
    Kind kind = Kind::Quit;
    std::string argument;  // key name (lower case) or object path
    std::string text;      // what a type line types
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
    // Puts the player's vehicle at rest at the named object; false when there is none to put or
    // no such object.
    std::function<bool(const std::string& path)> warpHandler;
    // Types text into the input field at the path; false when there is no field there.
    std::function<bool(const std::string& path, const std::string& text)> typeHandler;

    const std::vector<ScriptCommand>& Commands() const { return commands; }

private:
    std::vector<ScriptCommand> commands;
    size_t next = 0;
};

}  // namespace offroad
