// Bodies drawn between their last two physics poses, frames at rates the 50 Hz step does not divide.
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DrawnPoses.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace eng {
namespace {

constexpr float kSpeed = 5.0f;  // m/s along +x

// Runs `seen` in the scene step of every frame, where the cameras draw.
class WhileDrawn {
public:
    explicit WhileDrawn(std::function<void()> seen)
        : id(Runtime::AddRenderHook(Runtime::RenderStep::Scene, std::move(seen))) {}
    ~WhileDrawn() { Runtime::RemoveHook(id); }
    WhileDrawn(const WhileDrawn&) = delete;
    WhileDrawn& operator=(const WhileDrawn&) = delete;

private:
    int id;
};

// A free box at constant speed (no gravity, no drag), with a "Wheel" object under it.
Rigidbody* MovingBody() {
    GameObject* go = GameObject::Create("Body");
    go->AttachComponent<BoxCollider>()->size = Vector3(1.0f);
    auto* rb = go->AttachComponent<Rigidbody>();
    rb->gravityOn = false;
    rb->angularDamping = 0.0f;
    GameObject* wheel = GameObject::Create("Wheel");
    wheel->transform()->SetParent(go->transform(), false);
    wheel->transform()->SetLocalPosition(Vector3(1.0f, -0.5f, 2.0f));
    return rb;
}

struct Rate {
    double framesPerSecond;
};

class DrawnPosesTest : public ::testing::TestWithParam<Rate> {};

TEST_P(DrawnPosesTest, AMovingBodyIsDrawnFurtherEveryFrameAndNeverAheadOfItsNewestPhysicsPose) {
    HeadlessRuntime rt(1.0 / GetParam().framesPerSecond);
    ASSERT_FLOAT_EQ(Time::fixedStepSeconds, 0.02f);
    Rigidbody* rb = MovingBody();
    Transform* wheel = rb->transform()->Find("Wheel");
    rt.Step();
    rb->SetVelocity(Vector3(kSpeed, 0, 0));
    rb->SetAngularVelocity(Vector3(0, 0.5f, 0));
    rt.Frames(10);

    std::vector<float> drawn;
    std::vector<float> newest;
    bool wheelRides = true;
    WhileDrawn probe([&] {
        drawn.push_back(rb->transform()->position().x);
        newest.push_back(rb->position().x);
        // The wheel keeps its place on the drawn body.
        const Vector3 expected = rb->transform()->LocalToWorldPoint(Vector3(1.0f, -0.5f, 2.0f));
        if (glm::length(wheel->position() - expected) > 1e-4f) wheelRides = false;
    });
    uint64_t stepsBefore = Physics::StepCount();
    for (int i = 0; i < 200; ++i) {
        rt.Step();
        // Outside the render steps everyone reads the simulated pose.
        ASSERT_LT(glm::length(rb->transform()->position() - rb->position()), 1e-5f) << "frame " << i;
        ASSERT_GT(std::abs(glm::dot(rb->transform()->rotation(), rb->rotation())), 1.0f - 1e-6f) << "frame " << i;
    }
    ASSERT_GT(Physics::StepCount() - stepsBefore, 50u);
    ASSERT_EQ(drawn.size(), 200u);
    const float step = kSpeed * Time::fixedStepSeconds;
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_LE(drawn[i], newest[i] + 1e-4f) << "ahead of physics, frame " << i;
        EXPECT_GE(drawn[i], newest[i] - step - 1e-4f) << "more than a step behind, frame " << i;
        if (i > 0) {
            EXPECT_GT(drawn[i] - drawn[i - 1], 0.1f * kSpeed / static_cast<float>(GetParam().framesPerSecond))
                << "the frame repeats the last one's pose, frame " << i;
        }
    }
    EXPECT_TRUE(wheelRides);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, DrawnPosesTest, ::testing::Values(Rate{60.0}, Rate{144.0}, Rate{50.0}, Rate{30.0}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.framesPerSecond)) + "fps"; });

struct Teleport {
    const char* name;
    std::function<void(Rigidbody&, const Vector3&)> move;
};

class DrawnPosesTeleportTest : public ::testing::TestWithParam<Teleport> {};

