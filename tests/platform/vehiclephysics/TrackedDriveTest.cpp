/*
 * Runs a tracked machine through the whole vehicle simulation and checks what its belts do to its
 * motion: turning on the spot, climbing, running straight and braking. MakeDozer builds the
 * machine on a physics world, AddDirt supplies ground whose tag picks the dirt friction, and
 * Simulate steps both while a callback sets the inputs and samples the result. The runs start with
 * a stretch that lets the machine drop and settle, except where the fall itself is under test. The
 * last test calls the belt code directly with plain numbers and needs no world.
 */
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

using test::Simulate;

// Appends one rule to the standard preset, matching the tag "Dirt" with the material left empty.
// AddDirt must give its terrain this same tag, or the wheels would not pick up the grip figures
// set here.
std::shared_ptr<GroundDetectionPreset> DirtGround() {
    auto dirt = std::make_shared<FrictionPreset>();
    dirt->name = "DirtTireFrictionPreset";
    dirt->peakGrip = 0.8f;
    dirt->slideGrip = 0.6f;
    dirt->peakSlipRatio = 0.18f;
    dirt->peakSlipAngleDeg = 9.0f;
    auto ground = GroundDetectionPreset::Standard();
    ground->rules.push_back({"Dirt", "", dirt});
    return ground;
}

// Holds plain pointers to the body and wheels beside the vehicle it owns. Each test declares its
// world before the Dozer, so the vehicle is destroyed first. The wheel pointers are taken while
// more wheels are still being added, so AddWheel has to keep earlier wheels at a fixed address.
struct Dozer {
    PhysicsBody* body = nullptr;
    std::unique_ptr<VehicleSimulation> vehicle;
    std::vector<WheelSimulation*> left, right;
};

// A 5.2 t machine on two belts of five road wheels, driven through an open differential to the
// middle wheel of each side.
Dozer MakeDozer(PhysicsWorld& world, const Vector3& position, const Quaternion& rotation = {1, 0, 0, 0},
                bool turnInPlace = true) {
    Dozer d;
    d.body = test::MakeChassis(world, 5200.0f, position, rotation, Vector3(2.2f, 1.1f, 4.2f), 1.15f, 0.7f);
    d.vehicle = std::make_unique<VehicleSimulation>(world, *d.body);
    VehicleSimulation& v = *d.vehicle;
    v.groundDetectionPreset = DirtGround();
    v.engine.settings.maxPowerKW = 150.0f;
    v.engine.settings.maxRpm = 2600.0f;
    v.engine.settings.idleRpm = 700.0f;
    v.engine.settings.revLimiterRpm = 2450.0f;
    v.engine.settings.runningAtStart = true;
    // Shifting up at 2100 rpm comes before the limiter at 2450. The drop that follows stays above
    // the down-shift point, so the box does not hunt: 6.0 to 3.5 gives 2100 * 3.5 / 6.0 = 1225
    // rpm, and 3.5 to 2.0 gives 1200 rpm, both over 1100.
    v.transmission.settings.upShiftRpm = 2100.0f;
    v.transmission.settings.downShiftRpm = 1100.0f;
    v.transmission.settings.gearing.forwardRatios = {6.0f, 3.5f, 2.0f};
    v.transmission.settings.gearing.reverseRatios = {-6.0f};
    v.transmission.settings.finalRatio = 6.0f;
    // The order of these loops fixes the wheel indices used below: the left side becomes 0 to 4
    // and the right side 5 to 9, each from front to rear.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 5; ++k) {
            WheelSettings w;
            // Five wheels 0.8 m apart, at z = 1.6, 0.8, 0, -0.8 and -1.6, so k = 2 sits at the
            // middle of the machine.
            w.mountPoint = Vector3(side == 0 ? -0.95f : 0.95f, 0.55f, 1.6f - 0.8f * static_cast<float>(k));
            w.side = side == 0 ? WheelSide::Left : WheelSide::Right;
            w.radius = 0.4f;
            w.width = 0.5f;
            w.springMaxLength = 0.2f;
            // On level ground each of the ten springs carries about 5200 * 9.81 / 10 = 5.1 kN,
            // which leaves plenty of travel for bumps and for weight moving to one end.
            w.springMaxForce = 30000.0f;
            w.damperBumpForce = 7000.0f;
            w.damperReboundForce = 6000.0f;
            w.maxBrakeTorqueNm = 4000.0f;
            w.scanResolutionForward = 5;
            w.scanResolutionSide = 3;
            (side == 0 ? d.left : d.right).push_back(&v.AddWheel(w));
        }
    v.tracks.settings.enabled = true;
    // These are positions in the order of the AddWheel calls. Changing the loops above means
    // changing these lists and the differential's outputs too.
    v.tracks.settings.left.wheels = {0, 1, 2, 3, 4};
    v.tracks.settings.right.wheels = {5, 6, 7, 8, 9};
    v.tracks.settings.turnInPlace = turnInPlace;
    // Wheels 2 and 7 are the only ones the differential drives. The other four on each side get
    // their spin through the belt, so the driving tests depend on the belts sharing it.
    v.AddDifferential({"tracks", DifferentialType::Open, 0.4f, 0.5f, 0.0f, DrivetrainLink::Wheel(2),
                       DrivetrainLink::Wheel(7)});
    v.drivetrainRoot = DrivetrainLink::Diff(0);
    return d;
}

