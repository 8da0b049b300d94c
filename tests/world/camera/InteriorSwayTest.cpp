// The cab's sway grows with the vehicle's speed up to 2 m/s and is the same above it: the same
// push, ended at different speeds, sways the camera by the speed's share of 2 m/s.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "tests/world/WorldTestFixture.h"
#include "world/camera/CameraControlInterior.h"

namespace offroad::test {
namespace {

// The sway after the cab's vehicle, high in the air, is pushed along its heading at `accel` m/s²
// for half a second, ending at `endSpeed` m/s; the body's motion is set every step.
float SwayAfterPush(float endSpeed, float accel) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    if (!vm) return -1.0f;
    w.controls->Setup(vm);
    w.controls->SwitchCameraView();
    CameraControlInterior* cab = w.controls->cameraControlInterior.Get();
    w.rt.frameSeconds = eng::Time::fixedStepSeconds;
    eng::Rigidbody* body = vm->rb.Get();
    body->gravityOn = false;
    body->SetPosition(eng::Vector3(0, 100, 0));
    const eng::Vector3 heading = vm->transform()->forward();
    const int pushSteps = static_cast<int>(0.5f / eng::Time::fixedStepSeconds);
    const float startSpeed = endSpeed - accel * eng::Time::fixedStepSeconds * static_cast<float>(pushSteps);
    auto moveAt = [&](float speed) {
        body->SetVelocity(heading * speed);
        body->SetAngularVelocity(eng::Vector3(0.0f));
        w.rt.Step();
    };
    // Steady first, so that nothing is left of the drop onto the ground.
    for (int i = 0; i < 100; ++i) moveAt(startSpeed);
    EXPECT_NEAR(glm::length(cab->SwayOffset()), 0.0f, 1e-4f);
    for (int i = 1; i <= pushSteps; ++i) moveAt(startSpeed + accel * eng::Time::fixedStepSeconds * static_cast<float>(i));
    EXPECT_NEAR(vm->vehicleController->Speed(), endSpeed, 1e-3f);
    return glm::length(cab->SwayOffset());
}

TEST(InteriorSwayTest, FullFromTwoMetresASecondAndTheSpeedsShareBelow) {
    const float full = SwayAfterPush(2.0f, 2.0f);
    ASSERT_GT(full, 1e-3f) << "a push sways the cab";
    struct Case {
        float endSpeed;
        float accel;  // braking ends at a standstill
        float share;
    };
    for (const Case c : {Case{0.0f, -2.0f, 0.0f}, Case{1.0f, 2.0f, 0.5f}, Case{1.5f, 2.0f, 0.75f}, Case{3.0f, 2.0f, 1.0f},
                         Case{6.0f, 2.0f, 1.0f}})
        EXPECT_NEAR(SwayAfterPush(c.endSpeed, c.accel), full * c.share, full * 0.01f) << c.endSpeed << " m/s";
}

}  // namespace
}  // namespace offroad::test