TEST_P(DrawnPosesTeleportTest, ATeleportedBodyIsDrawnAtItsNewPlaceAtOnce) {
    HeadlessRuntime rt(1.0 / 144.0);
    Rigidbody* rb = MovingBody();
    rt.Step();
    rb->SetVelocity(Vector3(kSpeed, 0, 0));
    rt.Frames(20);
    const Vector3 target(100.0f, 3.0f, -40.0f);
    std::vector<Vector3> drawn;
    WhileDrawn probe([&] { drawn.push_back(rb->transform()->position()); });
    // Mid-step: the accumulator holds part of a step when it moves.
    rt.Step();
    ASSERT_GT(Runtime::FixedStepFraction(), 0.0f);
    GetParam().move(*rb, target);
    drawn.clear();
    for (int i = 0; i < 12; ++i) rt.Step();
    ASSERT_EQ(drawn.size(), 12u);
    // Never drawn between the old place and the new: at most the travel since, from the new one.
    const float travelled = kSpeed * 12.0f / 144.0f;
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_LT(glm::length(drawn[i] - target), travelled + 0.01f) << GetParam().name << ", frame " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DrawnPosesTeleportTest,
    ::testing::Values(Teleport{"SetPosition", [](Rigidbody& rb, const Vector3& p) { rb.SetPosition(p); }},
                      Teleport{"MoveBodyTo", [](Rigidbody& rb, const Vector3& p) { rb.MoveBodyTo(p); }},
                      Teleport{"Transform", [](Rigidbody& rb, const Vector3& p) { rb.transform()->SetPosition(p); }},
                      Teleport{"DisabledAndEnabled",
                               [](Rigidbody& rb, const Vector3& p) {
                                   rb.SetEnabled(false);
                                   rb.transform()->SetPosition(p);
                                   rb.SetEnabled(true);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// What a camera does: asks in LateUpdate where its target will be drawn.
class Asker : public Component {
    ENG_COMPONENT(Asker)

public:
    std::function<void()> ask;
    void LateUpdate() override {
        if (ask) ask();
    }
};

TEST(DrawnPoses, AFollowerAskingInLateUpdateGetsThePoseTheBodyIsDrawnAt) {
    HeadlessRuntime rt(1.0 / 60.0);
    Rigidbody* rb = MovingBody();
    rt.Step();
    rb->SetVelocity(Vector3(kSpeed, 0, 0));
    rb->SetAngularVelocity(Vector3(0, 1.0f, 0));
    rt.Frames(5);
    Transform* wheel = rb->transform()->Find("Wheel");
    Vector3 asked{0.0f}, askedWheel{0.0f};
    Quaternion askedRotation{1, 0, 0, 0};
    auto* asker = GameObject::Create("Asker")->AttachComponent<Asker>();
    asker->ask = [&] {
        DrawnPoses::Of(*rb->transform(), asked, askedRotation);
        askedWheel = DrawnPoses::PositionOf(*wheel);
        // Logic still reads the simulated pose; the drawn one trails it.
        EXPECT_LT(glm::length(rb->transform()->position() - rb->position()), 1e-5f);
    };
    int frames = 0, mismatches = 0, trailing = 0;
    WhileDrawn probe([&] {
        ++frames;
        if (glm::length(rb->transform()->position() - asked) > 1e-4f) ++mismatches;
        if (glm::length(wheel->position() - askedWheel) > 1e-4f) ++mismatches;
        if (std::abs(glm::dot(rb->transform()->rotation(), askedRotation)) < 1.0f - 1e-6f) ++mismatches;
        // While drawing, the transforms already hold the drawn pose: asked again, it is the same.
        if (glm::length(DrawnPoses::PositionOf(*rb->transform()) - asked) > 1e-4f) ++mismatches;
        if (asked.x < rb->position().x - 1e-4f) ++trailing;
    });
    rt.Frames(30);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(trailing, 20) << "asked for the simulated pose, not the drawn one";
}

TEST(DrawnPoses, KinematicAndSleepingBodiesAreDrawnWhereTheyAre) {
    HeadlessRuntime rt(1.0 / 144.0);
    Rigidbody* kinematic = MovingBody();
    kinematic->kinematicBody = true;
    Rigidbody* resting = MovingBody();
    resting->transform()->SetPosition(Vector3(10, 0, 0));
    rt.Frames(3);
    resting->Sleep();
    std::vector<Vector3> drawnKinematic, drawnResting;
    WhileDrawn probe([&] {
        drawnKinematic.push_back(kinematic->transform()->position());
        drawnResting.push_back(resting->transform()->position());
    });
    for (int i = 0; i < 20; ++i) {
        // Moved by code every frame: drawn where the code put it, that frame.
        kinematic->transform()->SetPosition(Vector3(0.01f * static_cast<float>(i), 0, 0));
        rt.Step();
        EXPECT_NEAR(drawnKinematic.back().x, 0.01f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(drawnResting.back(), Vector3(10, 0, 0));
    }
}

}  // namespace
}  // namespace eng
