/*
 * Checks the rotation, scalar and colour helpers against results that can be worked out by hand,
 * with small tolerances where floating point rounds.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

using namespace eng;

TEST(Math, EulerRoundTripsThroughQuaternion) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 90, 0}, {350, 45, 10}, {30, 200, 300}};
    for (const auto& e : cases) {
        const Quaternion q = Quat::Euler(e);
        // The rotations are compared and not the angles, because several Euler triples can
        // describe one rotation.
        const Quaternion back = Quat::Euler(Quat::EulerAngles(q));
        EXPECT_LT(Quat::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, YawTurnsForwardTowardsRight) {
    const Vector3 f = Quat::Euler(0, 90, 0) * Vec3::Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

TEST(Math, RotationLookingAlongPointsForwardAlongDirection) {
    const Vector3 dir = Vec3::Normalize({1, 0.5f, -2});
    const Vector3 f = Quat::RotationLookingAlong(dir) * Vec3::Forward();
    EXPECT_NEAR(glm::length(f - dir), 0.0f, 1e-5f);
    // Straight up stays finite.
    const Quaternion up = Quat::RotationLookingAlong({0, 1, 0});
    EXPECT_FALSE(std::isnan(up.w));
}

TEST(Math, ScalarHelpers) {
    // Repeat wraps into the range starting at 0, so -1 becomes 3 - 1 = 2. DeltaAngle takes the
    // short way, from 350 through 360 to 10.
    EXPECT_FLOAT_EQ(Scalar::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Scalar::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Scalar::MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Scalar::MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
    float v = 0;
    float x = 0;
    // 200 steps of 0.02 s make 4 s, far beyond the smooth time of 0.3 s. v carries the speed from
    // call to call.
    for (int i = 0; i < 200; ++i) x = Scalar::SmoothDamp(x, 10.0f, v, 0.3f, 0.02f);
    EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(Math, ColorFromHex) {
    Color c;
    ASSERT_TRUE(Color::FromHex("#FFFF58", 7, c));
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.b, 0x58 / 255.0f, 1e-6f);
    // Refused because G is no hex digit; the text after it lacks the leading #.
    EXPECT_FALSE(Color::FromHex("#FFFG58", 7, c));
    EXPECT_FALSE(Color::FromHex("FFFF58", 6, c));
}
