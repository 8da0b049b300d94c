// The vehicle root's own rules over the vehicle physics, one physics step or frame at a time: the
// in-air flag, the in-air spin damping and righting torque, mud drag, dirt and wetness, the
// shift duration in neutral and the shadows by quality level. The wheels' contacts are set by the
// test and the rules are run directly, so that the physics does not move them in between.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Time.h"
#include "platform/render/QualityLevels.h"
#include "frame/settings/QualityLevelListener.h"
#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad {
namespace {

using eng::Vector3;

struct StepRig {
    StepRig() {
        auto item = world.Item("scout_4x4");
        v = world.Create(item, test::VehicleWorld::CopyOfDefault(*item));
        if (!v) return;
        vc = v->vehicleController.Get();
        vc->input.automaticInputFromProviders = false;
    }
    std::vector<eng::WheelController*> Driven() const { return vc->PowertrainWheels(); }
    void Ground(int wheelsDown) {
        int i = 0;
        for (auto* w : vc->Wheels()) w->isGrounded = i++ < wheelsDown;
    }
    // One physics step of the vehicle's rules, with the mud tick due or not.
    void FixedStep(bool tickDue) {
        v->mudDirtTimer = tickDue ? 0.05f : 0.0f;
        v->FixedUpdate();
    }
    test::VehicleWorld world;
    VehicleMain* v = nullptr;
    eng::VehicleController* vc = nullptr;
};

TEST(VehicleStepRules, InTheAirOnlyWithTheThrottleOpenAndNoDrivenWheelDown) {
    struct Case {
        const char* name;
        float throttle;
        int wheelsDown;
        bool inAir;
    };
    const Case cases[] = {
        {"throttle released in the air", 0.0f, 0, false},
        {"throttle open in the air", 1.0f, 0, true},
        {"a touch of throttle in the air", 0.01f, 0, true},
        {"throttle open with one wheel down", 1.0f, 1, false},
        {"throttle released on the ground", 0.0f, 4, false},
    };
    StepRig r;
    ASSERT_TRUE(r.v);
    ASSERT_EQ(r.Driven().size(), 4u) << "every wheel of the scout is driven";
    for (const Case& c : cases) {
        r.vc->input.throttleInput = c.throttle;
        r.Ground(c.wheelsDown);
        r.FixedStep(false);
        EXPECT_EQ(r.v->inAir, c.inAir) << c.name;
    }
}

// Each damping test reads the spin the one before left.
TEST(VehicleStepRules, InTheAirTheSpinIsDampedByHowFastItIs) {
    struct Case {
        float throttle;
        float spin;
        float after;
    };
    const Case cases[] = {
        {1.0f, 10.0f, 10.0f * 0.83f},                  // fast: only the hard damping, then at 8.3 no more
        {1.0f, 9.0f, 9.0f * 0.83f * 0.96f},            // 7.47 is below 8
        {1.0f, 5.0f, 5.0f * 0.96f},                    // 4.8 stays above 4
        {1.0f, 3.0f, 3.0f * 0.96f * 0.98f},            // 2.82 stays above 2
        {1.0f, 1.0f, 1.0f * 0.96f * 0.98f * 0.98f},
        {0.0f, 5.0f, 5.0f},                            // released throttle: not in the air, nothing damped
    };
    StepRig r;
    ASSERT_TRUE(r.v);
    for (const Case& c : cases) {
        r.vc->input.throttleInput = c.throttle;
        r.Ground(0);
        r.FixedStep(false);
        // About the world's up axis on an upright vehicle the righting torque is nil.
        r.v->rb->SetAngularVelocity(Vector3(0, c.spin, 0));
        r.v->Update();
        EXPECT_NEAR(glm::length(r.v->rb->angularVelocity()), c.after, 1e-4f) << c.spin << " with throttle " << c.throttle;
    }
}

// Tilted in the air, the vehicle is turned back upright while the throttle is open, not otherwise.
TEST(VehicleStepRules, InTheAirTheTorqueTurnsTheVehicleUpright) {
    for (const float throttle : {1.0f, 0.0f}) {
        StepRig r;
        ASSERT_TRUE(r.v);
        r.world.rt.frameSeconds = eng::Time::fixedStepSeconds;
        r.vc->input.throttleInput = throttle;
        const eng::Quaternion rolled = eng::Quat::Euler(0.0f, 0.0f, 30.0f);
        r.v->rb->SetPosition(Vector3(0, 60, 0));
        r.v->rb->SetRotation(rolled);
        r.v->rb->SetAngularVelocity(Vector3(0.0f));
        r.v->rb->SetVelocity(Vector3(0.0f));
        r.world.rt.Frames(30);
        const float tilt = eng::Vec3::Angle(r.v->transform()->up(), Vector3(0, 1, 0));
        if (throttle > 0.0f) {
            EXPECT_TRUE(r.v->inAir);
            EXPECT_LT(tilt, 20.0f) << "turned towards upright";
        } else {
            EXPECT_FALSE(r.v->inAir);
            EXPECT_NEAR(tilt, 30.0f, 1.0f) << "left as it is";
        }
    }
}

TEST(VehicleStepRules, EachDrivenWheelInMudDragsTheBodyAndDirtiesItOnceATick) {
    struct Case {
        const char* name;
        int wheelsInMud;
        float spin;
        bool tickDue;
        float dirt, wet;
    };
    const Case cases[] = {
        {"no mud", 0, 0.5f, true, 0.0f, 0.0f},
        {"two wheels", 2, 0.5f, true, 2 * 0.0009f, 2 * 0.0015f - 0.0022f},
        {"all four", 4, 0.5f, true, 4 * 0.0009f, 4 * 0.0015f - 0.0022f},
        {"all four spinning fast: the spin counts up to 1", 4, -6.0f, true, 4 * 0.0018f, 4 * 0.003f - 0.0022f},
        {"between ticks", 4, 0.5f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepRig r;
        ASSERT_TRUE(r.v);
        r.Ground(4);
        int i = 0;
        for (auto* w : r.Driven()) {
            w->angularVelocity = c.spin;
            if (i++ < c.wheelsInMud) w->activeFrictionPreset = eng::FrictionPreset::Mud();
        }
        ASSERT_EQ(eng::FrictionPreset::Mud()->name, "MudTireFrictionPreset");
        r.v->dirtLevel = 0.0f;
        r.v->dirtWetLevel = 0.0f;
        r.v->rb->SetVelocity(Vector3(10, 0, 0));
        r.FixedStep(c.tickDue);
        const float drag = c.tickDue ? std::pow(0.984f, static_cast<float>(c.wheelsInMud)) : 1.0f;
        EXPECT_NEAR(r.v->rb->velocity().x, 10.0f * drag, 1e-4f);
        EXPECT_NEAR(r.v->dirtLevel, c.dirt, 1e-6f);
        EXPECT_NEAR(r.v->dirtWetLevel, std::max(c.wet, 0.0f), 1e-6f);
        if (c.tickDue)
            for (const auto& h : r.v->dirtRenderers)
                for (const auto& m : h->materials()) {
                    EXPECT_NEAR(m->GetFloat("_DirtLevel"), c.dirt, 1e-6f);
                    EXPECT_NEAR(m->GetFloat("_DirtSmoothness"), std::max(c.wet, 0.0f) * 0.3f + 0.1f, 1e-6f);
                }
    }
}

TEST(VehicleStepRules, OutOfMudTheWetnessDriesIn455TicksAndTheDirtStays) {
    StepRig r;
    ASSERT_TRUE(r.v);
    ASSERT_FALSE(r.v->dirtRenderers.empty());
    r.Ground(4);
    r.v->dirtLevel = 0.5f;
    r.v->dirtWetLevel = 1.0f;
    for (int tick = 0; tick < 454; ++tick) r.FixedStep(true);
    EXPECT_GT(r.v->dirtWetLevel, 0.0f);
    r.FixedStep(true);
    EXPECT_FLOAT_EQ(r.v->dirtWetLevel, 0.0f);
    EXPECT_FLOAT_EQ(r.v->dirtLevel, 0.5f);
    for (const auto& m : r.v->dirtRenderers.front()->materials()) EXPECT_NEAR(m->GetFloat("_DirtSmoothness"), 0.1f, 1e-6f);
}

TEST(VehicleStepRules, NeutralShiftsAtOnceAndAGearTakesTheTemplatesShiftDuration) {
    StepRig r;
    ASSERT_TRUE(r.v);
    ASSERT_GT(r.v->initShiftDuration, 0.0f);
    struct Case {
        int gear;
        float duration;
    };
    auto& t = r.vc->transmission;
    for (const Case c : {Case{0, 0.0f}, Case{1, r.v->initShiftDuration}, Case{0, 0.0f}, Case{-1, r.v->initShiftDuration}}) {
        // Shifting with no duration engages the gear at once.
        t.settings.shiftDurationS = 0.0f;
        t.ShiftInto(c.gear);
        ASSERT_EQ(t.Gear(), c.gear);
        r.FixedStep(false);
        EXPECT_FLOAT_EQ(t.settings.shiftDurationS, c.duration) << "in gear " << c.gear;
    }
}

TEST(VehicleStepRules, ShadowsOnlyAtTheTwoHighestQualityLevels) {
    StepRig r;
    ASSERT_TRUE(r.v);
    ASSERT_TRUE(r.v->qualityLevelListener);
    ASSERT_FALSE(r.v->vehicleRenderes.empty());
    const int before = eng::QualityLevels::GetQualityLevel();
    for (const auto& [level, shadows] : std::vector<std::pair<int, bool>>{{4, true}, {2, false}, {3, true}, {0, false}, {1, false}}) {
        eng::QualityLevels::SetQualityLevel(level);
        r.v->qualityLevelListener->QualityChanged();
        for (const auto& h : r.v->vehicleRenderes)
            if (h) EXPECT_EQ(h->castShadows, shadows) << "level " << level << ", " << h->gameObject->name;
    }
    eng::QualityLevels::SetQualityLevel(before);
}

}  // namespace
}  // namespace offroad
