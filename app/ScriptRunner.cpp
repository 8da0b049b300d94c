/*
 * Turns a script's text into timed commands and carries them out as the clock reaches them. Parse
 * replaces the commands only after every line has passed, so a bad script leaves the earlier ones
 * in place; it then sorts them by time and starts again from the first. RunDue walks on from next
 * and does not go back, so a command runs once per parse. Keys go to the input queue, while taps,
 * warps and typing go through handlers, whose failure is logged and does not stop the script.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/NumberText.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/input/Input.h"
#include "platform/input/KeyNames.h"

namespace offroad {

namespace {
// Counting the carriage return as blank lets a script with Windows line endings read the same.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

bool ScriptRunner::Parse(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> parsed;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in a message matches the line in an
        // editor.
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string timeText, verb;
        // A line with a time alone leaves verb empty and ends below as an unknown command.
        words >> timeText >> verb;
        double t = 0.0;
        if (!ParseSeconds(timeText, t)) {
            error = "script line " + std::to_string(lineNo) + ": bad time '" + timeText + "' (seconds from 0 to " +
                    std::to_string(static_cast<long long>(kMaxScriptSeconds)) + ")";
            return false;
        }
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        ScriptCommand c;
        c.time = t;
        c.line = lineNo;
        if (verb == "key") {
            // The state is the last word, so the name before it may hold spaces: "left shift down"
            // splits into "left shift" and "down". Without a space the state stays empty and the
            // line is refused, so the substr for the name has a real position to cut at.
            const auto space = rest.find_last_of(' ');
            const std::string state = space == std::string::npos ? "" : rest.substr(space + 1);
            if (state != "down" && state != "up") {
                error = "script line " + std::to_string(lineNo) + ": key needs a name and down or up" +
                        (state.empty() ? std::string() : ", not '" + state + "'");
                return false;
            }
            c.kind = ScriptCommand::Kind::Key;
            c.argument = Trim(rest.substr(0, space));
            // Lowered before the lookup, so a script may write a key's name in either case. The
            // lambda takes an unsigned char because tolower is undefined for negative values.
            std::transform(c.argument.begin(), c.argument.end(), c.argument.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            if (!eng::KeyNames::Known(c.argument)) {
                error = "script line " + std::to_string(lineNo) + ": unknown key '" + c.argument + "'";
                return false;
            }
            c.down = state == "down";
        } else if (verb == "tap") {
            if (rest.empty()) {
                error = "script line " + std::to_string(lineNo) + ": tap needs an object path";
                return false;
            }
            c.kind = ScriptCommand::Kind::Tap;
            c.argument = rest;
        } else if (verb == "warp") {
            if (rest.empty()) {
                error = "script line " + std::to_string(lineNo) + ": warp needs an object path";
                return false;
            }
            c.kind = ScriptCommand::Kind::Warp;
            c.argument = rest;
        } else if (verb == "type") {
            // The path has no spaces; everything after it, spaces and all, is the text.
            const auto space = rest.find(' ');
            // rest is already trimmed, so a space found here has text after it; a path alone is
            // refused, and the text is not empty.
            if (rest.empty() || space == std::string::npos) {
                error = "script line " + std::to_string(lineNo) + ": type needs an object path and a text";
                return false;
            }
            c.kind = ScriptCommand::Kind::Type;
            c.argument = rest.substr(0, space);
            c.text = Trim(rest.substr(space + 1));
        } else if (verb == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            error = "script line " + std::to_string(lineNo) + ": unknown command '" + verb + "'";
            return false;
        }
        parsed.push_back(std::move(c));
    }
    // RunDue stops at the first command that is not due, so it needs them in time order. The sort
    // is stable to keep lines of equal time as written: a key's down and up, both at 2, must not
    // swap.
    std::stable_sort(parsed.begin(), parsed.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    commands = std::move(parsed);
    next = 0;
    return true;
}

bool ScriptRunner::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!eng::Paths::ReadFile(path, text)) {
        error = "cannot read script " + path;
        return false;
    }
    return Parse(text, error);
}

bool ScriptRunner::RunDue(double now) {
    // The small allowance absorbs rounding in a summed clock: ten steps of 0.1 add up to just
    // under 1, and a command at 1 still runs then. A long frame runs all the commands it passed,
    // in order.
    while (next < commands.size() && commands[next].time <= now + 1e-9) {
        // next moves on before the command runs, so one that fails is not tried again.
        const ScriptCommand& c = commands[next++];
        switch (c.kind) {
            case ScriptCommand::Kind::Key:
                eng::Input::QueueKey(c.argument, c.down);
                break;
            case ScriptCommand::Kind::Tap:
                if (!tapHandler || !tapHandler(c.argument))
                    eng::Log::Error("script line " + std::to_string(c.line) + ": nothing to tap at " + c.argument);
                break;
            case ScriptCommand::Kind::Warp:
                if (!warpHandler || !warpHandler(c.argument))
                    eng::Log::Error("script line " + std::to_string(c.line) + ": nothing to warp to at " + c.argument);
                break;
            case ScriptCommand::Kind::Type:
                if (!typeHandler || !typeHandler(c.argument, c.text))
                    eng::Log::Error("script line " + std::to_string(c.line) + ": no input field at " + c.argument);
                break;
            case ScriptCommand::Kind::Quit:
                // Returns at once: commands after the quit do not run in this call, even when they
                // are due.
                return true;
        }
    }
    return false;
}

}  // namespace offroad
