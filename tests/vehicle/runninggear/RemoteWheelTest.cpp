// Another player's copy has no physics wheels: each wheel finds the ground by ray, hangs at full
// spring length without it, and spins from the distance travelled.
#include <cmath>

#include "platform/core/Time.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {
namespace {

// Ground rising 1 in 40 along +z: height 0 at z = 0.
void MakeSlope() {
    auto hf = std::make_shared<eng::HeightfieldData>();
    hf->samplesX = 41;
    hf->samplesZ = 121;
    hf->spacingX = hf->spacingZ = 0.5f;
    hf->heights.resize(static_cast<size_t>(hf->samplesX * hf->samplesZ));
    for (int z = 0; z < hf->samplesZ; ++z)
        for (int x = 0; x < hf->samplesX; ++x) hf->heights[static_cast<size_t>(z * hf->samplesX + x)] = 0.025f * (z * 0.5f - 10.0f);
    eng::GameObject* go = eng::GameObject::Create("Slope");
    go->transform()->SetLocalPosition(eng::Vector3(-10.0f, 0.0f, -10.0f));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
    // Static ground alone makes no physics world; a vehicle's body would.
    eng::Physics::World();
}

float GroundAt(float z) { return 0.025f * z; }

// A car whose root stays 0.7 m up, with one wheel 0.5 m above the root: radius 0.4, spring 0.3.
struct RemoteCar {
    RemoteCar() {
        eng::GameObject* root = eng::GameObject::Create("RemoteCar");
        drivetrain = root->AttachComponent<DrivetrainVehicle>();
        eng::GameObject* wheels = eng::GameObject::Create("Wheels", root->transform());
        eng::GameObject* w = eng::GameObject::Create("W", wheels->transform());
        w->transform()->SetLocalPosition(eng::Vector3(0.8f, 0.5f, 0.0f));
        eng::GameObject* visual = eng::GameObject::Create("Visual", w->transform());
        visual->transform()->SetLocalPosition(eng::Vector3(0.0f, -0.3f, 0.0f));
        auto* wc = w->AttachComponent<eng::WheelController>();
        wc->settings.radius = 0.4f;
        wc->settings.springMaxLength = 0.3f;
        wc->visual = visual->transform();
        wheel = w->AttachComponent<WheelVehicle>();
        // As the proxy does: cache while the controller is there, then take it away.
        wheel->Initialize();
        wheel->isRemote = true;
        eng::Destroy(wc);
        MoveTo(0.0f);
    }
    void MoveTo(float z) { drivetrain->transform()->SetPosition(eng::Vector3(0.0f, 0.7f, z)); }
    // Rolls 3 m up the slope, from where the ground is within the wheel's travel.
    void Roll(eng::HeadlessRuntime& rt) {
        for (int i = 0; i < 30; ++i) {
            MoveTo(26.0f + 0.1f * i);
            rt.Step();
        }
    }
    float VisualY() const { return wheel->wheelVisual->position().y; }