// 65 samples 2 m apart span 128 m, from -64 to 64 in the world. The height function is given
// distances from the grid's corner instead, so world z = 0 reaches it as 64.
PhysicsCollider* AddDirt(PhysicsWorld& world, std::function<float(float, float)> height) {
    return test::AddTerrain(world, test::Terrain(65, 2.0f, std::move(height)), "Dirt");
}

// Degrees from +z towards +x, in the range -180 to 180, so a body that keeps turning jumps from
// one end of the range to the other.
float Heading(const PhysicsBody& body) {
    const Vector3 f = body.Rotation() * Vector3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));  // rising while turning right
}

// Brings a difference of two headings to the nearest equivalent within half a turn. From 179 to
// -179 the raw difference is -358 and this gives 2. It holds only while the body turns less than
// 180 degrees between samples.
float Unwrapped(float delta) { return std::remainder(delta, 360.0f); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Full steering at rest on dirt: the body turns on the spot, right for positive steering.
TEST(TrackedDriveTest, TurnsOnTheSpotOnDirt) {
    struct Case {
        bool turnInPlace;
        float steering;
        float minRateDegPerS, maxRateDegPerS;
    };
    // With turning in place on, the rate follows the steering: 65 degrees per second at full input
    // and -32.5 at -0.5, hence the narrow bands. With it off, the turn comes from the belts
    // gripping the dirt, so the band is wide.
    for (const Case c : {Case{true, 1.0f, 63.0f, 67.0f}, Case{true, -0.5f, -33.5f, -31.5f},
                         Case{false, 1.0f, 8.0f, 70.0f}}) {
        PhysicsWorld world;
        AddDirt(world, [](float, float) { return 0.0f; });
        Dozer d = MakeDozer(world, Vector3(0.0f, 0.7f, 0.0f), {1, 0, 0, 0}, c.turnInPlace);
        VehicleSimulation& v = *d.vehicle;
        Simulate(world, v, 1.5f);
        const Vector3 start = d.body->Position();
        float turned = 0.0f, last = Heading(*d.body), farthest = 0.0f;
        Simulate(world, v, 1.0f, [&](VehicleSimulation& s, float) { s.input.steeringInput = c.steering; });
        last = Heading(*d.body);  // once the steering has taken up
        Simulate(world, v, 4.0f, [&](VehicleSimulation& s, float) {
            s.input.steeringInput = c.steering;
            const float h = Heading(*d.body);
            // Added up step by step because the whole turn passes half a circle: 65 degrees per
            // second for 4 s is 260 degrees, which a plain end-minus-start heading would show as
            // -100.
            turned += Unwrapped(h - last);
            last = h;
            const Vector3 p = d.body->Position() - start;
            // The greatest distance at any step, so that a drift out and back still counts.
            farthest = std::max(farthest, std::hypot(p.x, p.z));
        });
        const float rate = turned / 4.0f;
        EXPECT_GT(rate, c.minRateDegPerS) << c.turnInPlace << " " << c.steering;
        EXPECT_LT(rate, c.maxRateDegPerS) << c.turnInPlace << " " << c.steering;
        EXPECT_LT(farthest, 0.6f) << c.turnInPlace << " " << c.steering;
        // The belts counter-rotate: the left one forward when turning right.
        EXPECT_GT(v.tracks.left.SpeedMps() * c.steering, 0.1f);
        // Multiplying by the steering lets one pair of checks serve both directions: when steering
        // left, the belt speeds and the input all change sign and the products keep theirs.
        EXPECT_LT(v.tracks.right.SpeedMps() * c.steering, -0.1f);
    }
}

TEST(TrackedDriveTest, ClimbsA25DegreeSlopeOfDirt) {
    PhysicsWorld world;
    const float rise = std::tan(glm::radians(25.0f));
    AddDirt(world, [rise](float, float z) { return z * rise; });
    // The terrain's grid starts at z = -64; set the machine down on the slope, nose up.
    const float z0 = -40.0f;
    // A negative angle about +x lifts the +z end, so the machine starts parallel to the ground
    // instead of dropping onto one end.
    const Quaternion pitched = glm::angleAxis(glm::radians(-25.0f), Vector3(1, 0, 0));
    // The ground here is (-40 + 64) * 0.466 = 11.2 m high, and the extra 0.9 m starts the wheels
    // clear of it.
    Dozer d = MakeDozer(world, Vector3(0.0f, (z0 + 64.0f) * rise + 0.9f, z0), pitched);
    VehicleSimulation& v = *d.vehicle;
    // First gear held, as a driver would up a slope this steep.
    v.transmission.settings.type = TransmissionType::Manual;
    v.transmission.ShiftInto(1);
    // The brake keeps the machine from rolling back while it settles, so the climb is measured
    // from rest. The next run has to release it explicitly.
    Simulate(world, v, 1.0f, [](VehicleSimulation& s, float) { s.input.brakeInput = 1.0f; });
    const Vector3 start = d.body->Position();
    Simulate(world, v, 15.0f, [](VehicleSimulation& s, float) {
        s.input.throttleInput = 1.0f;
        s.input.brakeInput = 0.0f;
    });
    const Vector3 moved = d.body->Position() - start;
    EXPECT_GT(moved.z, 15.0f);
    EXPECT_NEAR(moved.y, moved.z * rise, 1.0f);  // up the slope, not sliding off it
    EXPECT_LT(std::fabs(moved.x), 2.0f);
    EXPECT_GT(v.ForwardVelocity(), 1.0f);
}

TEST(TrackedDriveTest, BeltWheelsShareOneSpeedAndTheBeltRunsAsFarAsTheMachine) {
    PhysicsWorld world;
    AddDirt(world, [](float, float) { return 0.0f; });
    Dozer d = MakeDozer(world, Vector3(0.0f, 0.7f, -40.0f));
    VehicleSimulation& v = *d.vehicle;
    Simulate(world, v, 1.5f);
    const float startZ = d.body->Position().z, startTravel = v.tracks.left.TravelM();
    Simulate(world, v, 6.0f, [](VehicleSimulation& s, float) { s.input.throttleInput = 0.6f; });
    const float travelled = d.body->Position().z - startZ;
    EXPECT_GT(travelled, 8.0f);
    // The belt may slip a little under power, so its travel has to match the ground covered only
    // within 10 %.
    EXPECT_NEAR(v.tracks.left.TravelM() - startTravel, travelled, 0.1f * travelled);
    EXPECT_NEAR(v.tracks.right.TravelM() - startTravel, travelled, 0.1f * travelled);
    // A belt gives its wheels one rim speed. Their spins come out equal here only because all the
    // radii are 0.4 m; wheels of mixed sizes would need the rim speeds compared instead.
    for (const auto* side : {&d.left, &d.right})
        for (const WheelSimulation* w : *side) EXPECT_FLOAT_EQ(w->angularVelocity, (*side)[0]->angularVelocity);
    EXPECT_NEAR(v.tracks.left.SpeedMps(), d.left[0]->angularVelocity * 0.4f, 1e-4f);
    EXPECT_LT(std::fabs(d.body->Position().x), 1.0f);  // both belts at one speed: it runs straight
}

TEST(TrackedDriveTest, ABrakeOnOneRoadWheelHoldsTheWholeBelt) {
    PhysicsWorld world;
    AddDirt(world, [](float, float) { return 0.0f; });
    Dozer d = MakeDozer(world, Vector3(0.0f, 0.7f, -40.0f));
    VehicleSimulation& v = *d.vehicle;
    // Only the rearmost wheel of each side keeps a handbrake. If the other wheels stop, the belt
    // must have carried the braking to them.
    for (WheelSimulation* w : v.Wheels()) w->settings.maxHandbrakeTorqueNm = 0.0f;
    d.left[4]->settings.maxHandbrakeTorqueNm = 20000.0f;
    d.right[4]->settings.maxHandbrakeTorqueNm = 20000.0f;
    Simulate(world, v, 1.0f);
    Simulate(world, v, 4.0f, [](VehicleSimulation& s, float) { s.input.throttleInput = 0.5f; });
    // Without real speed beforehand, the standstill checked below would prove nothing.
    ASSERT_GT(v.ForwardVelocity(), 1.0f);
    // This run sets the handbrake alone and does not take back the half throttle given above.
    Simulate(world, v, 6.0f, [](VehicleSimulation& s, float) { s.input.handbrakeInput = 1.0f; });
    EXPECT_LT(std::fabs(v.ForwardVelocity()), 0.1f);
    for (const WheelSimulation* w : d.left) EXPECT_LT(std::fabs(w->angularVelocity), 0.1f);
}

// As built, turning in place holds the body's yaw also when no belt touches the ground.
TEST(TrackedDriveTest, TurningInPlaceAlsoTurnsTheBodyInTheAir) {
    PhysicsWorld world;
    AddDirt(world, [](float, float) { return 0.0f; });
    // In one second of free fall the machine drops about 5 m, so from 60 m up it is still far
    // above the ground when checked.
    Dozer d = MakeDozer(world, Vector3(0.0f, 60.0f, 0.0f));
    VehicleSimulation& v = *d.vehicle;
    Simulate(world, v, 1.0f, [](VehicleSimulation& s, float) { s.input.steeringInput = 1.0f; });
    for (const WheelSimulation* w : v.Wheels()) ASSERT_FALSE(w->isGrounded);
    // The spin is taken about the body's own up axis, so any tilt picked up in the fall does not
    // blur the reading. The expected rate is the one seen on the ground at full steering.
    EXPECT_NEAR(glm::degrees(glm::dot(d.body->AngularVelocity(), d.body->Rotation() * Vector3(0, 1, 0))), 65.0f, 1.0f);
}

// Turning in place needs no belts: a wheeled truck held to the turn rate turns on the spot too.
TEST(TrackedDriveTest, TurningInPlaceHoldsAWheeledVehicleToTheTurnRate) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = test::MakeTruck(world);
    VehicleSimulation& v = *t.vehicle;
    v.tracks.settings.turnInPlace = true;
    // A rate other than the 65 degrees per second seen with the dozer shows that the setting is
    // what the vehicle follows.
    v.tracks.settings.turnRateDegPerS = 40.0f;
    Simulate(world, v, 1.0f);
    float turned = 0.0f, last = Heading(*t.body);
    Simulate(world, v, 2.0f, [&](VehicleSimulation& s, float) {
        s.input.steeringInput = -1.0f;
        const float h = Heading(*t.body);
        turned += Unwrapped(h - last);
        last = h;
    });
    // The heading is followed from the moment steering begins, so the time taken to reach the rate
    // counts too. The tolerance of 1.5 allows 3 degrees over the 2 s.
    EXPECT_NEAR(turned / 2.0f, -40.0f, 1.5f);
    // Let go, it stops turning: nothing holds it any more and the tyres take the spin out.
    Simulate(world, v, 2.0f, [](VehicleSimulation& s, float) { s.input.steeringInput = 0.0f; });
    EXPECT_LT(std::fabs(glm::degrees(t.body->AngularVelocity().y)), 1.0f);
}

