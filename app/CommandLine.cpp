/*
 * Turns the arguments into a filled CommandLine, or into one message for the first argument that
 * fails. The loop handles one flag at a time: two tables map the text flags and the seconds flags
 * to the member each fills, and the other flags are compared by name. Number rules come from
 * NumberText. Members are written as the loop goes, so after a false return the struct still holds
 * what the earlier flags set, and a repeated flag keeps its last value.
 */
#include "app/CommandLine.h"

#include <limits>
#include <utility>
#include <string_view>

#include "app/NumberText.h"

namespace offroad {

const char* const kUsage =
    "usage: offroad [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N]\n"
    "               [--run-for SECONDS] [--script FILE] [--screenshot FILE] [--size WxH]\n"
    "               [--scene NAME] [--trace FILE] [--trace-every SECONDS]\n";

namespace {
constexpr unsigned long long kMinSide = 16;
constexpr unsigned long long kMaxSide = 16384;

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not all digits. Both sides are checked before either output is written, so a refused size
// leaves width and height as they were.
bool ParseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    unsigned long long w = 0, h = 0;
    // The cap of 16384 also means the casts to int below lose nothing.
    if (!ParseWholeNumber(text.substr(0, x), kMaxSide, w) || !ParseWholeNumber(text.substr(x + 1), kMaxSide, h))
        return false;
    if (w < kMinSide || h < kMinSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value, so the loop does not read it as the next flag. On null the error
        // is already set and the caller only returns.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        static constexpr std::pair<const char*, std::string CommandLine::*> kTexts[] = {
            {"--data-dir", &CommandLine::dataDir}, {"--content-dir", &CommandLine::contentDir},
            {"--script", &CommandLine::script},     {"--screenshot", &CommandLine::screenshot},
            {"--trace", &CommandLine::trace},       {"--scene", &CommandLine::scene},
        };
        static constexpr std::pair<const char*, double CommandLine::*> kSeconds[] = {
            {"--run-for", &CommandLine::runFor}, {"--trace-every", &CommandLine::traceEvery}};
        std::string CommandLine::* text = nullptr;
        for (const auto& [flag, member] : kTexts)
            if (a == flag) text = member;
        double CommandLine::* seconds = nullptr;
        for (const auto& [flag, member] : kSeconds)
            if (a == flag) seconds = member;
        if (text) {
            const char* v = value();
            if (!v) return false;
            o.*text = v;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seed") {
            const char* v = value();
            if (!v) return false;
            if (!ParseWholeNumber(v, std::numeric_limits<unsigned long long>::max(), o.seed)) {
                error = "--seed needs a whole number from 0 to " +
                        std::to_string(std::numeric_limits<unsigned long long>::max()) + ", not '" + v + "'";
                return false;
            }
            // 0 is both the default and a seed one may ask for, so the value alone cannot tell
            // whether a seed was given.
            o.hasSeed = true;
        } else if (seconds) {
            const char* v = value();
            if (!v) return false;
            if (!ParseSeconds(v, o.*seconds)) {
                error = a + " needs a number of seconds from 0 to " +
                        std::to_string(static_cast<long long>(kMaxScriptSeconds)) + ", not '" + v + "'";
                return false;
            }
        } else if (a == "--size") {
            const char* v = value();
            if (!v) return false;
            if (!ParseSize(v, o.width, o.height)) {
                error = "--size needs WIDTHxHEIGHT, each from " + std::to_string(kMinSide) + " to " +
                        std::to_string(kMaxSide) + ", e.g. 1280x720, not '" + v + "'";
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            o.help = true;
            // Help ends the parsing with success: later arguments go unread, but a bad one before
            // it has already failed.
            return true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

}  // namespace offroad
