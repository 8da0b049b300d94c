/*
 * Builds a PhysicsWorld scene for tests that drive VehicleSimulation directly, without game
 * objects or components. A test adds ground with one of the terrain functions, calls MakeTruck for
 * a body with a wired-up simulation on it, and advances both with Simulate, whose callback can
 * write the input before each step. The world comes first, as the ground, the body and the
 * simulation are all made from it.
 */
#pragma once
// A windowless world with terrain and a four-wheel-drive truck, for the vehicle tests.
#include "platform/vehiclephysics/VehicleSimulation.h"

#include <cmath>
#include <functional>
#include <memory>

namespace eng::test {

// height is given distances from the grid's corner, not world coordinates: once AddTerrain has
// centred a grid of 65 samples 8 m apart, height(256, 256) lies at the world origin. A samplesZ of
// 0 or less makes the grid square.
inline std::shared_ptr<HeightfieldData> Terrain(int samples, float spacing, std::function<float(float, float)> height,
                                                int samplesZ = 0) {
    auto hf = std::make_shared<HeightfieldData>();
    hf->samplesX = samples;
    hf->samplesZ = samplesZ > 0 ? samplesZ : samples;
    hf->spacingX = hf->spacingZ = spacing;
    // x runs fastest, so sample (x, z) is stored at z * samplesX + x; swapping the loops would mix
    // up the rows and columns.
    for (int z = 0; z < hf->samplesZ; ++z)
        for (int x = 0; x < samples; ++x)
            hf->heights.push_back(height(static_cast<float>(x) * spacing, static_cast<float>(z) * spacing));
    return hf;
}

// Terrain centred on the origin; its sample grid starts at (-half, -half).
inline PhysicsCollider* AddTerrain(PhysicsWorld& world, std::shared_ptr<HeightfieldData> hf, const std::string& tag = "Ground") {
    const float halfX = static_cast<float>(hf->samplesX - 1) * hf->spacingX * 0.5f;
    const float halfZ = static_cast<float>(hf->samplesZ - 1) * hf->spacingZ * 0.5f;
    // hf is moved from here, so both halves have to be worked out above.
    ColliderDesc d = ColliderDesc::Heightfield(std::move(hf));
    d.localPosition = Vector3(-halfX, 0.0f, -halfZ);
    d.tag = tag;
    return world.CreateCollider(d);
}

inline PhysicsCollider* AddFlatGround(PhysicsWorld& world) {
    return AddTerrain(world, Terrain(65, 8.0f, [](float, float) { return 0.0f; }));
}

// 64 m wide, 3 km long along z, centred on the origin.
inline PhysicsCollider* AddRunway(PhysicsWorld& world) {
    return AddTerrain(world, Terrain(9, 8.0f, [](float, float) { return 0.0f; }, 376));
}

struct TruckOptions {
    Vector3 position{0.0f, 0.6f, 0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float powerKW = 120.0f;
    float maxRpm = 5000.0f;
    TransmissionType transmission = TransmissionType::Automatic;
    bool engineRunning = true;
};

// Owns just the simulation. The body is created by the world, and the wheel pointers are addresses
// of what AddWheel returned, so they must not be used after vehicle is gone. Moving a Truck does
// not disturb them, as the simulation sits on the heap.
struct Truck {
    PhysicsBody* body = nullptr;
    std::unique_ptr<VehicleSimulation> vehicle;
    WheelSimulation* fl = nullptr;
    WheelSimulation* fr = nullptr;
    WheelSimulation* rl = nullptr;
    WheelSimulation* rr = nullptr;
};

// A body of that mass with one box collider on the vehicle layer, raised to boxCentreY and with its
// mass centre at massCentreY above the body's origin.
inline PhysicsBody* MakeChassis(PhysicsWorld& world, float massKg, const Vector3& position, const Quaternion& rotation,
                                const Vector3& boxSize, float boxCentreY, float massCentreY) {
    RigidbodyDesc bd;
    bd.mass = massKg;
    bd.position = position;
    bd.rotation = rotation;
    PhysicsBody* body = world.CreateRigidbody(bd);
    ColliderDesc chassis = ColliderDesc::Box(boxSize);
    chassis.localPosition = Vector3(0.0f, boxCentreY, 0.0f);
    chassis.layer = 8;
    world.CreateCollider(chassis, body);
    body->SetMassCentre(Vector3(0.0f, massCentreY, 0.0f));
    return body;
}

inline Truck MakeTruck(PhysicsWorld& world, const TruckOptions& o = {}) {
    Truck t;
    t.body = MakeChassis(world, 2000.0f, o.position, o.rotation, Vector3(1.9f, 0.9f, 4.4f), 0.65f, 0.35f);
    t.vehicle = std::make_unique<VehicleSimulation>(world, *t.body);
    VehicleSimulation& v = *t.vehicle;
    v.settings.aeroDragNsPerM2 = 1.6f;
    v.engine.settings.maxPowerKW = o.powerKW;
    v.engine.settings.maxRpm = o.maxRpm;
    // A fixed 600 below maxRpm, while the shift points are fractions of it: 5000 gives a limit of
    // 4400 over an upshift at 3500. With a maxRpm of 2000 or less the upshift would no longer lie
    // under the limiter.
    v.engine.settings.revLimiterRpm = o.maxRpm - 600.0f;
    v.engine.settings.runningAtStart = o.engineRunning;
    v.transmission.settings.type = o.transmission;
    v.transmission.settings.upShiftRpm = o.maxRpm * 0.7f;
    v.transmission.settings.downShiftRpm = o.maxRpm * 0.3f;
    v.transmission.settings.gearing.forwardRatios = {3.8f, 2.3f, 1.5f, 1.05f, 0.8f};
    v.transmission.settings.gearing.reverseRatios = {-3.6f};
    v.transmission.settings.finalRatio = 4.1f;
    auto wheel = [&](float x, float z, WheelSide side, bool rear) {
        WheelSettings w;
        w.mountPoint = Vector3(x, 0.25f, z);
        w.side = side;
        w.radius = 0.42f;
        w.width = 0.3f;
        w.springMaxLength = 0.3f;
        w.springMaxForce = 22000.0f;
        w.damperBumpForce = 4000.0f;
        w.damperReboundForce = 3500.0f;
        w.maxBrakeTorqueNm = 3500.0f;
        w.maxHandbrakeTorqueNm = rear ? 5000.0f : 0.0f;
        return &v.AddWheel(w);
    };
    // The order of these calls sets the wheel indices 0 to 3 that the DrivetrainLink::Wheel links
    // use.
    t.fl = wheel(-0.85f, 1.45f, WheelSide::Left, false);
    t.fr = wheel(0.85f, 1.45f, WheelSide::Right, false);
    t.rl = wheel(-0.85f, -1.45f, WheelSide::Left, true);
    t.rr = wheel(0.85f, -1.45f, WheelSide::Right, true);
    v.AddWheelGroup("front", t.fl, t.fr).steerCoefficient = 1.0f;
    v.AddWheelGroup("rear", t.rl, t.rr).isSolidAxle = true;
    DifferentialSettings front{"front", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Wheel(0),
                               DrivetrainLink::Wheel(1)};
    DifferentialSettings rear{"rear", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Wheel(2),
                              DrivetrainLink::Wheel(3)};
    DifferentialSettings center{"center", DifferentialType::Open, 0.4f, 0.5f, 50.0f, DrivetrainLink::Diff(0),
                                DrivetrainLink::Diff(1)};
    // Order counts here too: front and rear go in first to become Diff(0) and Diff(1), which
    // center drives, and center goes third to match the root below.
    v.AddDifferential(front);
    v.AddDifferential(rear);
    v.AddDifferential(center);
    v.drivetrainRoot = DrivetrainLink::Diff(2);
    return t;
}

// Runs whole frames of one physics step each, polling input as the frame loop would.
inline void Simulate(PhysicsWorld& world, VehicleSimulation& v, float seconds,
                const std::function<void(VehicleSimulation&, float)>& drive = nullptr) {
    // Rounded, not cut, because the division may fall just short of a whole number. With a step of
    // 0.02 s, 0.5 s gives 25 steps; less than half a step gives none.
    const int steps = static_cast<int>(std::lround(seconds / world.FixedStepSeconds()));
    for (int i = 0; i < steps; ++i) {
        // Called ahead of the poll and the step, with the time at which the step starts, so the
        // first call gets 0.
        if (drive) drive(v, static_cast<float>(i) * world.FixedStepSeconds());
        v.PollInput();
        world.Step();
    }
}

}  // namespace eng::test
