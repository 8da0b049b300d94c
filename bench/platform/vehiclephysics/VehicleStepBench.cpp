// One physics step of a world holding N four-wheel vehicles driving in circles on a heightfield,
// at 1, 8 and 64 vehicles in one run: ours with one ground probe per wheel and with the game's
// 5 x 3 probe grid, against Bullet's own raycast vehicle with the same chassis, wheel layout and
// terrain; and tracked machines, two belts of five road wheels each, skid steering in circles.
#include "platform/vehiclephysics/VehicleSimulation.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace eng {
namespace {

// Times physics steps of three kinds of fleet that share one terrain and one chassis builder, so
// the differences lie in the vehicle model. Each fleet's constructor adds the ground, fits out its
// vehicles and runs 100 steps, so timing starts with them already moving. The simulated vehicles
// get throttle and steering once and then need just the world's step; Bullet's need Drive before
// each step. After the loop, speeds and ground clearances are averaged into counters, where a
// fleet that stalled or fell would show.
constexpr float kSpacing = 30.0f;  // m between vehicles on the grid: their circles never meet

void AddTerrain(PhysicsWorld& world) {
    auto hf = std::make_shared<HeightfieldData>();
    // 129 samples make 128 gaps of 8 m, so the field is 1024 m wide and the offset of -512 m is
    // half of that. Heights are pushed with x running fastest, and stay within 0.6 m of zero.
    hf->samplesX = hf->samplesZ = 129;
    hf->spacingX = hf->spacingZ = 8.0f;
    for (int z = 0; z < 129; ++z)
        for (int x = 0; x < 129; ++x)
            hf->heights.push_back(0.6f * std::sin(0.3f * static_cast<float>(x)) * std::cos(0.2f * static_cast<float>(z)));
    ColliderDesc d = ColliderDesc::Heightfield(hf);
    d.localPosition = Vector3(-512.0f, 0.0f, -512.0f);
    world.CreateCollider(d);
}

PhysicsBody* MakeChassis(PhysicsWorld& world, int index, int count) {
    // Smallest square grid that holds the count: 8 vehicles give a side of 3, so index 7 lands in
    // column 1, row 2, at x = 30 m, z = 60 m.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    RigidbodyDesc bd;
    bd.mass = 2000.0f;
    bd.position = Vector3(static_cast<float>(index % side) * kSpacing, 1.5f, static_cast<float>(index / side) * kSpacing);
    PhysicsBody* body = world.CreateRigidbody(bd);
    ColliderDesc box = ColliderDesc::Box(Vector3(1.9f, 0.9f, 4.4f));
    box.localPosition = Vector3(0.0f, 0.8f, 0.0f);
    world.CreateCollider(box, body);
    // Set below the box's centre at 0.8 m, which makes the chassis harder to tip in a steady turn.
    // BulletFleet subtracts this point from its wheel mounts.
    body->SetMassCentre(Vector3(0.0f, 0.45f, 0.0f));
    return body;
}

// The order is a contract: even indices are left and odd are right, the first two front and the
// last two rear. Sides, wheel groups, differentials and Bullet's front-wheel flag are all derived
// from the index.
const Vector3 kMounts[4] = {{-0.85f, 0.25f, 1.45f}, {0.85f, 0.25f, 1.45f}, {-0.85f, 0.25f, -1.45f}, {0.85f, 0.25f, -1.45f}};

// The world is declared first, so the vehicles, which were built on it and its bodies, are
// destroyed before it.
struct OurFleet {
    PhysicsWorld world;
    std::vector<std::unique_ptr<VehicleSimulation>> vehicles;

