/*
 * Evaluates curves inside and outside their keys, with smooth, unsorted and stepped keys, and
 * reads one from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/HermiteCurve.h"
#include "platform/core/JsonRecord.h"

using eng::HermiteCurve;

TEST(HermiteCurveTest, EvaluatesSegmentsAndHoldsOutside) {
    // Slope 5 from time 0 to 2, so 0.5 gives 2.5; times -1 and 7 hold the end values 0 and 10.
    const HermiteCurve line = HermiteCurve::Linear(0, 0, 2, 10);
    const struct {
        float t, expected;
    } cases[] = {{-1, 0}, {0, 0}, {0.5f, 2.5f}, {1, 5}, {2, 10}, {7, 10}};
    for (const auto& c : cases) EXPECT_NEAR(line.Evaluate(c.t), c.expected, 1e-5f) << c.t;
    EXPECT_EQ(HermiteCurve().Evaluate(3), 0.0f);
    // Flat tangents ease in and out: the middle is halfway, the quarter below a straight line.
    const HermiteCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // With flat tangents the value is 3t² - 2t³, here about 0.156.
    EXPECT_LT(ease.Evaluate(0.25f), 0.25f);
}

TEST(HermiteCurveTest, UnsortedKeysAndStepTangents) {
    // In time order this is a line of slope 5, hence 5 at time 1.
    const HermiteCurve unsorted({{2, 10, 5, 0}, {0, 0, 0, 5}});
    EXPECT_NEAR(unsorted.Evaluate(1), 5, 1e-5f);
    const float inf = std::numeric_limits<float>::infinity();
    const HermiteCurve step({{0, 1, 0, inf}, {1, 3, inf, 0}});
    // An infinite tangent holds the earlier value until the next key's time.
    EXPECT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 3.0f);
}

TEST(HermiteCurveTest, ReadsFromJson) {
    HermiteCurve c;
    auto r = eng::Json::Populate(c, R"({"keys":[{"time":0,"value":1},{"time":1,"value":3,"inTangent":2}]})");
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(c.keys.size(), 2u);
    EXPECT_NEAR(c.Evaluate(1.0f), 3.0f, 1e-6f);
}
