// How the truck drives, measured as a real one is, each figure against the range a real truck of
// its build (2,000 kg, wheelbase 2.9 m, track 1.7 m, centre of gravity 0.77 m up) falls in.
#include "tests/platform/vehiclephysics/VehicleTestRig.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace eng {
namespace {

constexpr float kG = 9.81f;
constexpr float kWheelbase = 2.9f;

test::Truck MakeRealTruck(PhysicsWorld& world, test::TruckOptions o = {}) {
    o.powerKW = 150.0f;
    o.maxRpm = 6000.0f;
    test::Truck t = test::MakeTruck(world, o);
    t.vehicle->settings.directSteering = true;
    return t;
}

float YawRate(const test::Truck& t) { return t.body->AngularVelocity().y; }

// Throttle and brake that hold a speed.
void Cruise(VehicleSimulation& v, float target, float gain = 0.6f) {
    const float error = target - v.ForwardVelocity();
    v.input.throttleInput = Scalar::Clamp(0.15f + gain * error, 0.0f, 1.0f);
    v.input.brakeInput = 0.0f;
}

// Steering that holds a yaw rate, from a feed-forward angle.
struct SteerHold {
    float input = 0.0f;
    void Update(VehicleSimulation& v, float yawTarget, float yaw, float dt) {
        input = Scalar::Clamp(input + 0.8f * (yawTarget - yaw) * dt, -1.0f, 1.0f);
        v.input.steeringInput = input;
    }
};

float MeanFrontSteer(const test::Truck& t) { return 0.5f * (t.fl->steerAngle + t.fr->steerAngle); }

// Degrees of steering over the geometric angle per g of side acceleration, on a 20 m circle at
// 30 km/h (right turn).
// Drives round a circle on flat ground at a speed that may change with time, steering to hold
// the yaw rate of the circle; each step goes to look.
void DriveRound(float radius, float seconds, const std::function<float(float)>& speedAt,
                const std::function<void(const test::Truck&, float)>& look) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = MakeRealTruck(world);
    VehicleSimulation& v = *t.vehicle;
    test::Simulate(world, v, 1.0f);
    SteerHold steer;
    steer.input = glm::degrees(std::atan(kWheelbase / radius)) / 35.0f;
    test::Simulate(world, v, seconds, [&](VehicleSimulation& c, float time) {
        const float speed = speedAt(time);
        Cruise(c, speed);
        steer.Update(c, speed / radius, YawRate(t), world.FixedStepSeconds());
        look(t, time);
    });
}

float UndersteerGradient() {
    const float radius = 20.0f, speed = 30.0f / 3.6f;
    float steerSum = 0.0f, accelSum = 0.0f, radiusSum = 0.0f;
    int samples = 0;
    DriveRound(radius, 40.0f, [speed](float) { return speed; }, [&](const test::Truck& t, float time) {
        const VehicleSimulation& c = *t.vehicle;
        if (time < 30.0f) return;
        steerSum += MeanFrontSteer(t);
        accelSum += c.ForwardVelocity() * YawRate(t);
        radiusSum += c.ForwardVelocity() / std::max(1e-3f, YawRate(t));
        ++samples;
    });
    const float n = static_cast<float>(samples);
    EXPECT_NEAR(radiusSum / n, radius, 1.0f);
    const float geometric = glm::degrees(std::atan(kWheelbase / (radiusSum / n)));
    return (steerSum / n - geometric) / (accelSum / n / kG);
}

// Steady side acceleration, g, after a 5.2 degree step of the road wheels at 60 km/h.
float StepSteerAcceleration() {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::TruckOptions o;
    o.position = Vector3(0.0f, 0.6f, -230.0f);
    test::Truck t = MakeRealTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    test::Simulate(world, v, 1.0f);
    const float speed = 60.0f / 3.6f;
    test::Simulate(world, v, 12.0f, [&](VehicleSimulation& c, float) { Cruise(c, speed); });
    EXPECT_NEAR(v.ForwardVelocity(), speed, 0.5f);
    float sum = 0.0f;
    int samples = 0;
    test::Simulate(world, v, 5.0f, [&](VehicleSimulation& c, float time) {
        Cruise(c, speed);
        c.input.steeringInput = 5.2f / 35.0f;
        if (time < 3.0f) return;
        sum += c.ForwardVelocity() * YawRate(t);
        ++samples;
    });
    return sum / static_cast<float>(samples) / kG;
}