    DrivetrainVehicle* drivetrain = nullptr;
    WheelVehicle* wheel = nullptr;
};

TEST(RemoteWheel, CachesItsGeometryFromTheControllerBeforeItGoes) {
    test::VehicleWorld world;
    RemoteCar car;
    world.rt.Step();
    EXPECT_FALSE(car.wheel->wheelController);
    EXPECT_FLOAT_EQ(car.wheel->radius, 0.4f);
    EXPECT_FLOAT_EQ(car.wheel->springLength, 0.3f);
    EXPECT_FLOAT_EQ(car.wheel->maxPosY, 0.5f);
    EXPECT_FLOAT_EQ(car.wheel->minPosY, 0.2f);
}

struct SlopeCase {
    const char* what;
    float z;
    bool grounded;
    float visualY;  // world
};

class RemoteWheelOnSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(RemoteWheelOnSlope, RestsOnTheGroundWithinItsTravel) {
    const SlopeCase& c = GetParam();
    test::VehicleWorld world;
    MakeSlope();
    RemoteCar car;
    car.MoveTo(c.z);
    world.rt.RunFor(0.1);
    EXPECT_EQ(car.wheel->isGrounded, c.grounded) << c.what;
    EXPECT_NEAR(car.VisualY(), c.visualY, 0.01f) << c.what;
    if (c.grounded) {
        EXPECT_NEAR(car.wheel->hitPoint.y, GroundAt(c.z), 0.01f);
    }
}

// The wheel's mount is 1.2 m up; hanging, its centre is at 0.9, pushed fully up at 1.2.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteWheelOnSlope,
    ::testing::Values(SlopeCase{"ground out of reach: hangs at full spring", 8.0f, false, 0.9f},
                      SlopeCase{"ground within the travel: on the ground", 26.0f, true, GroundAt(26.0f) + 0.4f},
                      SlopeCase{"ground within the travel, higher up", 30.0f, true, GroundAt(30.0f) + 0.4f},
                      SlopeCase{"ground closer than the radius: fully up", 44.0f, true, 1.2f}));

TEST(RemoteWheel, FollowsTheSlopeAsTheCopyMovesAndSpinsFromTheDistance) {
    test::VehicleWorld world;
    MakeSlope();
    world.rt.frameSeconds = eng::Time::fixedStepSeconds;  // one physics step a frame
    RemoteCar car;
    float z = 21.0f;
    car.MoveTo(z);
    world.rt.RunFor(0.1);
    const float speed = 4.0f;  // m/s along +z
    float maxError = 0.0f;
    double lastTime = world.rt.Now();
    for (int i = 0; i < 120; ++i) {
        const double now = world.rt.Now();
        z += speed * static_cast<float>(now - lastTime);
        lastTime = now;
        car.MoveTo(z);
        world.rt.Step();
        if (GroundAt(z) > 0.52f && GroundAt(z) < 0.78f) maxError = std::max(maxError, std::fabs(car.VisualY() - (GroundAt(z) + 0.4f)));
        const float increment = std::fabs(car.wheel->angularVelocity) * 57.29578f * eng::Time::fixedStepSeconds;
        EXPECT_LT(car.wheel->rotationAngle, 360.0f + increment + 1e-3f);
    }
    EXPECT_LT(maxError, 0.02f);
    EXPECT_NEAR(car.wheel->angularVelocity, speed / 0.4f, 0.5f) << "v / r from the distance travelled";
}

TEST(RemoteWheel, ARadiusOfZeroGivesNoSpinAndNoNaN) {
    test::VehicleWorld world;
    MakeSlope();
    RemoteCar car;
    car.wheel->radius = 0.0f;
    car.Roll(world.rt);
    const eng::Vector3 p = car.wheel->wheelVisual->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(car.wheel->rotationAngle));
    EXPECT_EQ(car.wheel->angularVelocity, 0.0f);
}