TEST(TrackedDriveTest, TenSecondsOnFlatGroundAndOverBumpsStayFinite) {
    for (const bool bumps : {false, true}) {
        PhysicsWorld world;
        AddDirt(world, [bumps](float x, float z) {
            // The two waves together stay within 0.4 m of zero height.
            return bumps ? 0.25f * std::sin(x * 1.7f) * std::sin(z * 1.3f) + 0.15f * std::sin(z * 3.1f) : 0.0f;
        });
        Dozer d = MakeDozer(world, Vector3(0.0f, 1.2f, -20.0f));
        VehicleSimulation& v = *d.vehicle;
        bool finite = true;
        Simulate(world, v, 10.0f, [&](VehicleSimulation& s, float time) {
            // Full throttle to 6 s, coasting to 8 s, then full brake, with the steering swinging
            // from side to side about every 4.8 s throughout. Each phase is thus met while
            // turning.
            s.input.throttleInput = time < 6.0f ? 1.0f : 0.0f;
            s.input.brakeInput = time >= 8.0f ? 1.0f : 0.0f;
            s.input.steeringInput = std::sin(time * 1.3f);
            // Once false it stays false, so a bad value at any step fails the run even if later
            // ones are finite again.
            finite = finite && Finite(d.body->Position()) && Finite(d.body->Velocity()) &&
                     Finite(d.body->AngularVelocity()) && std::isfinite(v.tracks.left.TravelM());
            for (const WheelSimulation* w : v.Wheels()) finite = finite && std::isfinite(w->angularVelocity);
        });
        EXPECT_TRUE(finite) << bumps;
        // The y of the body's up axis is the cosine of its tilt; 0.8 allows about 37 degrees.
        EXPECT_GT((d.body->Rotation() * Vector3(0, 1, 0)).y, 0.8f) << bumps;  // on its belts
        for (const auto* side : {&d.left, &d.right}) {
            int grounded = 0;
            for (const WheelSimulation* w : *side) grounded += w->isGrounded ? 1 : 0;
            EXPECT_GE(grounded, 2) << bumps;  // each belt on the ground
        }
    }
}

