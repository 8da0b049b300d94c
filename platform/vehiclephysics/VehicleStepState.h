#pragma once
// What the stages of one vehicle step share: the body as the solver sees it, one solver row per
// wheel, the differentials' lock rows and the step's working memory. Used by the step's own files
// only.
#include "platform/physics/GroundProbe.h"
#include "platform/physics/StaticGround.h"
#include "platform/vehiclephysics/VehicleSimulation.h"

#include <cmath>
#include <vector>

namespace eng {

namespace vehiclestep {

inline float Finite01(float v) { return std::isfinite(v) ? Scalar::Clamp01(v) : 0.0f; }
inline float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
inline bool FiniteVec(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The body as the solver sees it: a copy of its velocities that impulses act on.
struct BodyState {
    Vector3 v{0.0f}, w{0.0f}, com{0.0f};
    float invMass = 0.0f;
    glm::mat3 invInertia{0.0f};
    Vector3 linearImpulse{0.0f}, angularImpulse{0.0f};

    Vector3 PointVelocity(const Vector3& p) const { return v + glm::cross(w, p - com); }
    float InverseMassAt(const Vector3& p, const Vector3& dir) const {
        const Vector3 rn = glm::cross(p - com, dir);
        return invMass + glm::dot(rn, invInertia * rn);
    }
    void Apply(const Vector3& impulse, const Vector3& p) {
        const Vector3 ang = glm::cross(p - com, impulse);
        v += impulse * invMass;
        w += invInertia * ang;
        linearImpulse += impulse;
        angularImpulse += ang;
    }
};

struct Row {
    bool grounded = false;
    Vector3 p{0.0f}, normal{0.0f, 1.0f, 0.0f}, fwd{0.0f}, side{0.0f};
    Vector3 support{0.0f, 1.0f, 0.0f};  // direction of the ground's push per unit along the suspension
    // The ground's mean rise along the step's travel (across the suspension), per m of that
    // travel, and the travel's direction; used when the wheel meets the ground both now and at
    // the step's end.
    Vector3 travelDir{0.0f};
    float travelRise = 0.0f;
    bool hasTravelRise = false;
    PhysicsBody* groundBody = nullptr;
    float inertia = 1, invInertia = 1, radius = 0.4f;
    // Suspension: the spring's and damper's impulse, solved at the step's end velocity.
    float springImpulse = 0;   // N s the spring gives at this step's compression
    float softness = 0;        // 1 / (dt (k dt + c)): how the impulse gives way to speed
    float kSupport = 0, accSupport = 0;
    float stopSpeed = 0, accStop = 0;  // the bump stop: rim in the ground
    // Tyre.
    float muLong = 0, muLat = 0;        // budget per unit of normal impulse
    float gammaLong = 0, gammaLat = 0;  // softness of the tyre's grip (its stiffness and speed)
    float latBias = 0, latStiffness = 0;  // the tread's sideways deflection as an impulse, N s; N/m
    float kLong = 0, kBody = 0, kLat = 0, accLong = 0, accLat = 0;
    float brakeLimit = 0, accBrake = 0;
    float rollingImpulse = 0;  // N s of rolling drag at most
    float invKBody = 0;
    // Fixed for the step, so each solver pass is dot products and adds: per direction, the lever
    // (r x d), the body's turn per unit impulse (I^-1 (r x d)) and the ground's speed along it.
    Vector3 leverSupport{0.0f}, turnSupport{0.0f}, leverFwd{0.0f}, turnFwd{0.0f}, leverSide{0.0f}, turnSide{0.0f};
    float groundSupport = 0, groundFwd = 0, groundSide = 0;
    float invSupport = 0, invLong = 0, invLat = 0;  // 1 / each row's effective mass plus its softness
    float invMuLong = 0, invMuLat = 0;
    float peakSlipRatio = 1, peakSlipTan = 1;  // where the tyre's force peaks
};

// A wheel's probes on its tyre, in the tyre's own terms: how far ahead of the centre and across
// the tread each lies, and how much higher the round tread meets the ground there. Kept while the
// settings it was made from hold.
struct ProbePattern {
    struct Probe {
        float along, across, drop;
    };
    std::vector<Probe> probes;
    float radius = -1.0f, width = -1.0f;
    int forward = 0, side = 0;
};

// Where a tyre's force peaks, and the figures it was worked out from.
struct PeakSlips {
    float ratio = 1.0f;     // slip ratio
    float tanAngle = 1.0f;  // tangent of the slip angle
    float presetRatio = NAN, presetAngleDeg = NAN, forward = NAN, sideways = NAN;
};

struct LockRow {
    std::vector<float> j;
    float k = 0, limit = 0, acc = 0;
    Differential* diff = nullptr;
};

}  // namespace vehiclestep

// Per-step working memory, kept so that a step allocates nothing once the vehicle has run.
struct VehicleSimulation::Scratch {
    std::vector<vehiclestep::Row> rows;
    std::vector<vehiclestep::LockRow> locks;
    std::vector<float> steerDeg, omega, roll, tcsBrake, weightsA, weightsB, springForce, predictedSpring;
    std::vector<float> rimRadius, ownInertia, mountX, invInertia;
    std::vector<PhysicsRayHit> hits;
    GroundProbe probe;
    std::vector<vehiclestep::ProbePattern> patterns;  // per wheel
    StaticGround keptShared;                           // the static ground under all the wheels
    std::vector<StaticGround> kept;                    // per wheel, when their ground masks differ
    std::vector<vehiclestep::PeakSlips> peakSlips;     // per wheel
    std::vector<Vector3> sweepLo, sweepHi;             // per wheel: the box its sweep covers
    GroundShapes moving;                               // bodies under the wheels
    std::vector<GroundProbe::GridRay> probeGrid;
    Vector3 probesLo{0.0f}, probesHi{0.0f};  // the bounds of the grid's offsets
    GroundProbe::Grid readyGrid;
};

// Everything one step works on, passed from stage to stage.
struct VehicleSimulation::Step {
    float dt = 0.0f;
    size_t n = 0;
    Vector3 bodyVelocity{0.0f}, up{0.0f, 1.0f, 0.0f}, bodyForward{0.0f, 0.0f, 1.0f}, origin{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float driveThrottle = 0.0f, driveBrake = 0.0f, handbrake = 0.0f;
    float ratio = 0.0f, engineTorque = 0.0f, engineInertia = 0.25f, engineOmega = 0.0f;
    float accClutch = 0.0f;
    size_t lockCount = 0;
    vehiclestep::BodyState bs;
};

}  // namespace eng
