/*
 * Checks what the feeder writes into an engine sound from a vehicle controller: throttle, shift
 * and reverse flags, rpm, speed, top speed and volume. The first test calls Feed directly on a
 * controller whose gearbox and input were set by hand, so no frame runs in between. The second
 * lets the runtime do the feeding on a complete vehicle, before and after its engine starts, and
 * then destroys the controller to see that the sound's values are left alone.
 */
#include "vehicle/driving/EngineSoundController.h"

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad {
namespace {

// The sign of the input alone does not decide the result: -1 with the brakes engaged gives
// throttle 0, while -0.6 in gear -1 without them gives throttle 0.6 and the reversing flag.
TEST(EngineSoundControllerTest, GasAndShiftFlagsFollowTheDriverAndTheGearbox) {
    struct Case {
        const char* what;
        float vertical;
        bool brakesEngaged;
        bool shiftingNow;
        int gear;
        bool shiftingBefore;
        float throttle;
        bool shifting;
        bool reversing;
    } cases[] = {
        {"no input: gas up, shift flag kept", 0.0f, false, true, 2, true, 0.0f, true, false},
        {"no input, not shifting before", 0.0f, false, false, 2, false, 0.0f, false, false},
        {"shifting: gas up, flag set", 0.8f, false, true, 2, false, 0.0f, true, false},
        {"driving: gas down, flag cleared", 0.8f, false, false, 2, true, 0.8f, false, false},
        {"braking: gas up", -1.0f, true, false, 1, false, 0.0f, false, false},
        {"reversing on the swapped pedal", -0.6f, false, false, -1, false, 0.6f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::HeadlessRuntime rt;
        eng::Audio::UseNullOutput();
        eng::GameObject* root = eng::GameObject::Create("Vehicle");
        auto* vc = root->AttachComponent<eng::VehicleController>();
        eng::GameObject* audio = eng::GameObject::Create("EngineSound", root->transform());
        auto* sound = audio->AttachComponent<eng::EngineSound>();
        auto* feeder = audio->AttachComponent<EngineSoundController>();
        feeder->vehicleController = vc;
        // With a shift time of 0 the gearbox is in the wanted gear at once. The longer time set
        // further down then leaves a second shift under way when Feed reads the gearbox.
        vc->transmission.settings.shiftDurationS = 0.0f;
        vc->transmission.ShiftInto(c.gear);
        if (c.shiftingNow) {
            vc->transmission.settings.shiftDurationS = 0.5f;
            vc->transmission.ShiftInto(c.gear + 1);
        }
        vc->input.verticalInput = c.vertical;
        vc->input.brakesEngaged = c.brakesEngaged;
        sound->shifting = c.shiftingBefore;
        // None of the cases expects 0.5, so a Feed that left the throttle untouched would fail in
        // all of them.
        sound->throttle = 0.5f;
        feeder->Feed(*sound, *vc);
        EXPECT_FLOAT_EQ(sound->throttle, c.throttle);
        EXPECT_EQ(sound->shifting, c.shifting);
        EXPECT_EQ(sound->reversing, c.reversing);
    }
}

TEST(EngineSoundControllerTest, FeedsADrivenVehiclesRpmAndSpeedAndStopsWithoutItsController) {
    test::VehicleWorld w;
    eng::Audio::UseNullOutput();
    VehicleMain* v = w.Create(w.Item("scout_4x4"), test::VehicleWorld::CopyOfDefault(*w.Item("scout_4x4")));
    ASSERT_TRUE(v);
    eng::VehicleController* vc = v->vehicleController.Get();
    ASSERT_TRUE(vc);
    eng::GameObject* audio = eng::GameObject::Create("EngineSound", v->transform());
    auto* sound = audio->AttachComponent<eng::EngineSound>();
    auto* feeder = audio->AttachComponent<EngineSoundController>();
    feeder->vehicleController = vc;
    feeder->max_speed = 140.0f;
    // Without this the input providers could overwrite the throttle and start request that the
    // test sets.
    vc->input.automaticInputFromProviders = false;
    // The volume is set before the engine runs. It has to drop to 0 while the engine is off and
    // come back as 0.8 later, so the feeder must remember the wanted value while it mutes the
    // sound.
    sound->volume = 0.8f;
    w.rt.RunFor(0.5);
    EXPECT_FLOAT_EQ(sound->volume, 0.0f);  // an engine that does not run is not heard
    vc->input.RequestEngineStart();
    vc->input.throttleInput = 1.0f;
    w.rt.RunFor(3.0);
    EXPECT_FLOAT_EQ(sound->volume, 0.8f);
    EXPECT_FLOAT_EQ(sound->topSpeed, 140.0f);
    EXPECT_GT(vc->Speed(), 2.0f);
    EXPECT_FLOAT_EQ(sound->rpm, vc->engine.Rpm());
    // The sound takes km/h, the controller gives m/s. The slack is five per cent of the speed,
    // whereas the rpm above must match.
    EXPECT_NEAR(sound->speed, vc->Speed() * 3.6f, 0.05f * vc->Speed() * 3.6f);
    EXPECT_GT(sound->rpm, vc->engine.settings.idleRpm);

    // Another player's copy: the controller goes, the sound keeps what the network gives it.
    eng::Destroy(vc);
    // This step lets the destruction take effect before the rpm is set by hand, so that a last
    // feed cannot replace it.
    w.rt.Step();
    sound->rpm = 1234.0f;
    w.rt.Frames(5);
    EXPECT_FLOAT_EQ(sound->rpm, 1234.0f);
}

}  // namespace
}  // namespace offroad