TEST(TrackedDriveTest, BeltsOfFewerThanTwoWheelsOrBadIndicesAreLeftOut) {
    TrackedDrive drive;
    drive.settings.enabled = true;
    drive.settings.left.wheels = {0, 7, -1, 0};  // one real wheel, repeated, and two out of range
    drive.settings.right.wheels = {1, 2};
    // The first two lists are radii and moments of inertia, by wheel index, as the sum worked out
    // below uses them.
    drive.Prepare({0.4f, 0.4f, 0.5f}, {2.0f, 2.0f, 2.0f}, {-1.0f, 1.0f, 1.0f});
    // -1 stands for no belt. Once the repeat and the bad indices are dropped, the left list has
    // one wheel, too few for a belt, while the valid right list still works.
    EXPECT_EQ(drive.BeltOf(0), -1);
    EXPECT_EQ(drive.BeltOf(1), 1);
    EXPECT_EQ(drive.BeltOf(2), 1);
    EXPECT_TRUE(drive.Active());
    EXPECT_FLOAT_EQ(drive.GaugeM(), 0.0f);  // one belt: nothing to steer against
    std::vector<float> omega = {3.0f, 10.0f, 0.0f};
    drive.ShareSpin(omega);
    // A wheel on no belt keeps its own spin.
    EXPECT_FLOAT_EQ(omega[0], 3.0f);
    // Momentum at the rim kept: 2 * 10 / 0.4 = 50 N s over 2 / 0.16 + 2 / 0.25 = 20.5 kg.
    EXPECT_NEAR(omega[1] * 0.4f, 50.0f / 20.5f, 1e-4f);
    // Both wheels end at a rim speed of 2.44 m/s, which is 6.10 rad/s on the 0.4 m wheel and 4.88
    // rad/s on the 0.5 m one.
    EXPECT_NEAR(omega[2] * 0.5f, 50.0f / 20.5f, 1e-4f);
}

}  // namespace
}  // namespace eng