    OurFleet(int count, int scanForward, int scanSide) {
        AddTerrain(world);
        for (int i = 0; i < count; ++i) {
            PhysicsBody* body = MakeChassis(world, i, count);
            auto v = std::make_unique<VehicleSimulation>(world, *body);
            v->engine.settings.runningAtStart = true;
            v->engine.settings.maxPowerKW = 120.0f;
            v->engine.settings.maxRpm = 5000.0f;
            for (int w = 0; w < 4; ++w) {
                WheelSettings s;
                s.mountPoint = kMounts[w];
                s.side = w % 2 == 0 ? WheelSide::Left : WheelSide::Right;
                s.radius = 0.42f;
                s.springMaxForce = 22000.0f;
                s.scanResolutionForward = scanForward;
                s.scanResolutionSide = scanSide;
                v->AddWheel(s);
            }
            v->AddWheelGroup("front", v->Wheels()[0], v->Wheels()[1]).steerCoefficient = 1.0f;
            v->AddWheelGroup("rear", v->Wheels()[2], v->Wheels()[3]);
            v->AddDifferential({"front", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Wheel(0), DrivetrainLink::Wheel(1)});
            v->AddDifferential({"rear", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Wheel(2), DrivetrainLink::Wheel(3)});
            // Links name differentials by the order they were added: front is 0, rear is 1 and
            // this one is 2. It must follow the two it joins for those numbers to hold, and as the
            // root it splits the drive between both axles, so all four wheels are driven.
            v->AddDifferential({"center", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Diff(0), DrivetrainLink::Diff(1)});
            v->drivetrainRoot = DrivetrainLink::Diff(2);
            v->input.automaticInputFromProviders = false;
            v->input.throttleInput = 0.35f;
            v->input.steeringInput = 0.5f;
            vehicles.push_back(std::move(v));
        }
        for (int i = 0; i < 100; ++i) world.Step();  // settled and rolling
    }
};

// Bullet's default raycaster only accepts rigid bodies as ground; the terrain here is a static
// collision object, so its rays go through this one, which accepts any object.
struct GroundRayCaster : btVehicleRaycaster {
    explicit GroundRayCaster(btCollisionWorld& w) : world(w) {}
    // Returns the nearest object hit, or null on a miss, which Bullet's vehicle takes as a wheel
    // in the air.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        // Bullet multiplies this fraction by the ray's length, rest length plus radius, here 0.3 +
        // 0.42 = 0.72 m. A fraction of 0.9 means ground at 0.648 m, which less the radius leaves a
        // suspension length of 0.228 m.
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
    btCollisionWorld& world;
};

struct BulletFleet {
    PhysicsWorld world;
    std::unique_ptr<GroundRayCaster> raycaster;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    explicit BulletFleet(int count) {
        AddTerrain(world);
        raycaster = std::make_unique<GroundRayCaster>(world.BulletWorld());
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 36.7f;   // 22000 N over 0.3 m, per 2000 kg
        tuning.m_suspensionCompression = 2.0f;
        tuning.m_suspensionDamping = 1.75f;
        tuning.m_maxSuspensionTravelCm = 30.0f;
        tuning.m_frictionSlip = 1.0f;
        tuning.m_maxSuspensionForce = 22000.0f;
        for (int i = 0; i < count; ++i) {
            PhysicsBody* body = MakeChassis(world, i, count);
            // A chassis put to sleep would drop out of the simulation and make the step look
            // cheaper than it is.
            body->SetSleepingAllowed(false);
            btRigidBody* chassis = body->BulletBody();
            auto v = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
            v->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                // Bullet's connection points are relative to the centre of mass.
                const Vector3 m = kMounts[w] - body->MassCentre();
                // With the mass centre at 0.45 m the mount height becomes 0.25 - 0.45 = -0.2 m.
                // The last argument marks the first two wheels as front wheels.
                v->addWheel(btVector3(m.x, m.y, m.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.42f, tuning, w < 2);
            }
            world.BulletWorld().addAction(v.get());
            vehicles.push_back(std::move(v));
        }
        for (int i = 0; i < 100; ++i) Drive(), world.Step();
    }
    ~BulletFleet() {
        // Bullet's world keeps bare pointers to its actions. This body runs before the members are
        // destroyed, so the vehicles are unhooked while they and the world still exist.
        for (auto& v : vehicles) world.BulletWorld().removeAction(v.get());
    }
    void Drive() {
        for (auto& v : vehicles) {
            // Bullet's vehicle has no engine or drag: a cruise control holds about 10 m/s, as
            // our fleet does at its part throttle.
            const float speed = v->getCurrentSpeedKmHour() / 3.6f;
            // Each wheel gets 600 N per m/s of error, capped at 1500 N, so the cap applies beyond
            // 2.5 m/s of error. At rest 6000 N is cut to 1500; at 9 m/s it is 600 N, and at 11 m/s
            // it brakes with -600 N.
            const float force = std::clamp((10.0f - speed) * 600.0f, -1500.0f, 1500.0f);
            for (int w = 0; w < 4; ++w) v->applyEngineForce(force, w);
            v->setSteeringValue(0.3f, 0);
            v->setSteeringValue(0.3f, 1);
        }
    }
};

// Shows that the fleets were really driving on their wheels while they were timed.
void Report(benchmark::State& state, float speedSum, float heightSum, int count) {
    state.counters["mean_speed_mps"] = speedSum / static_cast<float>(count);
    state.counters["mean_clearance_m"] = heightSum / static_cast<float>(count);
}

// Height of a body's origin over the ground below it, m.
float Clearance(const PhysicsWorld& world, const PhysicsBody& body) {
    PhysicsRayHit hit;
    RayCastOptions o;
    o.ignoreBody = &body;
    // The ray starts 5 m above the origin and is 20 m long, so it finds ground down to 15 m below
    // the body. The body itself is ignored, or the ray would hit its own box first. A miss gives
    // -1, which pulls the reported mean down.
    return world.CastRay(body.Position() + Vector3(0, 5, 0), Vector3(0, -1, 0), 20.0f, hit, LayerMask::All(), o)
               ? body.Position().y - hit.point.y
               : -1.0f;
}

void ReportOurs(benchmark::State& state, const OurFleet& fleet) {
    float speed = 0.0f, height = 0.0f;
    for (const auto& v : fleet.vehicles) {
        speed += v->Speed();
        height += Clearance(fleet.world, v->Body());
    }
    Report(state, speed, height, static_cast<int>(fleet.vehicles.size()));
}

void BM_OurVehicles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    OurFleet fleet(count, 1, 1);
    for (auto _ : state) fleet.world.Step();
    ReportOurs(state, fleet);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel("items = vehicle steps");
}

