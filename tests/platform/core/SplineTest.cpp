// Splines: length, points spread by distance, tangents, and the spline files a container reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SplineContainer.h"

using eng::Spline;
using eng::Vector3;

namespace {

// Sets only the knots. Nothing has to be told of the change, since the spline measures itself when
// asked.
Spline Through(std::vector<Vector3> knots) {
    Spline s;
    s.knots = std::move(knots);
    return s;
}

TEST(Spline, AStraightLineIsAsLongAsItsEnds) {
    // The ends differ only in x, so the expected length is the number itself.
    for (float length : {1.0f, 100.5f, 101.5f, 2047.25f}) {
        const Spline s = Through({{10, 5, 10}, {10 + length, 5, 10}});
        EXPECT_FLOAT_EQ(s.Length(), length);
        // Knots in between on the line change nothing.
        const Spline three = Through({{10, 5, 10}, {10 + length * 0.3f, 5, 10}, {10 + length, 5, 10}});
        EXPECT_NEAR(three.Length(), length, length * 1e-5f);
    }
}

TEST(Spline, EqualStepsOfTCoverEqualLengths) {
    // Knots far from evenly spaced, on bends: a parameter by knot would crowd the short spans.
    const Spline s = Through({{0, 0, 0}, {3, 0, 0}, {40, 0, 10}, {60, 2, 30}, {64, 2, 36}, {80, 4, 60}});
    const float length = s.Length();
    // Each of the 200 steps should cover 1/200 of the length. With t shared out by knot, each of
    // the five spans would get 40 steps: about 0.075 a step on the first, 3 long, against about
    // 0.96 on the second, 38.3 long between its knots.
    constexpr int kSteps = 200, kSub = 16;
    double walked = 0.0;
    for (int i = 0; i < kSteps; ++i) {
        // The curve's length between two samples, measured finely.
        double arc = 0.0;
        Vector3 previous = s.EvaluatePosition(static_cast<float>(i) / kSteps);
        for (int k = 1; k <= kSub; ++k) {
            // At k = kSub this is the start of the next step, so the measured pieces join without
            // gap or overlap.
            const Vector3 p = s.EvaluatePosition((i + static_cast<float>(k) / kSub) / kSteps);
            arc += glm::length(p - previous);
            previous = p;
        }
        EXPECT_NEAR(arc, length / kSteps, 0.02 * length / kSteps) << i;
        walked += arc;
    }
    // A sum of chords falls slightly short of the curve it follows, hence a tolerance and no exact
    // match.
    EXPECT_NEAR(walked, length, 0.002 * length);
}

TEST(Spline, PassesThroughItsEndsAndClampsT) {
    const Spline s = Through({{1, 2, 3}, {20, 4, 3}, {20, 6, 40}});
    EXPECT_NEAR(glm::length(s.EvaluatePosition(0.0f) - Vector3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.EvaluatePosition(1.0f) - Vector3(20, 6, 40)), 0.0f, 1e-4f);
    EXPECT_EQ(s.EvaluatePosition(-3.0f), s.EvaluatePosition(0.0f));
    EXPECT_EQ(s.EvaluatePosition(7.0f), s.EvaluatePosition(1.0f));
    // NaN compares false with everything and can slip through an ordinary clamp, so it needs its
    // own rule: it counts as the start.
    EXPECT_EQ(s.EvaluatePosition(std::nanf("")), s.EvaluatePosition(0.0f));
}

TEST(Spline, TheTangentPointsAlongTheCurveAtItsLength) {
    const Spline s = Through({{0, 0, 0}, {30, 0, 0}, {60, 0, 30}, {60, 0, 90}});
    const float length = s.Length();
    for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 0.999f}) {
        const Vector3 tangent = s.EvaluateTangent(t);
        // The tangent is the change of position per unit of t. As t runs evenly over the distance,
        // its size is the full length everywhere on the curve.
        EXPECT_NEAR(glm::length(tangent), length, length * 1e-4f) << t;
        // The change of position over a small step of t, against the tangent.
        const float dt = 1e-3f;
        // Near the end the step is cut off at 1, so the divisor repeats the same limit to match
        // the step really taken.
        const Vector3 ahead = (s.EvaluatePosition(std::min(t + dt, 1.0f)) - s.EvaluatePosition(t)) /
                              (std::min(t + dt, 1.0f) - t);
        EXPECT_GT(glm::dot(glm::normalize(ahead), glm::normalize(tangent)), 0.999f) << t;
    }
    // Along z at the end.
    EXPECT_GT(glm::normalize(s.EvaluateTangent(1.0f)).z, 0.999f);
}