TEST(RemoteWheel, WithoutAKnuckleTheVisualStaysStraightWhateverTheSteering) {
    test::VehicleWorld world;
    MakeSlope();
    RemoteCar car;
    car.drivetrain->steeringInput = 1.0f;
    car.Roll(world.rt);
    const eng::Vector3 right = car.wheel->wheelVisual->right();
    EXPECT_NEAR(glm::dot(right, car.wheel->transform()->right()), 1.0f, 1e-4f) << "spins about its axle only";
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

// As the proxy of another player's vehicle does: the scout, settled on its springs, turns into a
// copy whose every wheel caches its geometry and turns remote, and whose physics wheels go.
struct RemoteScout {
    explicit RemoteScout(test::VehicleWorld& world) {
        auto item = world.Item("scout_4x4");
        v = world.Create(item, test::VehicleWorld::CopyOfDefault(*item));
        if (!v) return;
        // The network moves a copy where the other player's vehicle is: standing on its springs.
        world.rt.RunFor(1.0);
        standingHeight = v->transform()->position().y - GroundAt(v->transform()->position().z);
        v->rb->kinematicBody = true;
        for (auto& axle : v->drivetrainVehicle->axles)
            for (auto& g : axle.wheelGroups)
                for (WheelVehicle* w : {g.wheelVehicle_left.Get(), g.wheelVehicle_right.Get()}) {
                    if (!w) continue;
                    w->Initialize();
                    w->isRemote = true;
                    eng::Destroy(w->wheelController.Get());
                    wheels.push_back(w);
                }
    }
    VehicleMain* v = nullptr;
    float standingHeight = 0.0f;
    std::vector<WheelVehicle*> wheels;
};

// The copy is moved up the slope as the network would move it.
TEST(RemoteWheel, AnAssembledCopysWheelsFollowTheSlopeWithoutPhysicsWheels) {
    test::VehicleWorld world;
    MakeSlope();
    RemoteScout copy(world);
    VehicleMain* v = copy.v;
    ASSERT_NE(v, nullptr);
    const auto& wheels = copy.wheels;
    ASSERT_EQ(wheels.size(), 4u);
    world.rt.frameSeconds = eng::Time::fixedStepSeconds;
    const eng::Quaternion heading = v->transform()->rotation();
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const float z = 20.0f + 0.08f * i;
        v->transform()->SetPositionAndRotation(eng::Vector3(0.0f, GroundAt(z) + copy.standingHeight, z), heading);
        world.rt.Step();
        if (i < 5) continue;
        for (WheelVehicle* w : wheels) {
            ASSERT_FALSE(w->wheelController);
            EXPECT_TRUE(w->isGrounded);
            const eng::Vector3 p = w->wheelVisual->position();
            worst = std::max(worst, std::fabs(p.y - (GroundAt(p.z) + w->radius)));
        }
    }
    EXPECT_LT(worst, 0.02f) << "each wheel rests on the ground under it";
    // 4 m/s along +z, which is backwards for a vehicle facing -z.
    for (WheelVehicle* w : wheels) EXPECT_NEAR(w->angularVelocity, -4.0f / w->radius, 0.3f) << "it turns as the copy moves";
}

// The knuckles a steering pair hands its wheels turn a remote copy's front wheels with the
// networked steering, 35 degrees at full input; the rear pair has none and its wheels stay straight.
TEST(RemoteWheel, AnAssembledCopysSteeringPairTurnsItsWheelsAboutTheirKnuckles) {
    test::VehicleWorld world;
    MakeSlope();
    RemoteScout copy(world);
    VehicleMain* v = copy.v;
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(copy.wheels.size(), 4u);
    v->drivetrainVehicle->steeringInput = 1.0f;
    world.rt.RunFor(1.0);  // the smoothing settles well within this
    const auto yawInBody = [&](const WheelVehicle* w) {
        const eng::Vector3 f = v->transform()->WorldToLocalDirection(w->wheelVisual->forward());
        return glm::degrees(std::atan2(f.x, f.z));
    };
    const auto& front = v->drivetrainVehicle->axles[0].wheelGroups[0];
    const auto& rear = v->drivetrainVehicle->axles[1].wheelGroups[0];
    ASSERT_TRUE(front.wheelVehicle_left->knuckleBone) << "the front pair has knuckles";
    EXPECT_FALSE(rear.wheelVehicle_left->knuckleBone);
    for (const WheelVehicle* w : {front.wheelVehicle_left.Get(), front.wheelVehicle_right.Get()}) {
        EXPECT_NEAR(w->steeringAngle, 35.0f, 0.5f);
        EXPECT_NEAR(std::fabs(yawInBody(w)), 35.0f, 1.0f) << w->gameObject->name;
    }
    for (const WheelVehicle* w : {rear.wheelVehicle_left.Get(), rear.wheelVehicle_right.Get()})
        EXPECT_NEAR(yawInBody(w), 0.0f, 0.5f) << w->gameObject->name;
}

}  // namespace
}  // namespace offroad
