// The step relies on settings that were checked when they were handed over; in debug and
// sanitizer builds it refuses, saying which, a setting that reached it another way.
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace eng {
namespace {

class VehicleStepDebugCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef OFFROAD_DEBUG_CHECKS
        GTEST_SKIP() << "contract checks are compiled in debug and sanitizer builds only";
#endif
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(VehicleStepDebugCheckTest, ASettingWrittenPastTheCheckStopsTheStep) {
    const struct {
        const char* what;
        std::function<void(test::Truck&)> spoil;
        const char* message;
    } cases[] = {
        {"wheel radius", [](test::Truck& t) { t.fl->settings.radius = NAN; }, "a wheel's settings reached the step unchecked"},
        {"wheel mass", [](test::Truck& t) { t.rr->settings.massKg = 0.0f; }, "a wheel's settings reached the step unchecked"},
        {"solver passes", [](test::Truck& t) { t.vehicle->settings.solverIterations = 0; },
         "the vehicle's settings reached the step unchecked"},
        {"final ratio", [](test::Truck& t) { t.vehicle->transmission.settings.finalRatio = NAN; },
         "the vehicle's settings reached the step unchecked"},
        {"torque split", [](test::Truck& t) { t.vehicle->Differentials()[2].settings.torqueSplit = 2.0f; },
         "torqueSplit was not checked"},
        {"steer coefficient", [](test::Truck& t) { t.vehicle->WheelGroups()[0].steerCoefficient = NAN; },
         "a wheel group's settings reached the step unchecked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld world;
        test::AddFlatGround(world);
        test::Truck t = test::MakeTruck(world);
        test::Simulate(world, *t.vehicle, 0.1f);  // checked on the first step, and running
        c.spoil(t);
        EXPECT_DEATH(world.Step(), c.message);
        // Handed over through the check, the same value is repaired and the step runs on.
        t.vehicle->CheckSettings();
        world.Step();
        EXPECT_TRUE(std::isfinite(t.body->Position().y));
    }
}

}  // namespace
}  // namespace eng
