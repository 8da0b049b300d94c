// The trace carries the frames run and the wall-clock seconds, so the frame rate a player saw can be
// read from it: on the virtual clock, frames of a known length give that rate back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/TraceWriter.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"

namespace offroad {
namespace {

TEST(TraceFrameRate, TheFramesAndTheRealTimeGiveTheFrameRate) {
    struct Case {
        double frameSeconds;
        double rate;
    };
    for (const Case c : {Case{1.0 / 60.0, 60.0}, Case{1.0 / 24.0, 24.0}, Case{0.1, 10.0}}) {
        eng::HeadlessRuntime runtime(c.frameSeconds);
        runtime.RunFor(1.0);
        const auto first = nlohmann::json::parse(TraceWriter::Line(eng::Time::time));
        runtime.RunFor(2.0);
        const auto second = nlohmann::json::parse(TraceWriter::Line(eng::Time::time));
        const double frames = second.at("frame").get<double>() - first.at("frame").get<double>();
        const double seconds = second.at("real_time").get<double>() - first.at("real_time").get<double>();
        ASSERT_GT(seconds, 0.0) << c.rate;
        EXPECT_NEAR(frames / seconds, c.rate, c.rate * 0.02) << c.rate;
    }
}

}  // namespace
}  // namespace offroad