// The highest side acceleration, g, held for a second on a 30 m circle as the speed creeps up.
float SkidPadLimit() {
    float best = 0.0f, window = 0.0f;
    int inWindow = 0;
    DriveRound(30.0f, 60.0f, [](float time) { return 6.0f + 0.25f * time; }, [&](const test::Truck& t, float) {
        const VehicleSimulation& c = *t.vehicle;
        window += c.ForwardVelocity() * YawRate(t);
        if (++inWindow == 50) {
            best = std::max(best, window / 50.0f / kG);
            window = 0.0f;
            inWindow = 0;
        }
    });
    return best;
}

// Terrain of rocks on a slope rising along +z.
float RockSlope(float x, float z, float slopeDeg) {
    const float rocks = 0.06f * std::max(0.0f, std::sin(1.7f * x) * std::sin(2.3f * z)) +
                        0.04f * std::max(0.0f, std::sin(3.1f * x + 1.0f) * std::sin(2.9f * z + 0.5f));
    return z * std::tan(glm::radians(slopeDeg)) + rocks;
}

struct CrawlResult {
    float withinShare = 0.0f;  // share of wheel samples within 10 % of the ground speed
    int reversals = 0;         // wheel spin changing sign
};

// Low range, first gear, a speed held by the throttle up a rock-strewn 5 degree slope.
CrawlResult Crawl(float speed) {
    PhysicsWorld world;
    test::AddTerrain(world, test::Terrain(129, 0.5f, [](float x, float z) { return RockSlope(x, z, 5.0f); }));
    test::TruckOptions o;
    o.position = Vector3(0.0f, RockSlope(32.0f, 32.0f - 20.0f, 5.0f) + 0.8f, -20.0f);
    o.rotation = Quat::Euler(-5.0f, 0.0f, 0.0f);
    o.transmission = TransmissionType::Manual;
    test::Truck t = MakeRealTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    v.transferCase.lowRange = true;
    for (WheelSimulation* w : v.Wheels()) {
        w->settings.scanResolutionForward = 5;
        w->settings.scanResolutionSide = 3;
    }
    test::Simulate(world, v, 1.0f, [](VehicleSimulation& c, float) { c.input.brakeInput = 1.0f; });
    v.input.RequestShiftInto(1);
    test::Simulate(world, v, 8.0f, [&](VehicleSimulation& c, float) { Cruise(c, speed, 1.5f); });
    CrawlResult r;
    int within = 0, samples = 0;
    std::vector<float> lastSpin;
    for (WheelSimulation* w : v.Wheels()) lastSpin.push_back(w->angularVelocity);
    test::Simulate(world, v, 20.0f, [&](VehicleSimulation& c, float) {
        Cruise(c, speed, 1.5f);
        for (size_t i = 0; i < c.Wheels().size(); ++i) {
            const WheelSimulation& w = *c.Wheels()[i];
            // Ground speed under the tyre, along it: over a rock it differs from the body's.
            const float ground = w.isGrounded ? glm::dot(t.body->PointVelocity(w.hitPoint), w.hitForwardDir) : c.ForwardVelocity();
            const float wheel = w.angularVelocity * w.settings.radius;
            if (std::fabs(wheel - ground) <= 0.1f * std::max(std::fabs(ground), 0.05f)) ++within;
            ++samples;
            if (w.angularVelocity * lastSpin[i] < 0.0f) ++r.reversals;
            lastSpin[i] = w.angularVelocity;
        }
    });
    EXPECT_NEAR(v.ForwardVelocity(), speed, 0.3f * speed);
    r.withinShare = static_cast<float>(within) / static_cast<float>(samples);
    return r;
}

struct Slope15 {
    PhysicsWorld world;
    test::Truck t;
    explicit Slope15(bool facingUp, TransmissionType gearbox = TransmissionType::Automatic) {
        const float slope = std::tan(glm::radians(15.0f));
        test::AddTerrain(world, test::Terrain(33, 4.0f, [slope](float, float z) { return z * slope; }));
        test::TruckOptions o;
        o.rotation = Quat::Euler(facingUp ? -15.0f : 15.0f, facingUp ? 0.0f : 180.0f, 0.0f);
        o.position = Vector3(0.0f, 64.0f * slope + 1.0f, 0.0f);
        o.transmission = gearbox;
        t = MakeRealTruck(world, o);
    }
    float Along() const { return t.body->Position().z; }  // m up the slope
};

