#include "world/camera/CameraControl.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace offroad {
namespace {

using eng::Vector3;

struct OrbitRig {
    OrbitRig() {
        target = eng::GameObject::Create("Target");
        camera = eng::GameObject::Create("Camera")->AttachComponent<CameraControl>();
        camera->targetTransform = target->transform();
        rt.Step();  // started: its angles are the initial ones from here on
    }
    // A flat slab whose top lies at the given height.
    eng::GameObject* Ground(float top) {
        eng::GameObject* g = eng::GameObject::Create("Ground");
        g->transform()->SetPosition(Vector3(0, top - 0.5f, 0));
        g->AttachComponent<eng::BoxCollider>()->size = Vector3(400, 1, 400);
        return g;
    }
    float LookAtDistance() const {
        return eng::Vec3::Distance(camera->transform()->position(), target->transform()->position());
    }
    eng::HeadlessRuntime rt;
    eng::GameObject* target = nullptr;
    CameraControl* camera = nullptr;
};

TEST(CameraControlTest, SmoothingNeverDropsUnderATenthOfASecondEvenWhenTheBoundsCross) {
    struct Case {
        float s, rotVel, expected;
    };
    const Case cases[] = {
        {0.25f, 0.0f, 0.25f},   // at rest: the setting
        {0.25f, 2.0f, 0.19f},   // turning: less
        {0.25f, 10.0f, 0.1f},   // turning fast: floor
        {0.0f, 0.0f, 0.1f},     // zeroed by an instant reset: lo above hi, the floor wins
        {0.05f, 3.0f, 0.1f},    // a setting under the floor
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CameraControl::EffectiveSmoothing(c.s, c.rotVel), c.expected, 1e-6f) << c.s << " " << c.rotVel;
}

TEST(CameraControlTest, PitchIsBroughtIntoOneTurnBeforeItIsClamped) {
    EXPECT_FLOAT_EQ(CameraControl::WrapPitch(430.0f), 70.0f);
    EXPECT_FLOAT_EQ(CameraControl::WrapPitch(-400.0f), -40.0f);
    EXPECT_FLOAT_EQ(CameraControl::WrapPitch(45.0f), 45.0f);

    OrbitRig rig;
    rig.camera->SetRotation(430.0f, 0.0f, 0.0f);
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.camera->Pitch(), 70.0f);
    rig.camera->SetRotation(-400.0f, 0.0f, 0.0f);
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.camera->Pitch(), -40.0f);
}

TEST(CameraControlTest, DragOrbitsWithinThePitchLimitsAndYawsFreely) {
    OrbitRig rig;
    rig.rt.Step();
    rig.camera->TouchRotate(0.0f, -100.0f);  // 500 degrees up
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.camera->Pitch(), 80.0f);
    rig.camera->TouchRotate(0.0f, 100.0f);
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.camera->Pitch(), -40.0f);
    rig.camera->TouchRotate(30.0f, 0.0f);
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.camera->Yaw(), 150.0f);
}

TEST(CameraControlTest, PinchZoomsWithinTheDistanceRange) {
    OrbitRig rig;
    rig.rt.Step();
    rig.camera->ZoomPinch(0.01f);
    rig.rt.Frames(3);
    EXPECT_FLOAT_EQ(rig.camera->distance, 3.0f);
    EXPECT_NEAR(rig.LookAtDistance(), 3.0f, 1e-3f);
    rig.camera->ZoomPinch(100.0f);
    rig.rt.Frames(3);
    EXPECT_FLOAT_EQ(rig.camera->distance, 13.0f);
    EXPECT_NEAR(rig.LookAtDistance(), 13.0f, 1e-3f);
    rig.camera->ZoomPinch(0.5f);
    rig.rt.Step();
    EXPECT_FLOAT_EQ(rig.camera->distance, 6.5f);
}

TEST(CameraControlTest, KeepsItsClearanceAboveTheGround) {
    struct Case {
        float groundTop;
        float pitch;  // below zero looks up from under the target
    };
    for (const Case c : {Case{0.0f, -40.0f}, Case{2.0f, -40.0f}, Case{-1.0f, -30.0f}}) {
        OrbitRig rig;
        rig.Ground(c.groundTop);
        rig.target->transform()->SetPosition(Vector3(0, c.groundTop + 0.5f, 0));
        rig.camera->distance = 13.0f;
        rig.camera->SetRotation(c.pitch, 0.0f, 0.0f);
        rig.rt.Frames(3);
        EXPECT_NEAR(rig.camera->transform()->position().y, c.groundTop + CameraControl::groundClearance, 1e-3f)
            << "ground at " << c.groundTop;
    }
    // High above the ground nothing moves it.
    OrbitRig rig;
    rig.Ground(0.0f);
    rig.target->transform()->SetPosition(Vector3(0, 20, 0));
    rig.camera->SetRotation(10.0f, 0.0f, 0.0f);
    rig.rt.Frames(3);
    EXPECT_GT(rig.camera->transform()->position().y, 20.0f);
}