TEST(Spline, TooFewKnotsGiveNoCurve) {
    // Covers no knot, a single knot, and two knots in the same place, which make a curve without
    // length. There is no direction to scale in the last two, so a zero tangent is expected and
    // not NaN.
    const Spline none, one = Through({{4, 5, 6}}), same = Through({{4, 5, 6}, {4, 5, 6}});
    EXPECT_EQ(none.Length(), 0.0f);
    EXPECT_EQ(none.EvaluatePosition(0.5f), Vector3(0.0f));
    EXPECT_EQ(one.Length(), 0.0f);
    EXPECT_EQ(one.EvaluatePosition(0.5f), Vector3(4, 5, 6));
    EXPECT_EQ(one.EvaluateTangent(0.5f), Vector3(0.0f));
    EXPECT_EQ(same.EvaluateTangent(0.5f), Vector3(0.0f));
}

TEST(Spline, EditedKnotsAreMeasuredAgain) {
    Spline s = Through({{0, 0, 0}, {10, 0, 0}});
    EXPECT_FLOAT_EQ(s.Length(), 10.0f);
    // Changes a knot directly after the length has been asked for once, so a length remembered
    // from the first call must be noticed as out of date.
    s.knots.back().x = 25.0f;
    EXPECT_FLOAT_EQ(s.Length(), 25.0f);
}

TEST(SplineFile, ReadsEverySplineAndRejectsBadKnots) {
    std::vector<Spline> read;
    std::string why;
    ASSERT_TRUE(eng::SplineContainer::ReadSplines(R"({"splines": [{"knots": [[0, 1, 2], [3, 4, 5]]}, {"knots": []}]})",
                                                  read, why))
        << why;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].knots, (std::vector<Vector3>{{0, 1, 2}, {3, 4, 5}}));
    // An empty list of knots is valid and still takes its place, so the indices of later splines
    // do not shift.
    EXPECT_TRUE(read[1].knots.empty());
    // Knots are counted from 0 in the messages: the "a" stands in the second knot and is reported
    // as knot 1. 1e999 is too large for a double and is reported against its knot too.
    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"not json", ""},
        {R"({"roads": []})", "no list of splines"},
        {R"({"splines": [{"points": []}]})", "no list of knots"},
        {R"({"splines": [{"knots": [[0, 1]]}]})", "knot 0"},
        {R"({"splines": [{"knots": [[0, 1, 2], [0, "a", 2]]}]})", "knot 1"},
        {R"({"splines": [{"knots": [[0, 1, 1e999]]}]})", "knot 0"},
    };
    for (const auto& c : bad) {
        // Starts with one element, so a size of 1 afterwards shows that a failed read neither adds
        // to the list nor clears it.
        std::vector<Spline> out(1);
        std::string reason;
        EXPECT_FALSE(eng::SplineContainer::ReadSplines(c.text, out, reason)) << c.text;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << ": " << reason;
        EXPECT_EQ(out.size(), 1u) << "nothing added for " << c.text;
    }
}

class SplineContainerFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("splines-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Maps");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a container reads it.
        std::ofstream(folder / "Maps/roads.json")
            << R"({"splines": [{"knots": [[0, 0, 0], [10, 0, 0]]}, {"knots": [[0, 0, 0], [0, 0, 30]]}]})";
        previous = eng::Paths::ContentFolder();
        // Container sources are given relative to the content folder.
        eng::Paths::SetContentFolder(folder.string());
    }
    void TearDown() override {
        eng::Paths::SetContentFolder(previous);
        std::filesystem::remove_all(folder);
    }

    eng::SplineContainer* Container(const std::string& source, int index) {
        eng::GameObject* go = eng::GameObject::Create("Road");
        // Switched off while the component is set up, so that it does not become active before
        // source and sourceIndex have their values.
        go->SetActivation(false);
        auto* c = go->AttachComponent<eng::SplineContainer>();
        c->source = source;
        c->sourceIndex = index;
        go->SetActivation(true);
        return c;
    }

    eng::HeadlessRuntime runtime;
    std::filesystem::path folder;
    std::string previous;
};

TEST_F(SplineContainerFile, TakesOneSplineOrAllOfTheFile) {
    // Index 1 is the second spline, 30 long; the first would give 10. An index of -1 below takes
    // them all.
    auto* one = Container("Maps/roads.json", 1);
    ASSERT_NE(one->Main(), nullptr);
    EXPECT_EQ(one->splines.size(), 1u);
    EXPECT_FLOAT_EQ(one->Main()->Length(), 30.0f);
    auto* all = Container("Maps/roads.json", -1);
    EXPECT_EQ(all->splines.size(), 2u);
}

TEST_F(SplineContainerFile, AMissingFileOrSplineIsLoggedAndAddsNothing) {
    eng::LogCapture log;
    EXPECT_EQ(Container("Maps/none.json", 0)->Main(), nullptr);
    // The file holds two splines, so index 2 is the first one past the end.
    EXPECT_EQ(Container("Maps/roads.json", 2)->Main(), nullptr);
    // One line for each container that failed, and none besides.
    ASSERT_EQ(log.Lines().size(), 2u);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, eng::LogLevel::Error) << line.text;
}

}  // namespace
