// Mud tracks and spray, wheel particles and skid marks, on lone wheels and on catalogue vehicles.
#include <gtest/gtest.h>

#include "platform/render/RenderTypes.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "platform/core/Time.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/WheelVehicle.h"
#include "vehicle/effects/FixWheelParticles.h"
#include "vehicle/effects/Rigging.h"
#include "vehicle/effects/Skidmarks.h"
#include "vehicle/effects/WheelGroundParticles.h"
#include "vehicle/effects/WheelSkidmarks.h"

namespace offroad {
namespace {

using eng::Vector3;

// A wheel no vehicle simulates, so that the test sets its contact and spin.
struct LoneWheel {
    LoneWheel() {
        eng::RegisterRenderTypes();
        body = eng::GameObject::Create("Body")->AttachComponent<eng::Rigidbody>();
        // A kinematic body without gravity stays where it is, so contact point and slip change
        // only when a test changes them.
        body->kinematicBody = true;
        body->gravityOn = false;
        eng::GameObject* w = eng::GameObject::Create("Wheel", body->transform());
        wheel = w->AttachComponent<eng::WheelController>();
        wheel->settings.radius = 0.4f;
        wheel->settings.width = 0.3f;
        wheel->isGrounded = true;
        wheel->visualPosition = Vector3(0.0f, 0.4f, 0.0f);
        mud = eng::GameObject::Create("MudEmitter", w->transform())->AttachComponent<eng::ParticleSystem>();
        water = eng::GameObject::Create("WaterEmitter", w->transform())->AttachComponent<eng::ParticleSystem>();
        mud->shape.kind = eng::ParticleShapeKind::Point;
        for (auto* e : {mud, water}) {
            // Both emitters start silent, with no emission rate of their own, so whatever plays or
            // emits later was started by the effect under test.
            e->main.playOnAwake = false;
            e->emissionRate = 0.0f;
            e->Stop(true);
        }
    }
    void InMud() { wheel->activeFrictionPreset = eng::FrictionPreset::Mud(); }
    eng::HeadlessRuntime rt;
    eng::Rigidbody* body = nullptr;
    eng::WheelController* wheel = nullptr;
    eng::ParticleSystem* mud = nullptr;
    eng::ParticleSystem* water = nullptr;
};

// Mud needs ground contact, no braking and a slip of the right sign. Slip of -1 also needs enough
// motor torque: 400 plays, 200 does not. Slip of +1 plays without any torque and turns the emitter
// to the other side. Water looks at the wheel's turning instead, where 3 rpm sprays and 1 rpm does
// not.
TEST(WheelGroundEffectsTest, WheelParticlesPlayByTheSurfaceAndTheTyresSlip) {
    struct Case {
        const char* what;
        const char* surface;  // "mud", "water" or ""
        float slip, motor, brake, rpm;
        bool grounded;
        bool mudPlays, waterPlays;
        Vector3 mudAngles;
    } cases[] = {
        {"spinning forward under drive throws behind", "mud", -1.0f, 400, 0, 0, true, true, false, {-45, 180, 0}},
        {"dragged backwards throws ahead", "mud", 1.0f, 0, 0, 0, true, true, false, {-135, 180, 0}},
        {"spinning without the drive's push: neither rule, no play", "mud", -1.0f, 200, 0, 0, true, false, false, {}},
        {"gripping: stopped", "mud", 0.5f, 400, 0, 0, true, false, false, {}},
        {"braking: stopped", "mud", -1.0f, 400, 100, 0, true, false, false, {}},
        {"in the air: nothing starts", "mud", -1.0f, 400, 0, 0, false, false, false, {}},
        {"turning in water sprays", "water", 0, 0, 0, 3.0f, true, false, true, {}},
        {"still in water: no spray", "water", 0, 0, 0, 1.0f, true, false, false, {}},
        {"other ground: neither", "", -1.0f, 400, 0, 5.0f, true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoneWheel w;
        auto* effects = w.wheel->gameObject->AttachComponent<WheelGroundParticles>();
        effects->mudEmitter = w.mud;
        effects->waterEmitter = w.water;
        // The conversion to std::string makes this compare the text; comparing the two char
        // pointers would compare addresses.
        if (std::string(c.surface) == "mud") w.InMud();
        if (std::string(c.surface) == "water") w.wheel->activeFrictionPreset = eng::FrictionPreset::Water();
        w.wheel->forwardSlip = c.slip;
        w.wheel->motorTorque = c.motor;
        w.wheel->brakeTorque = c.brake;
        // Dividing by 9.5492966, which is 60 / (2 pi), turns rpm into radians a second: 3 rpm is
        // about 0.314.
        w.wheel->angularVelocity = c.rpm / 9.5492966f;
        w.wheel->isGrounded = c.grounded;
        // A contact point away from the origin shows that the emitter was really moved there.
        w.wheel->hitPoint = Vector3(1, 0, 2);
        // Every third physics step checks.
        effects->FixedUpdate();
        effects->FixedUpdate();
        EXPECT_FALSE(w.mud->isPlaying());
        EXPECT_FALSE(w.water->isPlaying());
        // The third call is the one that looks at the wheel, so the emitters may start here and
        // not before.
        effects->FixedUpdate();
        EXPECT_EQ(w.mud->isPlaying(), c.mudPlays);
        EXPECT_EQ(w.water->isPlaying(), c.waterPlays);
        if (c.mudPlays) {
            // Compared as rotations, because an angle set such as (-135, 180, 0) can be read back
            // as different numbers for the same orientation.
            EXPECT_NEAR(eng::Quat::Angle(w.mud->transform()->localRotation(), eng::Quat::Euler(c.mudAngles)), 0.0f, 0.1f);
            EXPECT_EQ(w.mud->transform()->position(), Vector3(1, 0, 2));
        }
        // The surface name is compared only for a wheel on the ground; for the airborne case the
        // test makes no demand on it.
        if (c.grounded) {
            EXPECT_EQ(effects->current_friction_preset, w.wheel->ActiveFrictionPresetName());
        }
    }
}

// Calls Check directly, which skips the counting of physics steps. Moving from mud to the default
// surface must stop the mud emitter and also clear the remembered one, although slip and torque
// still fit the mud rule.
TEST(WheelGroundEffectsTest, ChangingSurfaceStopsTheEmitterOfTheLastOne) {
    LoneWheel w;
    auto* effects = w.wheel->gameObject->AttachComponent<WheelGroundParticles>();
    effects->mudEmitter = w.mud;
    effects->waterEmitter = w.water;
    w.InMud();
    w.wheel->forwardSlip = -1.0f;
    w.wheel->motorTorque = 500.0f;
    effects->Check();
    ASSERT_TRUE(w.mud->isPlaying());
    w.wheel->activeFrictionPreset = eng::FrictionPreset::Default();
    effects->Check();
    EXPECT_FALSE(w.mud->isPlaying());
    EXPECT_EQ(effects->currentEmitter.Get(), nullptr);
}

// The limit of 2 rad/s is inclusive and holds for both directions: 1.9 and -1.9 emit nothing, 2
// and -2 emit one particle per call.
TEST(WheelGroundEffectsTest, MudSprayNeedsTwoRadiansASecondAndAimsBySpin) {
    struct Case {
        float spin;
        int particles;
    } cases[] = {{1.9f, 0}, {-1.9f, 0}, {2.0f, 1}, {-2.0f, 1}, {30.0f, 1}};
    Vector3 forwardAngles(0.0f), backwardAngles(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        LoneWheel w;
        w.InMud();
        w.wheel->angularVelocity = c.spin;
        w.wheel->hitPoint = Vector3(0, 0, 0);
        w.wheel->hitForwardDir = Vector3(0, 0, 1);
        Rigging rigging;
        rigging.mudParticles = w.mud;
        Rigging::MudTrack track;
        track.wheelController = w.wheel;
        // The track is copied into the list below, but both copies refer to this same mask
        // transform, so the local one can be used later to read the mask's scale.
        track.mudTrackMask = eng::GameObject::Create("Mask")->transform();
        rigging.mudTracks.push_back(track);
        rigging.mudEmitParams.applyShapeToPosition = true;
        rigging.FixedUpdate(0.02f);
        ASSERT_EQ(w.mud->particleCount(), c.particles);
        // Without a particle there is no first element to read, so the slow cases must leave here.
        if (c.particles == 0) continue;
        const eng::Particle& p = w.mud->particles().front();
        EXPECT_FLOAT_EQ(p.startSize, 0.7f);  // width 0.3 x 1.8 is below the smallest size
        // The start speed is 0.15 of the spin, held within 2.8 either way: 2 rad/s gives 0.3,
        // while 30 would give 4.5 and is cut to 2.8.
        EXPECT_FLOAT_EQ(*rigging.mudEmitParams.startSpeed, eng::Scalar::Clamp(c.spin * 0.15f, -2.8f, 2.8f));
        EXPECT_NEAR(p.position.z, 0.16f, 0.2f);  // ahead of the contact, plus the shape
        // Exact comparison is fine here, since the spin is copied from the same literal and never
        // computed.
        if (c.spin == 2.0f) forwardAngles = w.mud->shape.rotation;
        if (c.spin == -2.0f) backwardAngles = w.mud->shape.rotation;
        // The mask lies under the wheel, 4 widths by 2.16 radii.
        EXPECT_NEAR(track.mudTrackMask->localScale().x, 1.2f, 1e-5f);
        // Width 0.3 x 4 = 1.2 across, radius 0.4 x 2.16 = 0.864 along.
        EXPECT_NEAR(track.mudTrackMask->localScale().y, 0.864f, 1e-5f);
    }
    // 46 degrees below the mask's angle when spinning forward, above it backwards.
    EXPECT_NEAR(eng::Scalar::DeltaAngle(forwardAngles.x, backwardAngles.x), 92.0f, 0.1f);
}

TEST(WheelGroundEffectsTest, TrackMaterialsTakeThePushAndSlideDirections) {
    LoneWheel w;
    w.wheel->angularVelocity = 10.0f;  // pushes towards 10 x 0.4 x 0.5 = 2, held at 1
    Rigging rigging;
    Rigging::MudTrack track;
    track.wheelController = w.wheel;
    track.mudTrackMask = eng::GameObject::Create("Mask")->transform();
    track.trackDeepMaterial = std::make_shared<eng::Material>();
    track.trackSlidesMaterial = std::make_shared<eng::Material>();
    rigging.mudTracks.push_back(track);
    // The push direction is smoothed, so one call would not reach the limit. 200 calls of 0.02 s
    // give it four seconds to settle at 1.
    for (int i = 0; i < 200; ++i) rigging.FixedUpdate(0.02f);
    // The list holds its own copy of the track. The push direction is a plain value in that copy,
    // so reading it from the local variable would show the untouched one.
    auto& t = rigging.mudTracks.front();
    EXPECT_FLOAT_EQ(t.pushDir, 1.0f);
    EXPECT_FLOAT_EQ(t.trackDeepMaterial->GetFloat("_PushDirection"), 1.0f);
    // The mask lies flat, so its up axis points along the ground. The material's two direction
    // values are that axis' world x and z.
    const Vector3 up = glm::normalize(t.mudTrackMask->up());
    EXPECT_NEAR(t.trackSlidesMaterial->GetFloat("_DirX"), up.x, 1e-5f);
    EXPECT_NEAR(t.trackSlidesMaterial->GetFloat("_DirY"), up.z, 1e-5f);
    w.wheel->isGrounded = false;
    rigging.FixedUpdate(0.02f);
    // The fallback of 9 separates a property that was written as 0 from one that is absent. Losing
    // contact zeroes the push at once, without the slow approach seen above.
    EXPECT_FLOAT_EQ(t.trackDeepMaterial->GetFloat("_PushDirection", 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(t.trackSlidesMaterial->GetFloat("_DirX", 9.0f), 0.0f);
}

// The object is held 0.2 m below the wheel's visual position: 0.5 becomes 0.3. The runs of 0.9 s
// and 0.2 s bracket the one second after which the component disables itself.
TEST(WheelGroundEffectsTest, FixWheelParticlesHoldsUnderTheWheelForOneSecond) {
    LoneWheel w;
    w.wheel->visualPosition = Vector3(2.0f, 0.5f, 1.0f);
    auto* fix = w.water->gameObject->AttachComponent<FixWheelParticles>();
    w.rt.Step();
    EXPECT_NEAR(glm::length(w.water->transform()->position() - Vector3(2.0f, 0.3f, 1.0f)), 0.0f, 1e-5f);
    w.rt.RunFor(0.9);
    EXPECT_TRUE(fix->IsEnabled());
    w.rt.RunFor(0.2);
    EXPECT_FALSE(fix->IsEnabled());
}

TEST(WheelGroundEffectsTest, SkidMarksFollowTheSlideAndStartAFreshStripWhenTheirSlotWasTaken) {
    LoneWheel w;
    auto* marks = eng::GameObject::Create("Skidmarks")->AttachComponent<Skidmarks>();
    // The Skidmarks object has to exist by now, because this component looks for one while it is
    // attached and disables itself if there is none.
    auto* skids = w.wheel->gameObject->AttachComponent<WheelSkidmarks>();
    w.rt.Step();
    ASSERT_TRUE(skids->IsEnabled());
    ASSERT_EQ(skids->rb.Get(), w.body);
    // Rolling freely at rest: no slide, no mark.
    w.rt.Step();
    EXPECT_EQ(skids->lastSkid, -1);
    // Spinning on the spot: one mark, then the same slot while the point stays.
    w.wheel->angularVelocity = 5.0f;  // 2 m/s of tread, x 7
    EXPECT_NEAR(skids->SkidSpeed(), 14.0f, 1e-4f);
    w.rt.Step();
    const int first = skids->lastSkid;
    EXPECT_EQ(first, 0);
    // A skid speed of 20 gives full opacity, so 14 gives 0.7 x 255 = 178.5, cut to 178.
    EXPECT_EQ(marks->skidmarks[0].Colour.a, static_cast<uint8_t>(14.0f / 20.0f * 255.0f));
    w.rt.Step();
    EXPECT_EQ(skids->lastSkid, first);
    // Other wheels fill the ring; slot 0 now holds another wheel's mark close by.
    for (int i = 0; i < Skidmarks::MAX_MARKS; ++i) marks->AddSkidMark(Vector3(0.5f, 0, 0), eng::Vector3(0, 1, 0), 0.3f, 1.0f, -1);
    // The wheel's own mark took slot 0, so the 512 others fill slots 1 to 511 and the last one
    // wraps round into slot 0.
    ASSERT_EQ(marks->skidmarks[0].Pos.x, 0.5f);
    // From here to the mark now in slot 0 is about 0.36 m, within joining range. Distance alone
    // would connect the two, so the wheel must notice that the slot was rewritten.
    w.wheel->hitPoint = Vector3(0.3f, 0, 0.3f);
    w.rt.Step();
    const int next = skids->lastSkid;
    ASSERT_NE(next, -1);
    EXPECT_EQ(marks->skidmarks[static_cast<size_t>(next)].LastIndex, -1);  // not joined to the other wheel's mark
    // A frame without contact ends the strip.
    w.wheel->isGrounded = false;
    w.rt.Step();
    EXPECT_EQ(skids->lastSkid, -1);
}

// No step is run: the component is already disabled when AttachComponent returns. This saves it
// from searching the scene again on later frames.
TEST(WheelGroundEffectsTest, WithoutSkidmarksInTheSceneTheWheelStopsLooking) {
    LoneWheel w;
    auto* skids = w.wheel->gameObject->AttachComponent<WheelSkidmarks>();
    EXPECT_FALSE(skids->IsEnabled());
}

// A vehicle test world with a skid mark ring and a patch of mud already in place. Both are created
// and stepped before the first vehicle, whose wheels look for the ring when they are set up.
struct EffectsWorld : test::VehicleWorld {
    EffectsWorld() {
        eng::RegisterRenderTypes();
        marks = eng::GameObject::Create("Skidmarks")->AttachComponent<Skidmarks>();
        // A mud patch around the start.
        eng::GameObject* mud = eng::GameObject::Create("Mud");
        mud->tag = "MudSurface";
        mud->transform()->SetPosition(Vector3(0, -0.02f, 10));
        // Centred at z = 10 and 60 long, the patch reaches from z = -20 to 40 and 15 m to either
        // side. Its top lies at y = -0.02 + 0.05 = 0.03.
        mud->AttachComponent<eng::BoxCollider>()->size = Vector3(30, 0.1f, 60);
        rt.Step();
    }
    VehicleMain* Make(const char* id) { return Create(Item(id), CopyOfDefault(*Item(id))); }
    // A scout started and at full throttle, driven by the test rather than the providers.
    VehicleMain* DrivenScout() {
        VehicleMain* v = Make("scout_4x4");
        // Gives null if the vehicle or its controller could not be made, so callers assert the
        // result before they use it.
        if (!v || !v->vehicleController) return nullptr;
        auto& in = v->vehicleController->input;
        in.automaticInputFromProviders = false;
        in.RequestEngineStart();
        in.throttleInput = 1.0f;
        return v;
    }
    Skidmarks* marks = nullptr;
};

// Mask count follows the wheel count, while the mud particle system is shared by the whole
// vehicle. That system has no parent, so it does not ride along with the body and is not removed
// as a child when the vehicle is destroyed.
TEST(WheelGroundEffectsTest, EachVehicleGetsAMaskPerWheelAndOneMudSystem) {
    struct Case {
        const char* id;
        size_t wheels;
        int maxParticles;
    } cases[] = {{"scout_4x4", 4, 300}, {"hauler_6x6", 6, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EffectsWorld w;
        VehicleMain* v = w.Make(c.id);
        ASSERT_TRUE(v);
        auto* drivetrain = v->drivetrainVehicle.Get();
        ASSERT_TRUE(drivetrain);
        const Rigging& r = drivetrain->rigging;
        ASSERT_EQ(r.mudTracks.size(), c.wheels);
        for (const auto& t : r.mudTracks) {
            ASSERT_TRUE(t.mudTrackMask.Get());
            EXPECT_TRUE(t.mudTrackMask->IsChildOf(drivetrain->transform()));
            EXPECT_TRUE(t.trackDeepMaterial);
            EXPECT_TRUE(t.trackSlidesMaterial);
        }
        ASSERT_TRUE(r.mudParticles.Get());
        EXPECT_EQ(r.mudParticles->transform()->parent(), nullptr);
        EXPECT_EQ(r.mudMainModule()->maxParticles, c.maxParticles);
        EXPECT_EQ(r.vehicle.Get(), v);
        // The mud object goes with the vehicle.
        eng::Handle<eng::ParticleSystem> spray = r.mudParticles;
        // The rigging reference points into the vehicle and must not be used after this. The
        // handle copied above can still be asked and gives null once the mud object is gone.
        eng::Destroy(v->gameObject);
        w.rt.Step();
        EXPECT_FALSE(spray.Get());
    }
}

// Full throttle from a standstill is followed by full steering, so that the wheels both spin and
// slide in the mud. The counts are only required to be above zero, as the exact number depends on
// the simulation.
TEST(WheelGroundEffectsTest, DrivingThroughMudThrowsMudAndLeavesMarks) {
    EffectsWorld w;
    VehicleMain* v = w.DrivenScout();
    ASSERT_TRUE(v);
    auto* vc = v->vehicleController.Get();
    w.rt.RunFor(1.5);
    vc->input.steeringInput = 1.0f;
    w.rt.RunFor(2.0);
    auto* spray = v->drivetrainVehicle->rigging.mudParticles.Get();
    ASSERT_TRUE(spray);
    EXPECT_GT(spray->particleCount(), 0);
    EXPECT_GT(w.marks->markIndex, 0);
    EXPECT_TRUE(w.marks->marksMesh->Validate());
    EXPECT_EQ(v->gameObject->FindComponentsBelow<WheelGroundParticles>().size(), 4u);
}

// Another player's copy: its physics wheels go and the game's wheels find the ground themselves.
// The mud tracks and spray follow those, so the copy still leaves tracks and throws mud as the
// network moves it; the skid marks and wheel particles read the physics wheels and stop.
TEST(WheelGroundEffectsTest, AnotherPlayersCopyKeepsItsMudTracksAndSprayWithoutPhysicsWheels) {
    EffectsWorld w;
    VehicleMain* v = w.DrivenScout();
    ASSERT_TRUE(v);
    w.rt.RunFor(2.0);
    // The body becomes kinematic so that physics no longer drives it and the test can set its
    // position as the network would.
    v->rb->kinematicBody = true;
    for (auto* wheel : v->gameObject->FindComponentsBelow<WheelVehicle>()) {
        // The game's wheels are initialised and marked as remote while the physics wheels still
        // exist. Those are destroyed only afterwards.
        wheel->Initialize();
        wheel->isRemote = true;
    }
    for (auto* wheel : v->gameObject->FindComponentsBelow<eng::WheelController>()) eng::Destroy(wheel);
    w.rt.Step();
    // Taken after the physics wheels are gone, so marks left by the drive itself do not count
    // against the copy.
    const int marksBefore = w.marks->markIndex;
    auto* spray = v->drivetrainVehicle->rigging.mudParticles.Get();
    ASSERT_TRUE(spray);
    // Standing still, the copy throws nothing and the clods of the drive die out.
    w.rt.RunFor(3.0);
    EXPECT_EQ(spray->particleCount(), 0);
    // The network moves the copy on through the mud, 4 m/s along its heading.
    w.rt.frameSeconds = eng::Time::fixedStepSeconds;
    // The heading is flattened and brought back to length 1. A copy that stands pitched would
    // otherwise climb or sink as it is moved, and cover less than 4 m/s over the ground.
    const Vector3 heading = glm::normalize(Vector3(v->transform()->forward().x, 0.0f, v->transform()->forward().z));
    for (int i = 0; i < 75; ++i) {
        v->transform()->SetPosition(v->transform()->position() + heading * (4.0f * eng::Time::fixedStepSeconds));
        w.rt.Step();
    }
    // These limits are the two ends of the mud patch along z, so a missing spray further down
    // cannot be explained by the copy having driven off its end.
    ASSERT_GT(v->transform()->position().z, -20.0f);
    ASSERT_LT(v->transform()->position().z, 40.0f) << "still over the mud";
    EXPECT_GT(spray->particleCount(), 0) << "the spinning wheels throw mud";
    for (const auto& t : v->drivetrainVehicle->rigging.mudTracks) {
        ASSERT_TRUE(t.wheelVehicle.Get());
        // The sign is left open, since the check asks only that the remote wheel's turning reaches
        // the material.
        EXPECT_GT(std::fabs(t.trackDeepMaterial->GetFloat("_PushDirection", 0.0f)), 0.1f);
        // The mask lies under its wheel.
        const auto* wheel = static_cast<const WheelVehicle*>(t.wheelVehicle.Get());
        EXPECT_LT(glm::length(t.mudTrackMask->position() - wheel->wheelVisual->position()), 1e-3f);
    }
    // Driving on has added nothing to the ring, although the copy moved through the same mud: the
    // marks depend on the physics wheels.
    EXPECT_EQ(w.marks->markIndex, marksBefore);
    for (auto* s : v->gameObject->FindComponentsBelow<WheelSkidmarks>()) EXPECT_EQ(s->lastSkid, -1);
    for (auto* p : v->gameObject->FindComponentsBelow<WheelGroundParticles>()) {
        // A wheel may have no emitter for a surface, so each one is tested for null before it is
        // asked whether it plays.
        if (auto* e = p->mudEmitter.Get()) {
            EXPECT_FALSE(e->isPlaying());
        }
        if (auto* e = p->waterEmitter.Get()) {
            EXPECT_FALSE(e->isPlaying());
        }
    }
}

}  // namespace
}  // namespace offroad
