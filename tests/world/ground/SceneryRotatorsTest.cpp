#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "world/ground/SceneryRotators.h"

using namespace offroad;
using eng::Vector3;

namespace {

// Where each rotator carries a point in half a second: its axis, its speed.
TEST(SceneryRotators, TurnAboutTheirOwnAxisAtTheirSpeed) {
    eng::HeadlessRuntime runtime{1.0 / 100.0};
    eng::GameObject* crane = eng::GameObject::Create("Crane");
    crane->AttachComponent<CraneRotate>()->speed = 90.0f;
    eng::GameObject* sky = eng::GameObject::Create("Sky");
    sky->AttachComponent<SkyRotate>()->speed = -60.0f;
    eng::GameObject* rotor = eng::GameObject::Create("Rotor");
    rotor->transform()->SetLocalAnglesDeg(Vector3(0, 90, 0));  // its X axis along world -z
    rotor->AttachComponent<WindRotate>();
    runtime.RunFor(0.5);
    auto near = [](const Vector3& a, const Vector3& b) { return glm::length(a - b) < 0.03f; };
    // 45 degrees about y.
    const Vector3 c = crane->transform()->rotation() * Vector3(0, 0, 1);
    EXPECT_TRUE(near(c, Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)))) << c.x << "," << c.z;
    EXPECT_TRUE(near(crane->transform()->up(), Vector3(0, 1, 0)));
    // -30 degrees about z: forward stays, up tilts.
    EXPECT_TRUE(near(sky->transform()->forward(), Vector3(0, 0, 1)));
    EXPECT_NEAR(std::acos(glm::dot(sky->transform()->up(), Vector3(0, 1, 0))) * 57.2958f, 30.0f, 1.0f);
    // 100 degrees about the rotor's own X axis, which stays put.
    EXPECT_TRUE(near(rotor->transform()->right(), Vector3(0, 0, -1)));
    EXPECT_NEAR(std::acos(glm::dot(rotor->transform()->up(), Vector3(0, 1, 0))) * 57.2958f, 100.0f, 1.5f);
}

}  // namespace