void BM_OurVehiclesScan5x3(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Same fleet as BM_OurVehicles but for the probe grid, so the gap between the two is the cost
    // of 14 more probes per wheel.
    OurFleet fleet(count, 5, 3);
    for (auto _ : state) fleet.world.Step();
    ReportOurs(state, fleet);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel("15 ground probes per wheel, the game's set-up");
}

void BM_BulletRaycastVehicles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BulletFleet fleet(count);
    for (auto _ : state) {
        // Timed together with the step, because the force depends on the current speed and must be
        // renewed.
        fleet.Drive();
        fleet.world.Step();
    }
    float speed = 0.0f, height = 0.0f;
    for (const auto& v : fleet.vehicles) {
        // Bullet's speed is negative when rolling backwards; the absolute value keeps opposite
        // signs from cancelling in the mean.
        speed += std::fabs(v->getCurrentSpeedKmHour()) / 3.6f;
        height += Clearance(fleet.world, *static_cast<const PhysicsBody*>(v->getRigidBody()->getUserPointer()));
    }
    Report(state, speed, height, count);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel("items = vehicle steps");
}

// Two belts of five road wheels, driven through an open differential to the middle wheels.
struct TrackedFleet {
    PhysicsWorld world;
    std::vector<std::unique_ptr<VehicleSimulation>> vehicles;

    explicit TrackedFleet(int count) {
        AddTerrain(world);
        for (int i = 0; i < count; ++i) {
            PhysicsBody* body = MakeChassis(world, i, count);
            // Replaces the 2000 kg from MakeChassis before the simulation is built on the body.
            body->SetMass(5200.0f);
            auto v = std::make_unique<VehicleSimulation>(world, *body);
            v->engine.settings.runningAtStart = true;
            v->engine.settings.maxPowerKW = 150.0f;
            v->engine.settings.maxRpm = 2600.0f;
            for (int w = 0; w < 10; ++w) {
                WheelSettings s;
                // Integer division pairs the wheels: w / 2 runs from 0 to 4, giving z = 1.6, 0.8,
                // 0, -0.8 and -1.6 m. Even indices are left, which the belts' wheel lists below
                // depend on.
                s.mountPoint = Vector3(w % 2 == 0 ? -0.95f : 0.95f, 0.5f, 1.6f - 0.8f * static_cast<float>(w / 2));
                s.side = w % 2 == 0 ? WheelSide::Left : WheelSide::Right;
                s.radius = 0.63f;
                s.springMaxForce = 50000.0f;
                s.scanResolutionForward = 5;
                s.scanResolutionSide = 3;
                v->AddWheel(s);
            }
            v->tracks.settings.enabled = true;
            v->tracks.settings.left.wheels = {0, 2, 4, 6, 8};
            v->tracks.settings.right.wheels = {1, 3, 5, 7, 9};
            // Wheels 4 and 5 are the pair at z = 0. The other eight have no link to the engine
            // except through their belt.
            v->AddDifferential({"tracks", DifferentialType::Open, 0.4f, 0.5f, 0.0f, DrivetrainLink::Wheel(4), DrivetrainLink::Wheel(5)});
            v->drivetrainRoot = DrivetrainLink::Diff(0);
            v->input.automaticInputFromProviders = false;
            v->input.throttleInput = 0.5f;
            v->input.steeringInput = 0.4f;
            vehicles.push_back(std::move(v));
        }
        for (int i = 0; i < 100; ++i) world.Step();  // settled and rolling
    }
};

void BM_OurTrackedMachines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TrackedFleet fleet(count);
    for (auto _ : state) fleet.world.Step();
    float speed = 0.0f, height = 0.0f;
    for (const auto& v : fleet.vehicles) {
        speed += v->Speed();
        height += Clearance(fleet.world, v->Body());
    }
    Report(state, speed, height, count);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel("10 road wheels on two belts, 5 x 3 probes each");
}

BENCHMARK(BM_OurVehicles)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletRaycastVehicles)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurVehiclesScan5x3)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
// Stops at 8 machines, which already make 8 x 10 x 15 = 1200 ground probes a step.
BENCHMARK(BM_OurTrackedMachines)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng
