// The follow camera hears from the vehicle it follows, every physics step, whether it is on the
// ground and in reverse, so that it looks along the vehicle while it backs up on the ground.
#include <gtest/gtest.h>

#include "tests/world/WorldTestFixture.h"
#include "world/camera/CameraControl.h"
#include "world/camera/VehicleCameraBinding.h"

namespace offroad::test {
namespace {

struct FollowedScout : ControlsWorld {
    FollowedScout() {
        vm = Spawn("scout_4x4");
        if (!vm) return;
        controls->Setup(vm);
        camera = controls->cameraControl.Get();
        if (camera) FollowVehicle(*camera, *vm);
        auto& in = vm->vehicleController->input;
        in.automaticInputFromProviders = false;
        in.RequestEngineStart();
    }
    VehicleMain* vm = nullptr;
    CameraControl* camera = nullptr;
};

TEST(VehicleCameraFlagsTest, TheFollowedVehicleTellsTheCameraItIsOnTheGroundAndReversing) {
    FollowedScout w;
    ASSERT_TRUE(w.vm && w.camera);
    w.rt.RunFor(1.0);
    EXPECT_TRUE(w.camera->isGrounded);
    EXPECT_FALSE(w.camera->isReverseGear);

    // The brake held at rest puts the automatic gearbox into reverse and backs the vehicle up.
    auto& in = w.vm->vehicleController->input;
    in.brakeInput = 1.0f;
    ASSERT_TRUE(w.rt.RunUntil([&] { return w.vm->vehicleController->transmission.IsReverse(); }, 5.0));
    w.rt.Step();
    EXPECT_TRUE(w.camera->isReverseGear);
    EXPECT_TRUE(w.camera->isGrounded);
    w.rt.RunFor(3.0);
    ASSERT_LT(glm::dot(w.vm->rb->velocity(), w.vm->transform()->forward()), -1.0f) << "backing up";
    // Looking along the vehicle, the camera stays behind its forward axis rather than its travel.
    const eng::Vector3 toCamera = w.camera->transform()->position() - w.vm->transform()->position();
    EXPECT_LT(glm::dot(toCamera, w.vm->transform()->forward()), -2.0f);

    // Lifted off the ground: no wheel touches it.
    in.brakeInput = 0.0f;
    w.vm->rb->SetPosition(w.vm->transform()->position() + eng::Vector3(0, 40, 0));
    w.rt.RunFor(0.3);
    EXPECT_FALSE(w.camera->isGrounded);
}

TEST(VehicleCameraFlagsTest, AVehicleTheCameraDoesNotFollowIsNotHeard) {
    FollowedScout w;
    ASSERT_TRUE(w.vm && w.camera);
    VehicleMain* other = w.Spawn("scout_4x4");
    ASSERT_TRUE(other);
    other->rb->SetPosition(other->transform()->position() + eng::Vector3(20, 0, 0));
    w.rt.RunFor(1.0);
    ASSERT_TRUE(w.camera->isGrounded);
    // The followed one is lifted into the air while the other stands on the ground.
    w.vm->rb->SetPosition(w.vm->transform()->position() + eng::Vector3(0, 40, 0));
    w.rt.RunFor(0.3);
    EXPECT_FALSE(w.camera->isGrounded);
    other->vehicleController->input.automaticInputFromProviders = false;
    other->vehicleController->input.RequestShiftInto(-1);
    w.rt.RunFor(0.3);
    ASSERT_TRUE(other->vehicleController->transmission.IsReverse());
    EXPECT_FALSE(w.camera->isReverseGear);
    EXPECT_FALSE(w.camera->isGrounded);
}

}  // namespace
}  // namespace offroad::test
