/*
 * Builds a tracked dozer in a test world and checks its belts from assembly to removal: size,
 * texture scroll, turning on the spot, shared grip, shadows and material lifetime. Most tests
 * create a Dozer, write its controller input directly, step the world and then read the TracksRig
 * that the first axle's TracksVehicle keeps. Tuning, grip sharing and quality are called directly
 * and checked without a step in between. The last test assembles a TracksRigging by hand and calls
 * its Update itself, using the dozer's controller as the source of speed and input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/records/AxleData.h"
#include "frame/records/VehicleData.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/TracksDrivetrain.h"
#include "vehicle/runninggear/TracksVehicle.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"

namespace offroad {
namespace {

using test::VehicleWorld;

bool Finite(const eng::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A dozer in a world of its own. The pointers refer to objects that live in that world, so they
// must not be used after the Dozer is gone. If creation fails all three stay null, and tracks
// alone stays null when the first axle carries none, so tests assert on them before use.
struct Dozer {
    VehicleWorld world;
    VehicleMain* v = nullptr;
    TracksVehicle* tracks = nullptr;
    eng::VehicleController* vc = nullptr;

    // Size and width go into the first axle of a copied record before creation, so the vehicle is
    // assembled with them rather than tuned afterwards.
    explicit Dozer(float size = 0.63f, float width = 0.5f) {
        auto item = world.Item("dozer_tracks");
        auto record = VehicleWorld::CopyOfDefault(*item);
        record->axleDatas[0]->tracks_size = size;
        record->axleDatas[0]->tracks_width = width;
        v = world.Create(item, record);
        if (!v) return;
        vc = v->vehicleController.Get();
        const auto& axle = v->drivetrainVehicle->axles.front();
        if (!axle.tracksVehicle.empty()) tracks = dynamic_cast<TracksVehicle*>(axle.tracksVehicle.front().Get());
        // No input provider: the test writes the controller's input itself.
        vc->input.automaticInputFromProviders = false;
        vc->input.engineStartRequest = true;  // as the spawner does
    }
    // Degrees about the vertical: 0 along +z, 90 along +x. The result jumps between 180 and -180,
    // so differences between two headings have to be wrapped.
    float Heading() const {
        const eng::Vector3 f = v->transform()->forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST(TracksVehicle, TheTrackedDozerGetsOneTrackPairOnItsBeltsSizedFromItsRecord) {
    Dozer d;
    ASSERT_NE(d.v, nullptr);
    ASSERT_NE(d.tracks, nullptr);
    ASSERT_EQ(d.tracks->tracksRigs.size(), 1u);  // five wheel pairs on the same two belts
    const TracksRig& rig = d.tracks->tracksRigs.front();
    ASSERT_TRUE(rig.trackL && rig.trackR);
    EXPECT_EQ(rig.trackVisualWheelsL.size(), 6u);
    EXPECT_EQ(rig.trackVisualWheelsR.size(), 6u);
    for (const auto* lods : {&rig.renderer_lod_0, &rig.renderer_lod_1, &rig.renderer_lod_2}) EXPECT_EQ(lods->size(), 2u);
    EXPECT_EQ(rig.WheelVehicleR->gameObject->name, "W2R");  // the middle pair carries the tracks
    // Five pairs make ten wheels, all resized with the belts, although only the middle pair
    // carries them.
    EXPECT_EQ(rig.sizedWheels.size(), 10u);
    for (auto* w : d.vc->Wheels()) {
        EXPECT_FLOAT_EQ(w->settings.radius, 0.63f) << w->gameObject->name;
        EXPECT_FLOAT_EQ(w->settings.width, 0.5f) << w->gameObject->name;
    }
    EXPECT_FLOAT_EQ(rig.trackR->localScale().x, 1.0f);
    // The mesh is 0.3 wide at scale 1, so a width of 0.5 gives a z scale of about 1.67. The x
    // scale is 0.63 / 0.63, which is 1.
    EXPECT_FLOAT_EQ(rig.trackR->localScale().z, 0.5f / 0.3f);
    // The template pair itself is gone; the belts are the dirt's.
    EXPECT_FALSE(d.tracks->rigRoot);
    for (const auto& h : rig.renderer_lod_0)
        EXPECT_TRUE(std::any_of(d.v->dirtRenderers.begin(), d.v->dirtRenderers.end(),
                                [&](const auto& r) { return r.Get() == h.Get(); }));
    // It stands on its tracks: the belts' running surfaces on the ground.
    d.world.rt.RunFor(3.0);
    for (auto* w : d.vc->Wheels()) EXPECT_TRUE(w->isGrounded) << w->gameObject->name;
    EXPECT_GT(d.v->transform()->up().y, 0.98f);
    // The track's origin sits at wheel height, so once settled it should be one radius, 0.63,
    // above height 0, give or take 0.08.
    EXPECT_NEAR(rig.trackR->position().y - 0.63f, 0.0f, 0.08f);
}

// One tune, by its id and value, and the sizes expected after it.
struct TuneCase {
    const char* id;
    float value;
    float radius, width;      // of every wheel under the tracks
    float scaleXY, scaleZ;    // of both tracks
};

class TracksTunes : public ::testing::TestWithParam<TuneCase> {};

// Size sets the radius and the x and y scales, width sets the wheel width and the z scale, and
// neither disturbs the other. A size of 0.315 gives 0.315 / 0.63 = 0.5 in x and y, with z still
// 0.5 / 0.3; a width of 0.6 gives a z scale of 0.6 / 0.3 = 2. The wheels_radius row shows that an
// id which is not a track tune changes nothing here.
TEST_P(TracksTunes, SizeAndWidthScaleTheTracksAndTheWheelsUnderThem) {
    const TuneCase c = GetParam();
    Dozer d;
    ASSERT_NE(d.tracks, nullptr);
    // The width rows expect radius 0.63 and scale 1, so the axle's stored size has to be 0.63
    // before the tune.
    d.v->drivetrainVehicle->axles.front().axleData->tracks_size = 0.63f;
    d.tracks->OnTune(c.id, c.value);
    const TracksRig& rig = d.tracks->tracksRigs.front();
    for (const auto& w : rig.sizedWheels) {
        EXPECT_FLOAT_EQ(w->settings.radius, c.radius) << c.id;
        EXPECT_FLOAT_EQ(w->settings.width, c.width) << c.id;
    }
    for (const auto& t : {rig.trackL, rig.trackR}) {
        EXPECT_FLOAT_EQ(t->localScale().x, c.scaleXY) << c.id;
        EXPECT_FLOAT_EQ(t->localScale().y, c.scaleXY) << c.id;
        EXPECT_FLOAT_EQ(t->localScale().z, c.scaleZ) << c.id;
    }
}

// The record gives 0.63 and 0.5: a track mesh of 0.63 by 0.3 at scale 1.
INSTANTIATE_TEST_SUITE_P(Table, TracksTunes,
                         ::testing::Values(TuneCase{"tracks_size", 0.63f, 0.63f, 0.5f, 1.0f, 0.5f / 0.3f},
                                           TuneCase{"tracks_size", 0.315f, 0.315f, 0.5f, 0.5f, 0.5f / 0.3f},
                                           TuneCase{"tracks_size", 0.8f, 0.8f, 0.5f, 0.8f / 0.63f, 0.5f / 0.3f},
                                           TuneCase{"tracks_width", 0.6f, 0.63f, 0.6f, 1.0f, 2.0f},
                                           TuneCase{"tracks_width", 0.3f, 0.63f, 0.3f, 1.0f, 1.0f},
                                           TuneCase{"wheels_radius", 0.9f, 0.63f, 0.5f, 1.0f, 0.5f / 0.3f}));

TEST(TracksVehicle, TheBeltTextureAndRoadWheelsFollowTheWheelsSpin) {
    Dozer d;
    ASSERT_NE(d.tracks, nullptr);
    // Two seconds to settle on the ground, so that the standstill check does not pick up wheel
    // movement from the drop.
    d.world.rt.RunFor(2.0);
    TracksRig& rig = d.tracks->tracksRigs.front();
    const float start = rig.textScrollOffset.x;
    d.world.rt.RunFor(1.0);
    EXPECT_NEAR(rig.textScrollOffset.x, start, 0.02f);  // standing still: the belt stays
    // Driving: the offset runs with the right wheel's spin, by trackScroll_mlp per radian.
    float expected = rig.textScrollOffset.x;
    d.vc->input.throttleInput = 1.0f;
    for (int i = 0; i < 300; ++i) {
        d.world.rt.Step(eng::Time::fixedStepSeconds);
        // The speed is read after the step and may differ a little from the one the belt used
        // during it. These differences add up, so the comparison below allows 5 percent of the
        // distance scrolled.
        expected += rig.WheelVehicleR->angularVelocity * eng::Time::fixedStepSeconds * d.tracks->trackScroll_mlp;
    }
    const float driven = rig.textScrollOffset.x - start;
    EXPECT_GT(driven, 5.0f);
    EXPECT_NEAR(rig.textScrollOffset.x, expected, 0.05f * driven);
    // Faster means more offset per second.
    const float before = rig.textScrollOffset.x;
    d.world.rt.RunFor(1.0);
    const float lastSecond = rig.textScrollOffset.x - before;
    // At a fixed step of 0.02 seconds the 300 steps last six seconds, so driven / 6 is the average
    // per second. The dozer started from rest, so the latest second has to beat that average.
    EXPECT_GT(lastSecond, driven / 6.0f);
    for (const auto* lods : {&rig.renderer_lod_0, &rig.renderer_lod_1, &rig.renderer_lod_2})
        for (const auto& r : *lods) {
            const auto& mats = r->materials();
            // Asserted first because the material list is indexed directly below. All three levels
            // must carry the same offset, or the belt would jump when the level changes.
            ASSERT_GT(mats.size(), static_cast<size_t>(d.tracks->tracksMatIdx));
            EXPECT_FLOAT_EQ(mats[static_cast<size_t>(d.tracks->tracksMatIdx)]->GetTextureOffset("_MainTex").x,
                            rig.textScrollOffset.x);
            EXPECT_TRUE(mats[static_cast<size_t>(d.tracks->tracksMatIdx)]->GetTexture("_MainTex"));
        }
    // The visual road wheels turn as the wheels do; the tracks sit on their wheels.
    for (const auto& w : rig.trackVisualWheelsR)
        EXPECT_LT(eng::Quat::Angle(w->rotation(), rig.WheelVehicleR->visual->rotation()), 0.5f);
    // Left track and left wheel visual must share a position to within a millimetre, so the belt
    // follows its wheel's movement.
    EXPECT_LT(glm::length(rig.trackL->position() - rig.WheelVehicleL->visual->position()), 1e-3f);
}

TEST(TracksVehicle, TheDozerTurnsOnTheSpotAtItsTurnRateAndDrivesTenSecondsFinite) {
    Dozer d;
    ASSERT_NE(d.v, nullptr);
    d.world.rt.RunFor(2.0);
    const eng::Vector3 start = d.v->transform()->position();
    d.vc->input.steeringInput = 1.0f;
    // Half a second to reach the full turn rate before measuring. The start position was taken
    // earlier, so drift during this time counts towards farthest.
    d.world.rt.RunFor(0.5);
    float last = d.Heading(), turned = 0.0f, farthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        d.world.rt.Step(eng::Time::fixedStepSeconds);
        const float h = d.Heading();
        // The remainder wraps the difference into -180 to 180: going from 179 to -179 gives -358,
        // which becomes 2. Summing these small steps gives the whole turn even past a full circle.
        turned += std::remainder(h - last, 360.0f);
        last = h;
        const eng::Vector3 p = d.v->transform()->position() - start;
        farthest = std::max(farthest, std::hypot(p.x, p.z));
    }
    const float seconds = 100.0f * eng::Time::fixedStepSeconds;
    EXPECT_NEAR(turned / seconds, 65.0f, 2.0f);
    // Turning on the spot may still shift the dozer a little; the largest horizontal distance seen
    // is checked, so a drift out and back does not go unnoticed.
    EXPECT_LT(farthest, 0.6f);
    auto* drivetrain = d.v->FindComponent<TracksDrivetrain>();
    ASSERT_NE(drivetrain, nullptr);
    // turn_speed is in degrees per fixed step, not per second: with a step of 0.02 it would be
    // 1.3.
    EXPECT_NEAR(drivetrain->turn_speed, 65.0f * eng::Time::fixedStepSeconds, 1e-4f);
    // Then ten seconds of driving and steering.
    bool finite = true;
    for (int i = 0; i < static_cast<int>(10.0f / eng::Time::fixedStepSeconds); ++i) {
        d.vc->input.throttleInput = 0.8f;
        // The sine sweeps steering smoothly between full left and full right, one cycle taking
        // about 314 steps.
        d.vc->input.steeringInput = std::sin(static_cast<float>(i) * 0.02f);
        d.world.rt.Step(eng::Time::fixedStepSeconds);
        // Once false it stays false, so a bad value in a single step is still reported after the
        // loop.
        finite = finite && Finite(d.v->transform()->position()) && Finite(d.v->rb->velocity()) &&
                 std::isfinite(d.tracks->tracksRigs.front().textScrollOffset.x);
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(d.v->transform()->up().y, 0.9f);
}

// How many wheels are off the ground, and what each remaining one should then have.
struct GripCase {
    int airborne;     // of the dozer's ten wheels
    float grounded;   // force coefficient of a grounded wheel
};

class SharedGrip : public ::testing::TestWithParam<GripCase> {};

// Each airborne wheel adds 0.2 to a pool split evenly among the grounded ones, on top of their
// 0.7. With four airborne, 0.8 over six wheels gives about 0.133, so 0.833 each. Airborne wheels
// themselves read 0.7. With all ten in the air there is nobody to share with, and the result must
// stay finite at 0.7.
TEST_P(SharedGrip, WheelsOffTheGroundHandTheirGripToTheOthers) {
    const GripCase c = GetParam();
    Dozer d;
    auto* drivetrain = d.v->FindComponent<TracksDrivetrain>();
    ASSERT_NE(drivetrain, nullptr);
    const auto wheels = d.vc->Wheels();
    ASSERT_EQ(wheels.size(), 10u);
    // The contact flags are set by hand and ShareGrip called with no world step between, as the
    // simulation would find the contacts anew.
    for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->isGrounded = static_cast<int>(i) >= c.airborne;
    drivetrain->ShareGrip();
    for (size_t i = 0; i < wheels.size(); ++i) {
        const float f = wheels[i]->settings.forwardFriction.forceCoefficient;
        ASSERT_TRUE(std::isfinite(f));
        EXPECT_NEAR(f, wheels[i]->isGrounded ? c.grounded : 0.7f, 1e-5f) << c.airborne << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SharedGrip,
                         ::testing::Values(GripCase{0, 0.7f}, GripCase{1, 0.7f + 0.2f / 9.0f},
                                           GripCase{4, 0.7f + 4 * 0.2f / 6.0f}, GripCase{10, 0.7f}));

TEST(TracksVehicle, TrackShadowsOnlyAtTheHighestQuality) {
    Dozer d;
    ASSERT_NE(d.tracks, nullptr);
    const TracksRig& rig = d.tracks->tracksRigs.front();
    // Level 2 comes after 4 on purpose in this order: it shows that shadows are switched off
    // again, not just on.
    for (int level : {0, 3, 4, 2}) {
        d.tracks->ApplyQuality(level);
        for (const auto* lods : {&rig.renderer_lod_0, &rig.renderer_lod_1, &rig.renderer_lod_2})
            for (const auto& r : *lods) EXPECT_EQ(r->castShadows, level == 4) << level;
    }
}

TEST(TracksVehicle, SwappedOutTracksLeaveTheDirtAndTakeTheirMaterialCopiesWithThem) {
    Dozer d;
    ASSERT_NE(d.tracks, nullptr);
    // Weak pointers, because a shared one held here would keep the materials alive and the expiry
    // check below could not pass.
    std::vector<std::weak_ptr<eng::Material>> copies;
    std::vector<eng::MeshDrawer*> renderers;
    for (const auto* lods : {&d.tracks->tracksRigs.front().renderer_lod_0, &d.tracks->tracksRigs.front().renderer_lod_1})
        for (const auto& r : *lods) {
            // These raw pointers are only compared after the removal. Their renderers may be gone
            // by then, so they must not be dereferenced.
            renderers.push_back(r.Get());
            for (const auto& m : r->materials()) copies.push_back(m);
        }
    ASSERT_FALSE(copies.empty());
    auto& axle = d.v->drivetrainVehicle->axles.front();
    VehicleAssemblyManager::RemoveTracks(axle);
    // The removal gets one step to take effect before the dirt list and the materials are looked
    // at.
    d.world.rt.Step();
    for (const auto& h : d.v->dirtRenderers)
        for (auto* r : renderers) EXPECT_NE(h.Get(), r);
    for (const auto& w : copies) EXPECT_TRUE(w.expired());
    // Installing again gives a fresh pair.
    d.v->vehicleAssemblyManager->InstallWheelTracks(d.v, 0);
    ASSERT_EQ(axle.tracksVehicle.size(), 1u);
    EXPECT_EQ(dynamic_cast<TracksVehicle*>(axle.tracksVehicle.front().Get())->tracksRigs.size(), 1u);
}

// The rig of a tracked machine's own model: counter-rotation while turning on the spot, forward
// scrolling on the move, and the track sound from speed and steering.
TEST(TracksRigging, BeltsCounterRotateTurningOnTheSpotAndScrollTogetherDriving) {
    Dozer d;
    ASSERT_NE(d.v, nullptr);
    d.world.rt.RunFor(1.0);
    eng::GameObject* rigObject = eng::GameObject::Create("Rig", d.v->transform());
    auto* renderer = rigObject->AttachComponent<eng::MeshDrawer>();
    // One material per belt: each side needs its own texture offset, or the two could not scroll
    // in opposite directions.
    renderer->commonMaterials = {std::make_shared<eng::Material>(), std::make_shared<eng::Material>()};
    auto* sound = rigObject->AttachComponent<eng::AudioSource>();
    eng::GameObject* wheel = eng::GameObject::Create("RoadWheel", rigObject->transform());
    TracksRigging rig;
    rig.tracksRenderer = renderer;
    rig.audioSource = sound;
    rig.tracksMatIdx_right = 0;
    rig.tracksMatIdx_left = 1;
    rig.turnInPlace = true;
    rig.turnRate = 65.0f;
    rig.wheelVisuals_left.emplace_back(wheel->transform());
    const float dt = 0.02f;
    rig.Update(dt);  // before Initialize: nothing moves
    EXPECT_EQ(rig.texScroll_right, 0.0f);
    rig.Initialize(d.vc);
    // The world is not stepped before the update, so the dozer is still at rest and full steering
    // counts as turning on the spot.
    d.vc->input.steeringInput = 1.0f;
    rig.Update(dt);
    // Half a unit per second for 0.02 seconds is 0.01: the right belt goes back and the left one
    // forward.
    EXPECT_FLOAT_EQ(rig.texScroll_right, -dt * 0.5f);
    EXPECT_FLOAT_EQ(rig.texScroll_left, dt * 0.5f);
    // 65 degrees per second for 0.02 seconds is 1.3 degrees, opposite on the two sides as with the
    // belts.
    EXPECT_FLOAT_EQ(rig.wheelsLeftRot.x, dt * 65.0f);
    EXPECT_FLOAT_EQ(rig.wheelsRightRot.x, -dt * 65.0f);
    EXPECT_NEAR(std::fabs(wheel->transform()->localAnglesDeg().x), dt * 65.0f, 1e-3f);
    EXPECT_FLOAT_EQ(renderer->materials()[0]->GetTextureOffset("_MainTex").x, rig.texScroll_right);
    EXPECT_FLOAT_EQ(renderer->materials()[1]->GetTextureOffset("_MainTex").x, rig.texScroll_left);
    // At rest only the steering sounds: 0.6 x 0.2.
    EXPECT_NEAR(sound->volume, 0.12f, 1e-4f);
    // Pitch rises from 0.5 at rest by 1 for every 70 of speed.
    EXPECT_NEAR(sound->pitch, 0.5f + d.vc->Speed() / 70.0f, 1e-4f);
    // On the move both belts scroll together with the forward speed.
    d.vc->input.steeringInput = 0.0f;
    d.vc->input.throttleInput = 1.0f;
    d.world.rt.RunFor(3.0);
    // Makes sure the dozer is really under way, since the formulas below are those for driving and
    // not for turning at rest.
    ASSERT_GT(d.vc->Speed(), 0.45f);
    const float before = rig.texScroll_right;
    rig.Update(dt);
    EXPECT_NEAR(rig.texScroll_right - before, dt * d.vc->ForwardVelocity() * 0.5f, 1e-5f);
    // The turn left the belts at -0.01 and 0.01, so equal offsets mean that driving gives both the
    // same value instead of advancing each from its own.
    EXPECT_FLOAT_EQ(rig.texScroll_left, rig.texScroll_right);
    // This is the rotation of one update, not a running total: the 1.3 degrees from the turn are
    // not in it. At a forward speed of 1 it would be 4 degrees.
    EXPECT_FLOAT_EQ(rig.wheelsLeftRot.x, dt * 200.0f * d.vc->ForwardVelocity());
    // With no steering only the speed part is left. At a speed of 7 it would be 0.1 to the power
    // 0.3, about 0.5, times 0.2, so roughly 0.1.
    EXPECT_NEAR(sound->volume, std::pow(d.vc->Speed() / 70.0f, 0.3f) * 0.2f, 1e-4f);
}

}  // namespace
}  // namespace offroad
