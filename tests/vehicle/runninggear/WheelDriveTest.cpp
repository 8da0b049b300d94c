// Every wheeled catalogue vehicle, on each rim and each tire, drives 10 s on flat ground and over a
// field of bumps: nothing goes NaN, the wheels stay on the ground, the tread turns with the wheel.
#include <cmath>
#include <string>
#include <tuple>

#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/TiresList.h"
#include "platform/core/Time.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/TiresVehicle.h"

namespace offroad {
namespace {

// Bumps 0.24 m from trough to crest about 3 m apart, over 160 m square around the origin.
void MakeBumps() {
    if (eng::GameObject* flat = eng::GameObject::Find("Ground")) eng::Destroy(flat);
    auto hf = std::make_shared<eng::HeightfieldData>();
    // 321 samples at 0.5 m leave 320 gaps, which makes 160 m a side; the shift by -80 further down
    // centres the field on the origin.
    hf->samplesX = hf->samplesZ = 321;
    hf->spacingX = hf->spacingZ = 0.5f;
    hf->heights.resize(static_cast<size_t>(hf->samplesX * hf->samplesZ));
    for (int z = 0; z < hf->samplesZ; ++z)
        for (int x = 0; x < hf->samplesX; ++x) {
            const float px = x * 0.5f, pz = z * 0.5f;
            // The product of the sines runs from -0.12 to 0.12, and the added 0.12 lifts it to 0
            // to 0.24, so no trough lies below height zero.
            hf->heights[static_cast<size_t>(z * hf->samplesX + x)] = 0.12f * std::sin(px * 2.1f) * std::sin(pz * 1.9f) + 0.12f;
        }
    eng::GameObject* go = eng::GameObject::Create("Bumps");
    go->transform()->SetLocalPosition(eng::Vector3(-80.0f, 0.0f, -80.0f));
    go->AttachComponent<eng::HeightfieldCollider>()->terrainData = hf;
}

bool Finite(const eng::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using Combo = std::tuple<std::string, std::string, std::string, bool>;  // vehicle, rims, tires, bumps

class DriveOnWheels : public ::testing::TestWithParam<Combo> {};

TEST_P(DriveOnWheels, TenSecondsWithTheWheelsOnTheGround) {
    const auto& [id, rims, tires, bumps] = GetParam();
    test::VehicleWorld world;
    if (bumps) {
        MakeBumps();
        world.rt.Step();
    }
    auto item = world.Item(id);
    ASSERT_NE(item, nullptr);
    // Create builds from the record, so the ids have to be in it beforehand; editing a copy keeps
    // one combination out of the next.
    auto record = test::VehicleWorld::CopyOfDefault(*item);
    for (auto& a : record->axleDatas) {
        a->rimsInstalled = rims;
        a->tiresInstalled = tires;
    }
    VehicleMain* v = world.Create(item, record);
    ASSERT_NE(v, nullptr);
    for (const auto& axle : v->drivetrainVehicle->axles) {
        // The code further down takes element 0 and the cast without asking again, so a missing or
        // different tire part has to end the test here.
        ASSERT_EQ(axle.tiresVehicle.size(), 1u);
        auto* t = dynamic_cast<TiresVehicle*>(axle.tiresVehicle[0].Get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tiresItem->name_id, tires);
    }
    eng::VehicleController* vc = v->vehicleController.Get();
    ASSERT_NE(vc, nullptr);
    vc->input.automaticInputFromProviders = false;
    vc->engine.Start();
    world.rt.RunFor(1.0);  // settle after the release
    vc->transmission.ShiftInto(1);  // manual gearboxes wait for it

    const auto wheels = vc->Wheels();
    // With no wheels, samples would stay 0 and the contact share would be 0 divided by 0.
    ASSERT_FALSE(wheels.empty());
    auto* tireVisual = dynamic_cast<TiresVehicle*>(v->drivetrainVehicle->axles[0].tiresVehicle[0].Get())->tiresRigs[0].tireL.Get();
    ASSERT_NE(tireVisual, nullptr);
    const eng::Vector3 start = v->transform()->position();
    const eng::Quaternion tireStart = tireVisual->rotation();
    long grounded = 0, samples = 0;
    // A spinning tire comes back to its starting pose once a turn, so a comparison at the end of
    // the run could miss the motion. The flag is set on whichever frame is more than 30 degrees
    // off, and stays set.
    bool tireTurned = false;
    for (int frame = 0; frame < 600; ++frame) {
        // A trail pace, and a gentle curve in the second half.
        vc->input.throttleInput = vc->Speed() < 8.0f ? 0.6f : 0.0f;
        vc->input.steeringInput = frame > 300 ? 0.2f : 0.0f;
        world.rt.Step();
        const eng::Vector3 p = v->transform()->position();
        // Ends the run at the first bad frame; a NaN spreads from step to step, and later frames
        // would only bury the one where it began.
        ASSERT_TRUE(Finite(p)) << "frame " << frame;
        for (auto* w : wheels) {
            ASSERT_TRUE(std::isfinite(w->angularVelocity) && Finite(w->visualPosition)) << "frame " << frame;
            grounded += w->isGrounded;
            ++samples;
        }
        if (eng::Quat::Angle(tireStart, tireVisual->rotation()) > 30.0f) tireTurned = true;
        // Frame 300 is the last with zero steering, since the curve starts at 301, so every wheel
        // can be expected on the ground here without the lean of a turn.
        if (!bumps && frame == 300) {
            for (auto* w : wheels) EXPECT_TRUE(w->isGrounded) << w->gameObject->name << " running straight on flat ground";
        }
    }
    // A four-wheeled vehicle gives 600 * 4 = 2400 samples, so on flat ground more than 2328 of
    // them need contact, on the bumps more than 2040.
    const double share = static_cast<double>(grounded) / static_cast<double>(samples);
    // A rigid 6x6 frame unloads a wheel now and then as it pitches on a shift.
    EXPECT_GT(share, bumps ? 0.85 : 0.97) << "wheel contact over the run";

    EXPECT_GT(v->transform()->up().y, 0.8f) << "upright";
    EXPECT_GT(glm::length(v->transform()->position() - start), 10.0f) << "it drove";
    EXPECT_TRUE(tireTurned) << "the tread turns with the wheel";
    // The tire hangs on the wheel visual the physics poses: where the wheel is, the tire is.
    for (const auto& axle : v->drivetrainVehicle->axles)
        for (const auto& rig : dynamic_cast<TiresVehicle*>(axle.tiresVehicle[0].Get())->tiresRigs) {
            EXPECT_LT(glm::length(rig.tireL->position() - rig.wheelVisualL->position()), 1e-3f);
            EXPECT_LT(glm::length(rig.tireR->position() - rig.wheelVisualR->position()), 1e-3f);
        }
}

// Each rim and each tire at least once on every wheeled vehicle, on both grounds.
std::vector<Combo> Combos() {
    // Rims and tires go in fixed pairs rather than each with each: 5 vehicles * 4 pairs * 2
    // grounds give 40 runs, where the full cross would give 160.
    const char* vehicles[] = {"scout_4x4", "buggy_rwd", "hauler_6x6", "crawler_proto", "pickup_classic"};
    const std::pair<const char*, const char*> gear[] = {
        {"rims_steel", "tires_road"}, {"rims_alloy", "tires_allterrain"}, {"rims_beadlock", "tires_mud"}, {"rims_chrome", "tires_paddle"}};
    std::vector<Combo> out;
    for (const char* v : vehicles)
        for (const auto& [r, t] : gear)
            for (bool bumps : {false, true}) out.emplace_back(v, r, t, bumps);
    return out;
}

// GoogleTest wants each name unique and made of letters, digits and underscores, which the ids
// satisfy, as in scout_4x4_rims_steel_tires_road_flat.
std::string Name(const ::testing::TestParamInfo<Combo>& info) {
    const auto& [v, r, t, b] = info.param;
    return v + "_" + r + "_" + t + (b ? "_bumps" : "_flat");
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DriveOnWheels, ::testing::ValuesIn(Combos()), Name);

TEST(DriveOnWheels, ARadiusChangeReachesTheNextStepWithoutAJump) {
    test::VehicleWorld world;
    auto item = world.Item("scout_4x4");
    VehicleMain* v = world.Create(item, test::VehicleWorld::CopyOfDefault(*item));
    ASSERT_NE(v, nullptr);
    world.rt.RunFor(2.0);
    eng::Rigidbody* body = v->rb.Get();
    ASSERT_NE(body, nullptr);
    auto& axles = v->drivetrainVehicle->axles;
    const float before = v->vehicleController->Wheels().front()->settings.radius;
    const float y0 = v->transform()->position().y;
    for (auto& a : axles) {
        a.TuneWheels("wheels_radius", before + 0.08f);
        a.TuneWheels("wheels_width", 0.45f);
    }
    float worstSpeed = 0.0f;
    float lastY = v->transform()->position().y;
    float worstStep = 0.0f;
    for (int i = 0; i < 60; ++i) {
        world.rt.Step();
        worstSpeed = std::max(worstSpeed, std::fabs(body->velocity().y));
        const float y = v->transform()->position().y;
        // Position is tracked beside velocity because a body set to a new place moves without any
        // speed to show for it. Staying under 2 cm a step, the 8 cm rise needs more than four
        // steps.
        worstStep = std::max(worstStep, std::fabs(y - lastY));
        lastY = y;
    }
    for (auto* w : v->vehicleController->Wheels()) EXPECT_FLOAT_EQ(w->settings.radius, before + 0.08f);
    EXPECT_LT(worstStep, 0.02f) << "no frame moves the body by more than 2 cm";
    EXPECT_LT(worstSpeed, 1.0f) << "the body rises, it is not thrown";
    world.rt.RunFor(2.0);
    for (auto* w : v->vehicleController->Wheels()) EXPECT_TRUE(w->isGrounded);
    // The radius is also the height of the hub above the ground, so 8 cm more lifts the body by
    // about as much; 5 to 11 cm pass.
    EXPECT_NEAR(v->transform()->position().y - y0, 0.08f, 0.03f) << "it stands higher by the radius it gained";
}

}  // namespace
}  // namespace offroad
