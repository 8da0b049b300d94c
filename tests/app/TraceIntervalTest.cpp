// The trace's lines come every half second of game time by default, at the interval asked for,
// or once every frame with an interval of 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/TraceWriter.h"

namespace offroad {
namespace {

int LinesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST(TraceInterval, LinesComeAtTheIntervalOrEveryFrame) {
    const auto file = std::filesystem::temp_directory_path() / ("offroad-trace-" + std::to_string(::getpid()) + ".jsonl");
    struct Case {
        double interval;  // below 0: the default
        double frame;
        int frames;
        int lines;
    };
    // Frames of 0.1 s over 2 s: a line each half second, each quarter, each frame; a long frame
    // still owes every interval it passed.
    for (const Case c : {Case{-1, 0.1, 20, 4}, Case{0.25, 0.1, 20, 8}, Case{0, 0.1, 20, 20}, Case{0, 1.0, 3, 3},
                         Case{0.5, 1.0, 3, 6}}) {
        {
            TraceWriter trace;
            std::string error;
            ASSERT_TRUE(trace.Open(file.string(), error)) << error;
            if (c.interval >= 0) trace.SetInterval(c.interval);
            for (int f = 1; f <= c.frames; ++f) trace.Tick(f * c.frame);
        }
        EXPECT_EQ(LinesOf(file), c.lines) << "interval " << c.interval << ", frame " << c.frame;
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace offroad
