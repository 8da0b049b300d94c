/*
 * Checks how a speed in m/s and an engine rpm become needle angles, and how those angles reach the
 * needles' transforms. The fixture keeps a headless runtime alive under a cab object that holds
 * the component and two child needles. A test first sets the scale fields, then steps the runtime
 * once so that the needles settle at their start angles, and after that calls the component's own
 * Step with chosen values. The results are read from the public angle, percent and value members
 * and from the needle transforms.
 */
#include "vehicle/driving/Dashboard.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"

namespace offroad {
namespace {

struct DashboardFixture {
    DashboardFixture() {
        eng::GameObject* cab = eng::GameObject::Create("Cab");
        dash = cab->AttachComponent<Dashboard>();
        needle = eng::GameObject::Create("SpeedNeedle", cab->transform())->transform();
        rpmNeedle = eng::GameObject::Create("RpmNeedle", cab->transform())->transform();
        // Tilts about x and y that are not zero let the test notice an update that overwrites them
        // while it turns the needle about z.
        needle->SetAnglesDeg(eng::Vector3(20.0f, 30.0f, 0.0f));
        dash->speed_needle = needle;
        dash->rpm_needle = rpmNeedle;
    }
    // As a member, the runtime is constructed before the constructor's body runs, so it exists
    // when the first object is created. The pointers below do not own what they point to.
    eng::HeadlessRuntime rt;
    Dashboard* dash = nullptr;
    eng::Transform* needle = nullptr;
    eng::Transform* rpmNeedle = nullptr;
};

// The angle runs linearly from start to end: 40 km/h of 160 is a quarter, and 120 + 0.25 x (-240)
// = 60. Smoothing is the share of the old angle that is kept, so 0.999 moves 0.001 of the way:
// 0.18 first, then 0.18 + 0.001 x 179.82 = 0.35982.
TEST(DashboardTest, NeedleAnglesFollowTheValuesWithTheirSmoothing) {
    struct Case {
        const char* what;
        float maxValue, startAngle, endAngle, smoothing;
        std::vector<float> speedsMps;
        std::vector<float> angles;  // after each step
    } cases[] = {
        {"50 km/h of 100 points half-way", 100, 0, 180, 0, {50 / 3.6f}, {90}},
        {"smoothing 0.5 moves half-way each step", 100, 0, 180, 0.5f, {50 / 3.6f, 50 / 3.6f, 50 / 3.6f}, {45, 67.5f, 78.75f}},
        {"smoothing near 1 barely moves", 100, 0, 180, 0.999f, {100 / 3.6f, 100 / 3.6f}, {0.18f, 0.35982f}},
        {"smoothing above 1 counts as 1", 100, 0, 180, 3.0f, {100 / 3.6f}, {0}},
        {"above full scale stops at the end", 100, 0, 180, 0, {200 / 3.6f}, {180}},
        {"below zero stays at the start", 100, 0, 180, 0, {-5.0f}, {0}},
        {"a needle that turns the other way", 160, 120, -120, 0, {40 / 3.6f}, {60}},
        {"a maximum of 0 reads zero, at the start angle", 0, 30, 180, 0, {20.0f}, {30}},
        {"a negative maximum likewise", -50, 30, 180, 0, {20.0f}, {30}},
        {"speed that is not a number reads zero", 100, 10, 180, 0, {NAN}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture per case keeps the smoothed angle of one case out of the next.
        DashboardFixture f;
        f.dash->speed_maxValue = c.maxValue;
        f.dash->speed_startAngle = c.startAngle;
        f.dash->speed_endAngle = c.endAngle;
        f.dash->speed_needleSmoothing = c.smoothing;
        f.rt.Step();  // first update: needles at their start angles
        EXPECT_FLOAT_EQ(f.dash->speed_angle, c.startAngle);
        for (size_t i = 0; i < c.speedsMps.size(); ++i) {
            f.dash->Step(c.speedsMps[i], 0.0f);
            EXPECT_TRUE(std::isfinite(f.dash->speed_angle));
            EXPECT_NEAR(f.dash->speed_angle, c.angles[i], 1e-3f) << "step " << i;
        }
        EXPECT_TRUE(std::isfinite(f.dash->speed_percent));
        EXPECT_GE(f.dash->speed_percent, 0.0f);
        EXPECT_LE(f.dash->speed_percent, 1.0f);
        // The needle keeps its world x and y angles and takes the angle about z.
        const eng::Vector3 world = f.needle->anglesDeg();
        EXPECT_NEAR(world.x, 20.0f, 1e-2f);
        EXPECT_NEAR(world.y, 30.0f, 1e-2f);
        // Compared as a difference of angles, so a needle read back a full turn away, such as 300
        // for -60, still counts as equal.
        EXPECT_NEAR(eng::Scalar::DeltaAngle(world.z, f.dash->speed_angle), 0.0f, 1e-2f);
    }
}

// 2000 of 8000 rpm is a quarter of the scale, hence 0.25 x 240 = 60 degrees. The setters clamp
// what they store: 9000 becomes 8000, -1 becomes 0, and with a speed maximum of 0 a value of 40 is
// stored as 0.
TEST(DashboardTest, TachometerReadsRpmUnscaledAndValuesClampToTheScale) {
    DashboardFixture f;
    f.dash->rpm_maxValue = 8000.0f;
    f.dash->rpm_startAngle = 0.0f;
    f.dash->rpm_endAngle = 240.0f;
    f.dash->rpm_needleSmoothing = 0.0f;
    f.rt.Step();
    f.dash->Step(0.0f, 2000.0f);
    EXPECT_FLOAT_EQ(f.dash->RpmValue(), 2000.0f);
    EXPECT_FLOAT_EQ(f.dash->rpm_angle, 60.0f);
    EXPECT_NEAR(eng::Scalar::DeltaAngle(f.rpmNeedle->anglesDeg().z, 60.0f), 0.0f, 1e-2f);
    f.dash->SetRpmValue(9000.0f);
    EXPECT_FLOAT_EQ(f.dash->RpmValue(), 8000.0f);
    f.dash->SetRpmValue(-1.0f);
    EXPECT_FLOAT_EQ(f.dash->RpmValue(), 0.0f);
    f.dash->speed_maxValue = 0.0f;
    f.dash->SetSpeedValue(40.0f);
    EXPECT_FLOAT_EQ(f.dash->SpeedValue(), 0.0f);
}

}  // namespace
}  // namespace offroad
