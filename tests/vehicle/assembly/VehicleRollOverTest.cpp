// Every wheeled catalogue vehicle, from its default record, on the windowless world: with the
// wheels at full lock on flat tarmac it runs wide or slides rather than rolling, and parked across
// a steep slope it stays on its wheels.
#include <algorithm>
#include <cmath>

#include "tests/vehicle/VehicleTestWorld.h"

namespace offroad {
namespace {

using test::VehicleWorld;

constexpr float kDegPerRad = 57.29578f;

float RollDeg(const eng::Transform& t) {
    return std::asin(std::clamp(t.right().y, -1.0f, 1.0f)) * kDegPerRad;
}

// The tightest turn the steered wheels point at: the wheelbase over the tangent of the lock.
float GeometricRadiusM(eng::VehicleController& vc) {
    float front = -1e9f, rear = 1e9f, lockDeg = 0.0f;
    for (const auto& g : vc.wheelGroups) {
        const eng::WheelController* l = g.left.Get();
        if (!l) continue;
        const float z = l->transform()->localPosition().z;
        if (g.steerCoefficient > 0.0f) {
            front = std::max(front, z);
            lockDeg = std::max(lockDeg, l->settings.maxSteerAngleDeg * g.steerCoefficient);
        } else {
            rear = std::min(rear, z);
        }
    }
    return (front - rear) / std::tan(lockDeg / kDegPerRad);
}

struct FullLock {
    std::string vehicle;
    float kmh;
};

class FullLockOnTarmac : public ::testing::TestWithParam<FullLock> {};

TEST_P(FullLockOnTarmac, RunsWideOrSlidesAndNeverRolls) {
    const FullLock c = GetParam();
    VehicleWorld world;
    test::MakeWideGround();
    VehicleMain* v = world.CreateDefault(c.vehicle);
    ASSERT_NE(v, nullptr);
    eng::VehicleController* vc = &test::TakeTheWheel(*v);
    world.rt.RunFor(1.0);
    const float target = c.kmh / 3.6f;
    // Aims a little above the speed so that the throttle still pulls when it is reached.
    // A manual gearbox (the buggy's) is shifted up as a driver would, near the rev limit.
    auto hold = [&] {
        vc->input.throttleInput = std::clamp((target + 1.0f - vc->Speed()) * 0.8f, 0.0f, 1.0f);
        test::ShiftUpNearTheLimit(*vc, 0.9f);
    };
    ASSERT_TRUE(world.rt.RunUntil([&] {
        hold();
        return vc->Speed() >= target;
    }, 90.0)) << "reached " << vc->Speed() * 3.6f << " km/h gear " << vc->transmission.Gear() << " rpm " << vc->engine.Rpm();

    const float radius = GeometricRadiusM(*vc);
    vc->input.steeringInput = 1.0f;
    float worstRoll = 0.0f, yawRateSum = 0.0f, speedSum = 0.0f;
    int samples = 0;
    world.rt.RunUntil([&] {
        hold();
        worstRoll = std::max(worstRoll, std::fabs(RollDeg(*v->transform())));
        yawRateSum += std::fabs(v->rb->angularVelocity().y);
        speedSum += vc->Speed();
        ++samples;
        return false;
    }, 6.0);
    EXPECT_LT(worstRoll, 25.0f);
    EXPECT_GT(v->transform()->up().y, 0.9f) << "ended off its wheels";
    // Understeer or a slide: the body turns less than the wheels point.
    const float yawRate = yawRateSum / static_cast<float>(samples);
    const float speed = speedSum / static_cast<float>(samples);
    EXPECT_LT(yawRate, speed / radius) << "radius " << radius << " m at " << speed * 3.6f << " km/h";
    EXPECT_GT(yawRate, 0.0f);
}

std::vector<FullLock> FullLockCases() {
    std::vector<FullLock> cases;
    for (const char* v : {"scout_4x4", "buggy_rwd", "crawler_proto", "hauler_6x6", "pickup_classic"})
        for (float kmh : {30.0f, 45.0f, 60.0f}) cases.push_back({v, kmh});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FullLockOnTarmac, ::testing::ValuesIn(FullLockCases()),
                         [](const ::testing::TestParamInfo<FullLock>& info) {
                             return info.param.vehicle + "_" + std::to_string(static_cast<int>(info.param.kmh)) + "kmh";
                         });

class ParkedAcrossASlope : public ::testing::TestWithParam<std::string> {};

TEST_P(ParkedAcrossASlope, StaysOnItsWheelsAt35Degrees) {
    constexpr float kSlopeDeg = 35.0f;
    VehicleWorld world;
    // A plane falling to the vehicle's right, well away from the flat ground at the origin.
    const eng::Vector3 site(500.0f, 0.0f, 0.0f);
    eng::GameObject* slope = eng::GameObject::Create("Slope");
    slope->transform()->SetLocalPosition(site - eng::Vector3(0.0f, 5.0f, 0.0f));
    slope->transform()->SetLocalRotation(eng::Quat::Euler(0.0f, 0.0f, kSlopeDeg));
    slope->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(200.0f, 10.0f, 200.0f);
    VehicleMain* v = world.CreateDefault(GetParam());
    ASSERT_NE(v, nullptr);
    eng::VehicleController* vc = v->vehicleController.Get();
    vc->input.automaticInputFromProviders = false;
    world.rt.RunFor(2.0);
    // Standing on the plane as it stood on the flat: the same height along the plane's normal.
    const eng::Quaternion tilt = eng::Quat::Euler(0.0f, 0.0f, kSlopeDeg);
    const float height = v->transform()->position().y;
    v->rb->SetRotation(tilt * v->transform()->rotation());
    v->rb->SetPosition(site + tilt * eng::Vector3(0.0f, height + 0.05f, 0.0f));
    v->rb->SetVelocity(eng::Vector3(0.0f));
    v->rb->SetAngularVelocity(eng::Vector3(0.0f));
    vc->input.handbrakeInput = 1.0f;
    const eng::Vector3 normal = tilt * eng::Vector3(0.0f, 1.0f, 0.0f);
    float worst = 1.0f;
    world.rt.RunUntil([&] {
        worst = std::min(worst, glm::dot(v->transform()->up(), normal));
        return false;
    }, 6.0);
    EXPECT_GT(worst, std::cos(15.0f / kDegPerRad)) << "leaned " << std::acos(worst) * kDegPerRad << " degrees off the slope";
    int grounded = 0;
    for (auto* w : vc->Wheels()) grounded += w->isGrounded ? 1 : 0;
    EXPECT_EQ(grounded, static_cast<int>(vc->Wheels().size()));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ParkedAcrossASlope,
                         ::testing::Values("scout_4x4", "buggy_rwd", "crawler_proto", "hauler_6x6", "pickup_classic"));

}  // namespace
}  // namespace offroad