// Metres rolled back down a 15 degree slope when the foot brake (or the handbrake) gives way to
// 0.3 throttle, low range.
enum class HeldBy { FootBrake, Handbrake };
float HillStartRollBack(HeldBy by = HeldBy::FootBrake) {
    Slope15 s(true);
    VehicleSimulation& v = *s.t.vehicle;
    v.transferCase.lowRange = true;
    float& pedal = by == HeldBy::FootBrake ? v.input.brakeInput : v.input.handbrakeInput;
    test::Simulate(s.world, v, 4.0f, [&](VehicleSimulation&, float) { pedal = 1.0f; });
    const float held = s.Along();
    float lowest = held;
    test::Simulate(s.world, v, 6.0f, [&](VehicleSimulation& c, float) {
        pedal = 0.0f;
        c.input.throttleInput = 0.3f;
        lowest = std::min(lowest, s.Along());
    });
    EXPECT_GT(s.Along(), held + 1.0f);  // and it climbs
    return held - lowest;
}

struct BrakingRun {
    float distance = 0.0f;      // m from 60 km/h to rest
    int lockedSamples = 0;      // wheel samples at a standstill while the truck moved over 3 m/s
};

// Full foot brake from 60 km/h on flat ground, with the vehicle's anti-lock switch and its
// tyres' own as given.
BrakingRun BrakeFrom60(bool antiLock, bool tyresAllowIt = true) {
    PhysicsWorld world;
    test::AddFlatGround(world);
    test::Truck t = MakeRealTruck(world);
    VehicleSimulation& v = *t.vehicle;
    v.settings.antiLockBrakes = antiLock;
    for (WheelSimulation* w : v.Wheels()) w->settings.antiLockBrakes = tyresAllowIt;
    test::Simulate(world, v, 1.0f);
    const float target = 60.0f / 3.6f;
    for (int i = 0; i < 3000 && v.ForwardVelocity() < target; ++i)
        test::Simulate(world, v, world.FixedStepSeconds(), [&](VehicleSimulation& c, float) { Cruise(c, target + 1.0f, 2.0f); });
    BrakingRun r;
    const Vector3 start = t.body->Position();
    for (int i = 0; i < 1000 && v.Speed() > 0.05f; ++i)
        test::Simulate(world, v, world.FixedStepSeconds(), [&](VehicleSimulation& c, float) {
            c.input.throttleInput = 0.0f;
            c.input.brakeInput = 1.0f;
            if (c.Speed() > 3.0f)
                for (const WheelSimulation* w : c.Wheels()) r.lockedSamples += std::fabs(w->angularVelocity) < 0.5f ? 1 : 0;
        });
    r.distance = glm::length(t.body->Position() - start);
    return r;
}

// Metres moved in 30 s with the foot brake held at rest on a 15 degree slope, either way up.
float FootBrakeCreep() {
    float worst = 0.0f;
    for (bool up : {true, false}) {
        Slope15 s(up);
        VehicleSimulation& v = *s.t.vehicle;
        auto hold = [](VehicleSimulation& c, float) { c.input.brakeInput = 1.0f; };
        test::Simulate(s.world, v, 4.0f, hold);
        const Vector3 held = s.t.body->Position();
        test::Simulate(s.world, v, 30.0f, hold);
        worst = std::max(worst, glm::length(s.t.body->Position() - held));
        EXPECT_GE(v.transmission.Gear(), 0) << up;  // the pedal held on the slope did not pick reverse
    }
    return worst;
}

struct LaunchTrace {
    float worstUpshiftRise = 0.0f;  // rpm the engine gained in one step during an upshift
    float worstLaunchSlip = 0.0f;   // largest slip ratio of a wheel in the first 4 s
    int upshifts = 0;
    float time0To60 = 0.0f;         // s to 60 km/h
};

LaunchTrace FullThrottleFromRest(float dt = 0.02f) {
    PhysicsWorldSettings ws;
    ws.fixedStepSeconds = dt;
    PhysicsWorld world(ws);
    test::AddRunway(world);
    test::TruckOptions o;
    o.position = Vector3(0.0f, 0.6f, -1400.0f);
    test::Truck t = MakeRealTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    test::Simulate(world, v, 1.0f);
    LaunchTrace r;
    int lastGear = v.transmission.Gear();
    bool inUpshift = false;
    float lastRpm = v.engine.Rpm();
    test::Simulate(world, v, 30.0f, [&](VehicleSimulation& c, float time) {
        c.input.throttleInput = 1.0f;
        const int gear = c.transmission.Gear();
        const int target = c.transmission.TargetGear();
        // From the shift's start until the clutch has closed again in the new gear.
        if (target > gear && gear >= 1) {
            if (!inUpshift) ++r.upshifts;
            inUpshift = true;
        } else if (inUpshift && !c.transmission.IsShifting() && c.clutch.Engagement() >= 1.0f && gear != lastGear) {
            inUpshift = false;
        }
        if (inUpshift) r.worstUpshiftRise = std::max(r.worstUpshiftRise, c.engine.Rpm() - lastRpm);
        if (!inUpshift) lastGear = gear;
        lastRpm = c.engine.Rpm();
        if (time < 4.0f)
            for (WheelSimulation* w : c.Wheels()) r.worstLaunchSlip = std::max(r.worstLaunchSlip, std::fabs(w->forwardSlip));
        if (r.time0To60 == 0.0f && c.ForwardVelocity() >= 60.0f / 3.6f) r.time0To60 = time;
    });
    return r;
}

