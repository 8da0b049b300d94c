/*
 * Drives the small camera and look-at components in a headless runtime and reads the results back
 * from their transforms. Each test builds its own runtime and scene, wires up a target or leaves
 * the component to find one, steps the frames, then compares position, heading or pitch. Nothing
 * carries over between tests, but within the orbit test each mouse input starts from the pitch the
 * previous one left.
 */
#include <gtest/gtest.h>

#include "tests/world/WorldTestFixture.h"
#include "platform/physics/Collider.h"
#include "world/camera/CameraPivot.h"
#include "world/camera/CameraPivotControl.h"
#include "world/camera/FollowTargetPosition.h"
#include "world/camera/LookAtTarget.h"
#include "world/camera/LookAtY.h"

namespace offroad::test {
namespace {

using eng::Vector3;

TEST(SmallCamerasTest, TheMouseOrbitClampsItsPitchAndStaysAMetreAboveTheGround) {
    eng::HeadlessRuntime rt;
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AttachComponent<eng::BoxCollider>()->size = Vector3(200, 1, 200);
    eng::GameObject* target = eng::GameObject::Create("Target");
    auto* pivot = eng::GameObject::Create("Camera")->AttachComponent<CameraPivotControl>();
    pivot->target = target->transform();
    rt.Step();
    EXPECT_FLOAT_EQ(pivot->Pitch(), 20.0f);
    EXPECT_FLOAT_EQ(pivot->distance, 8.0f);

    // 3.6 degrees: its orbit passes half a metre over the ground, and the camera keeps a metre.
    pivot->SetMouseInput(0.0f, (20.0f - 3.6f) / 5.0f);
    // A unit of vertical mouse input lowers the pitch by 5 degrees, so 3.28 units bring 20 down to
    // 3.6. The pitch must still be 3.6 after a whole second of frames: one input turns the orbit
    // once, not on every frame.
    rt.RunFor(1.0);
    EXPECT_NEAR(pivot->Pitch(), 3.6f, 1e-4f);
    EXPECT_NEAR(pivot->transform()->position().y, 1.0f, 0.01f);

    // 100 units ask for 500 degrees, far past either limit, so the pitch has to stop at the bound.
    pivot->SetMouseInput(0.0f, 100.0f);
    rt.RunFor(0.1);
    EXPECT_FLOAT_EQ(pivot->Pitch(), -40.0f);

    pivot->SetMouseInput(0.0f, -100.0f);
    rt.RunFor(1.0);
    EXPECT_FLOAT_EQ(pivot->Pitch(), 80.0f);
    // The target stands at the origin, so the height is the orbit's own: 8 * sin(80°) is about
    // 7.88 m, where the ground clearance no longer matters.
    EXPECT_NEAR(pivot->transform()->position().y, 8.0f * std::sin(80.0f * eng::Scalar::Deg2Rad), 0.05f);
}

TEST(SmallCamerasTest, LookAtTargetTakesTheFirstVehicleAfterASecond) {
    ControlsWorld w;
    VehicleMain* vm = w.Spawn("scout_4x4");
    ASSERT_TRUE(vm);
    eng::GameObject* watcher = eng::GameObject::Create("Watcher");
    watcher->transform()->SetPosition(Vector3(10, 2, 0));
    auto* look = watcher->AttachComponent<LookAtTarget>();
    w.rt.RunFor(0.9);
    EXPECT_EQ(look->target.Get(), nullptr);
    // 0.9 s and then 1.1 s in total bracket the one-second wait from both sides.
    w.rt.RunFor(0.2);
    ASSERT_EQ(look->target.Get(), vm->transform());
    const Vector3 toVehicle = eng::Vec3::Normalize(vm->transform()->position() - watcher->transform()->position());
    EXPECT_GT(eng::Vec3::Dot(watcher->transform()->forward(), toVehicle), 0.999f);
}

TEST(SmallCamerasTest, LookAtYTurnsAboutTheVerticalOnly) {
    eng::HeadlessRuntime rt;
    eng::GameObject* cam = eng::GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AttachComponent<eng::Camera>();
    cam->transform()->SetPosition(Vector3(10, 30, 10));
    auto* sign = eng::GameObject::Create("Sign")->AttachComponent<LookAtY>();
    rt.Frames(2);
    // The sign was given no target, so it must have picked up the camera by itself.
    EXPECT_EQ(sign->target.Get(), cam->transform());
    const Vector3 f = sign->transform()->forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(f.x, f.z, 1e-4f);
    // Equal x and z also hold when facing directly away; the sign of x rules that out.
    EXPECT_GT(f.x, 0.0f);
}

TEST(SmallCamerasTest, PivotAndFollowerTakeTheTargetsPlace) {
    eng::HeadlessRuntime rt;
    eng::GameObject* target = eng::GameObject::Create("Target");
    target->transform()->SetPositionAndRotation(Vector3(5, 1, -3), eng::Quat::Euler(30, 90, 10));
    auto* pivot = eng::GameObject::Create("Pivot")->AttachComponent<CameraPivot>();
    pivot->target = target->transform();
    pivot->pivotSmooth = 1.0f;
    auto* follower = eng::GameObject::Create("Follower")->AttachComponent<FollowTargetPosition>();
    follower->target = target->transform();
    rt.Step(0.05);
    EXPECT_NEAR(eng::Vec3::Distance(pivot->transform()->position(), Vector3(5, 1, -3)), 0.0f, 1e-4f);
    EXPECT_NEAR(eng::Vec3::Distance(follower->transform()->position(), Vector3(5, 1, -3)), 0.0f, 1e-4f);
    const Vector3 f = pivot->transform()->forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f) << "yaw only";
    // The target's tilt leaves its flattened forward shorter than one, so it is normalised before
    // the dot product can reach 1.
    EXPECT_NEAR(eng::Vec3::Dot(Vector3(f.x, 0, f.z), eng::Vec3::Normalize(Vector3(target->transform()->forward().x, 0,
                                                                                     target->transform()->forward().z))),
                1.0f, 1e-3f);
}

}  // namespace
}  // namespace offroad::test