TEST(CameraControlTest, ReversingOnTheGroundLooksAlongTheForwardAxisInTheAirAlongTheTravel) {
    for (const bool grounded : {true, false}) {
        OrbitRig rig;
        rig.camera->followTargetsRotation = true;
        rig.camera->isReverseGear = true;
        rig.camera->isGrounded = grounded;
        // Faces +z and backs towards -z, 0.5 m a frame.
        for (int i = 0; i < 120; ++i) {
            rig.target->transform()->SetPosition(Vector3(0, 0, -0.5f * static_cast<float>(i)));
            rig.rt.Step();
        }
        const float behind = rig.camera->transform()->position().z - rig.target->transform()->position().z;
        if (grounded) EXPECT_LT(behind, -2.0f) << "stays behind the vehicle's forward axis";
        else EXPECT_GT(behind, 2.0f) << "swings behind the direction of travel";
    }
}

// Below 0.08 m of travel a frame the view swings behind the target's forward axis, whichever way
// it creeps; faster, behind its travel.
TEST(CameraControlTest, AStillOrCreepingTargetKeepsTheViewOnItsForwardAxis) {
    struct Case {
        float stepPerFrame;  // along world +z, while the target faces +x
        bool behindForward;
    };
    for (const Case c : {Case{0.0f, true}, Case{0.05f, true}, Case{0.079f, true}, Case{0.5f, false}}) {
        OrbitRig rig;
        rig.camera->followTargetsRotation = true;
        rig.target->transform()->SetRotation(eng::Quat::Euler(0.0f, 90.0f, 0.0f));
        ASSERT_NEAR(rig.target->transform()->forward().x, 1.0f, 1e-5f);
        for (int i = 1; i <= 240; ++i) {
            rig.target->transform()->SetPosition(Vector3(0, 0, c.stepPerFrame * static_cast<float>(i)));
            rig.rt.Step();
        }
        const Vector3 fromTarget = rig.camera->transform()->position() - rig.target->transform()->position();
        if (c.behindForward) {
            EXPECT_LT(fromTarget.x, -2.0f) << c.stepPerFrame << " m a frame";
            EXPECT_NEAR(fromTarget.z, 0.0f, 0.1f) << c.stepPerFrame << " m a frame";
        } else {
            EXPECT_LT(fromTarget.z, -2.0f) << c.stepPerFrame << " m a frame";
        }
    }
}

// The instant reset follows with the 0.1 s floor for one frame, so it swings back faster than the
// plain reset with the configured smoothing; both end on the initial angles.
TEST(CameraControlTest, InstantResetSwingsBackFasterThanThePlainReset) {
    auto swungBy = [](bool instant, int frames) {
        OrbitRig rig;
        // A small turn: the plain reset then keeps most of its configured smoothing.
        rig.camera->TouchRotate(0.4f, 0.0f);
        rig.rt.Frames(120);
        if (instant) rig.camera->ResetRotationInstant();
        else rig.camera->ResetRotation();
        EXPECT_FLOAT_EQ(rig.camera->Yaw(), 0.0f);
        rig.rt.Frames(frames);
        const Vector3 look = rig.target->transform()->position() - rig.camera->transform()->position();
        return eng::Vec3::Angle(Vector3(look.x, 0.0f, look.z), Vector3(0, 0, 1));
    };
    EXPECT_LT(swungBy(true, 1), swungBy(false, 1) - 0.03f);
    EXPECT_NEAR(swungBy(true, 240), 0.0f, 0.05f);
    EXPECT_NEAR(swungBy(false, 240), 0.0f, 0.05f);
}

TEST(CameraControlTest, DoesNothingWithoutATarget) {
    OrbitRig rig;
    rig.camera->targetTransform = nullptr;
    rig.camera->transform()->SetPosition(Vector3(1, 2, 3));
    rig.rt.Frames(3);
    EXPECT_EQ(rig.camera->transform()->position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace offroad