// A field of smooth bumps 12 cm high, about a metre across.
float BumpField(float x, float z) {
    return 0.12f * std::pow(std::max(0.0f, std::sin(2.4f * x) * std::sin(2.9f * z)), 2.0f);
}

struct BumpRun {
    float worstEnergyRise = 0.0f;  // largest rise of the total energy in one step, share of the kinetic energy
    float worstVisualDepth = 0.0f; // deepest a wheel's visual went into the ground, m
};

// Coasting in neutral over the bump field from 10 m/s.
BumpRun CoastOverBumps() {
    PhysicsWorld world;
    auto hf = test::Terrain(257, 0.25f, BumpField);
    test::AddTerrain(world, hf);
    const float half = 256.0f * 0.25f * 0.5f;
    test::TruckOptions o;
    o.position = Vector3(0.0f, 0.8f, -20.0f);
    o.transmission = TransmissionType::Manual;
    test::Truck t = MakeRealTruck(world, o);
    VehicleSimulation& v = *t.vehicle;
    for (WheelSimulation* w : v.Wheels()) {
        w->settings.scanResolutionForward = 5;
        w->settings.scanResolutionSide = 3;
    }
    test::Simulate(world, v, 1.5f);
    t.body->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    for (WheelSimulation* w : v.Wheels()) w->angularVelocity = 10.0f / w->settings.radius;
    auto energy = [&](float* kinetic) {
        const PhysicsBody& b = *t.body;
        float e = 0.5f * b.Mass() * glm::dot(b.Velocity(), b.Velocity());
        const Vector3 w = glm::inverse(b.Rotation()) * b.AngularVelocity();
        const Vector3 inertia = b.InertiaTensor();
        e += 0.5f * (inertia.x * w.x * w.x + inertia.y * w.y * w.y + inertia.z * w.z * w.z);
        for (WheelSimulation* wheel : v.Wheels()) e += 0.5f * wheel->Inertia() * wheel->angularVelocity * wheel->angularVelocity;
        *kinetic = e;
        e += b.Mass() * kG * b.WorldMassCentre().y;
        // Each spring's compression where the body is now, found as the wheels find it: the
        // ground that first meets a grid over the tyre's round lower half.
        const Vector3 up = b.Rotation() * Vector3(0, 1, 0), forward = b.Rotation() * Vector3(0, 0, 1);
        const Vector3 side = glm::cross(up, forward);
        RayCastOptions options;
        options.ignoreBody = &b;
        for (WheelSimulation* wheel : v.Wheels()) {
            const WheelSettings& ws = wheel->settings;
            const Vector3 mount = b.Position() + b.Rotation() * ws.mountPoint;
            float spring = ws.springMaxLength;
            for (int i = 0; i < 5; ++i) {
                for (int j = 0; j < 3; ++j) {
                    const float along = (static_cast<float>(i) / 4.0f - 0.5f) * 1.6f * ws.radius;
                    const float drop = ws.radius - std::sqrt(ws.radius * ws.radius - along * along);
                    // The round tread ahead and behind meets the ground higher up, by its drop.
                    const Vector3 from = mount + forward * along + side * ((static_cast<float>(j) / 2.0f - 0.5f) * ws.width);
                    PhysicsRayHit hit;
                    if (world.CastRay(from, -up, ws.springMaxLength + ws.radius - drop, hit, LayerMask::All(), options))
                        spring = std::min(spring, hit.distance + drop - ws.radius);
                }
            }
            const float x = ws.springMaxLength - std::max(0.0f, spring);
            e += 0.5f * ws.springMaxForce / ws.springMaxLength * x * x;
        }
        return e;
    };
    BumpRun r;
    float kinetic = 0.0f;
    float last = energy(&kinetic);
    test::Simulate(world, v, 3.0f, [&](VehicleSimulation& c, float) {
        float k = 0.0f;
        const float now = energy(&k);
        r.worstEnergyRise = std::max(r.worstEnergyRise, (now - last) / std::max(k, 1.0f));
        last = now;
        // The tyre's outline below its centre against the ground under each point of it.
        for (WheelSimulation* w : c.Wheels()) {
            const Vector3 axle = w->visualRotation * Vector3(1, 0, 0);
            const Vector3 up(0, 1, 0);
            const Vector3 fwd = Vec3::Normalize(glm::cross(axle, up));
            for (int a = -6; a <= 6; ++a) {
                const float angle = glm::radians(15.0f * static_cast<float>(a));
                for (float across : {-0.5f, 0.0f, 0.5f}) {
                    const Vector3 p = w->visualPosition + axle * (across * w->settings.width) +
                                      fwd * (std::sin(angle) * w->settings.radius) - up * (std::cos(angle) * w->settings.radius);
                    const float ground = hf->HeightAt(p.x + half, p.z + half);
                    r.worstVisualDepth = std::max(r.worstVisualDepth, ground - p.y);
                }
            }
        }
    });
    EXPECT_GT(t.body->Position().z, 0.0f);  // it crossed the field
    return r;
}

