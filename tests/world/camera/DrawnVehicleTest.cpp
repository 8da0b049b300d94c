// The player's vehicle between physics steps: its wheels ride on the body where it is drawn, the
// orbit camera follows that drawn body, and a vehicle put back at the spawn point is drawn there
// at once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/WheelController.h"
#include "tests/world/WorldTestFixture.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "world/camera/CameraControl.h"

namespace offroad::test {
namespace {

using eng::Vector3;

// Runs `seen` in the scene step of every frame, where the cameras draw.
struct WhileDrawn {
    explicit WhileDrawn(std::function<void()> seen)
        : id(eng::Runtime::AddRenderHook(eng::Runtime::RenderStep::Scene, std::move(seen))) {}
    ~WhileDrawn() { eng::Runtime::RemoveHook(id); }
    int id;
};

struct MovingVehicleWorld : ControlsWorld {
    MovingVehicleWorld() {
        rt.frameSeconds = 1.0 / 144.0;
        vm = Spawn("scout_4x4");
        if (!vm) return;
        controls->Setup(vm);
        orbit = controls->cameraControl.Get();
        orbit->targetTransform = vm->transform();
        body = vm->vehicleController->rigidbody();
        rt.RunFor(1.0);  // settled on its wheels
        body->SetVelocity(Vector3(0, 0, 8));
        rt.Frames(3);
    }
    VehicleMain* vm = nullptr;
    CameraControl* orbit = nullptr;
    eng::Rigidbody* body = nullptr;
};

TEST(DrawnVehicleTest, WheelsRideOnTheDrawnBodyAndTheOrbitCameraFollowsIt) {
    MovingVehicleWorld w;
    ASSERT_TRUE(w.vm && w.body && w.orbit);
    const auto wheels = w.vm->vehicleController->Wheels();
    ASSERT_EQ(wheels.size(), 4u);
    // Each wheel visual's place on the body: as simulated (after the frame) and as drawn.
    auto onBody = [&](const eng::WheelController* wc) {
        return w.body->transform()->WorldToLocalPoint(wc->visual.Get()->position());
    };
    std::vector<Vector3> drawnOnBody, drawnBody, camera;
    WhileDrawn probe([&] {
        for (const auto* wc : wheels) drawnOnBody.push_back(onBody(wc));
        drawnBody.push_back(w.body->transform()->position());
        camera.push_back(w.orbit->transform()->position());
    });
    int detached = 0;
    for (int frame = 0; frame < 60; ++frame) {
        w.rt.Step();
        for (size_t i = 0; i < wheels.size(); ++i)
            if (glm::length(drawnOnBody[drawnOnBody.size() - wheels.size() + i] - onBody(wheels[i])) > 1e-3f) ++detached;
    }
    EXPECT_EQ(detached, 0) << "a wheel left the drawn body";
    ASSERT_EQ(drawnBody.size(), 60u);
    for (size_t i = 1; i < drawnBody.size(); ++i) {
        EXPECT_GT(glm::length(drawnBody[i] - drawnBody[i - 1]), 1e-3f) << "the body stood still, frame " << i;
        EXPECT_GT(glm::length(camera[i] - camera[i - 1]), 1e-3f) << "the camera stood still, frame " << i;
        // It follows the body as drawn: its distance to it hardly changes from frame to frame (to
        // the simulated body it would change by up to a physics step's travel, 16 cm).
        EXPECT_NEAR(glm::length(camera[i] - drawnBody[i]), glm::length(camera[i - 1] - drawnBody[i - 1]), 0.02f) << i;
    }
}

TEST(DrawnVehicleTest, AVehiclePutBackAtTheSpawnPointIsDrawnThereAtOnce) {
    MovingVehicleWorld w;
    ASSERT_TRUE(w.vm && w.body);
    auto* spawner = eng::GameObject::Create("Spawner")->AttachComponent<VehicleSpawner>();
    eng::GameObject* point = eng::GameObject::Create("SpawnPoint");
    point->transform()->SetPosition(Vector3(-30.0f, 1.0f, 20.0f));
    spawner->spawnPoint = point->transform();
    w.rt.Step();
    std::vector<Vector3> drawn;
    WhileDrawn probe([&] { drawn.push_back(w.body->transform()->position()); });
    spawner->RepositionVehicle(w.vm);
    for (int frame = 0; frame < 10; ++frame) w.rt.Step();
    ASSERT_EQ(drawn.size(), 10u);
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_LT(glm::length(drawn[i] - Vector3(-30.0f, 1.0f, 20.0f)), 1.5f) << "swept from the old place, frame " << i;
}

}  // namespace
}  // namespace offroad::test