struct Measure {
    const char* what;
    float low, high;
    float value;
};

void Check(const Measure& m) {
    std::printf("%-58s %9.3f   [%g, %g]\n", m.what, m.value, m.low, m.high);
    EXPECT_GE(m.value, m.low) << m.what;
    EXPECT_LE(m.value, m.high) << m.what;
}

TEST(TruckBehaviourTest, CorneringLikeARealTruck) {
    for (const Measure& m : {
             Measure{"understeer gradient on a 20 m circle at 30 km/h, deg/g", 2.0f, 6.0f, UndersteerGradient()},
             Measure{"step steer 5.2 deg at 60 km/h, side acceleration g", 0.4f, 0.65f, StepSteerAcceleration()},
             Measure{"skid-pad limit, g", 0.7f, 0.9f, SkidPadLimit()},
         })
        Check(m);
}

TEST(TruckBehaviourTest, CrawlingWithoutStickSlip) {
    for (float speed : {0.5f, 0.2f}) {
        const CrawlResult r = Crawl(speed);
        std::printf("crawl at %.1f m/s: share within 10%% %.3f, reversals %d\n", speed, r.withinShare, r.reversals);
        Check({"crawl: share of wheel speeds within 10 % of ground speed", 0.95f, 1.0f, r.withinShare});
        EXPECT_EQ(r.reversals, 0) << speed;
    }
}

TEST(TruckBehaviourTest, HillsHoldAndStart) {
    Check({"hill start on 15 deg, low range, throttle 0.3: roll-back m", 0.0f, 0.15f, HillStartRollBack()});
    Check({"the same from the handbrake: roll-back m", 0.0f, 0.15f, HillStartRollBack(HeldBy::Handbrake)});
    Check({"foot brake held at rest on 15 deg for 30 s: moved m", 0.0f, 0.01f, FootBrakeCreep()});
}

TEST(TruckBehaviourTest, AntiLockBrakesStopOnTarmacWithTheWheelsTurning) {
    const BrakingRun on = BrakeFrom60(true);
    Check({"full braking from 60 km/h, anti-lock: m", 17.0f, 24.0f, on.distance});
    EXPECT_EQ(on.lockedSamples, 0);
    const BrakingRun off = BrakeFrom60(false);
    EXPECT_GT(off.lockedSamples, 0) << "without anti-lock the brakes lock the wheels";
    const BrakingRun digging = BrakeFrom60(true, false);
    EXPECT_GT(digging.lockedSamples, 0) << "tyres made to dig brake without anti-lock";
}

TEST(TruckBehaviourTest, ShiftsAndLaunch) {
    const LaunchTrace r = FullThrottleFromRest();
    EXPECT_GE(r.upshifts, 3);
    Check({"engine speed rise in a step during an upshift, rpm", 0.0f, 0.0f, r.worstUpshiftRise});
    Check({"largest wheel slip ratio in a dry launch", 0.0f, 0.2f, r.worstLaunchSlip});
    Check({"0-60 km/h, s", 4.0f, 9.0f, r.time0To60});
    // The same run on half the step gets there at the same time.
    const LaunchTrace fine = FullThrottleFromRest(0.01f);
    Check({"0-60 km/h on a 10 ms step over the 20 ms step's", 0.95f, 1.05f, fine.time0To60 / r.time0To60});
}

TEST(TruckBehaviourTest, BumpsTakeEnergyAndWheelsStayOnTheSurface) {
    const BumpRun r = CoastOverBumps();
    Check({"coasting: largest energy rise in a step, % of kinetic", -100.0f, 0.1f, 100.0f * r.worstEnergyRise});
    Check({"wheel visuals into the ground over bumps, m", -1.0f, 0.02f, r.worstVisualDepth});
}

}  // namespace
}  // namespace eng
