#include "platform/vehiclephysics/VehicleSimulation.h"

#include "platform/physics/GroundProbe.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kRadToRpm = 9.5492966f;

float Finite01(float v) { return std::isfinite(v) ? Scalar::Clamp01(v) : 0.0f; }
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
bool FiniteVec(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::mat3 ToMat(const btMatrix3x3& m) {
    // Bullet stores rows; glm takes columns.
    return glm::mat3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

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

// Where the tyre's force peaks, as the preset and the wheel's slip coefficients set it.
struct PeakSlips {
    float ratio;     // slip ratio
    float tanAngle;  // tangent of the slip angle
};

PeakSlips PeakSlipsOf(const FrictionPreset& preset, const WheelSettings& s) {
    const float forward = std::max(0.05f, FiniteOr(s.forwardFriction.slipCoefficient, 1.0f));
    const float sideways = std::max(0.05f, FiniteOr(s.sidewaysFriction.slipCoefficient, 1.0f));
    return {std::max(1e-3f, FiniteOr(preset.peakSlipRatio, 0.12f) * forward),
            std::tan(glm::radians(Scalar::Clamp(FiniteOr(preset.peakSlipAngleDeg, 7.0f) * sideways, 0.1f, 60.0f)))};
}

struct LockRow {
    std::vector<float> j;
    float k = 0, limit = 0, acc = 0;
    Differential* diff = nullptr;
};

}  // namespace

// Per-step working memory, kept so that a step allocates nothing once the vehicle has run.
struct VehicleSimulation::Scratch {
    std::vector<Row> rows;
    std::vector<LockRow> locks;
    std::vector<float> steerDeg, omega, roll, tcsBrake, weightsA, weightsB, springForce, predictedSpring;
    std::vector<float> rimRadius, ownInertia, mountX, invInertia;
    std::vector<PhysicsRayHit> hits;
    GroundProbe probe;
    std::vector<GroundProbe::GridRay> probeGrid;
    GroundProbe::Grid readyGrid;
};

VehicleSimulation::VehicleSimulation(PhysicsWorld& w, PhysicsBody& b, const VehicleSettings& s)
    : world(w), body(b), settings(s), trailerHitch(*this), trailer(*this), scratch(std::make_unique<Scratch>()) {
    body.SetSleepingAllowed(false);
    stepHandle = world.AddStepCallback(StepPhase::BeforeSimulation, [this](float dt) { FixedStep(dt); });
}

VehicleSimulation::~VehicleSimulation() { world.RemoveStepCallback(stepHandle); }

WheelSimulation& VehicleSimulation::AddWheel(const WheelSettings& s) {
    wheels.push_back(std::make_unique<WheelSimulation>());
    WheelSimulation& wheel = *wheels.back();
    wheel.settings = s;
    wheel.springLength = std::max(0.0f, FiniteOr(s.springMaxLength, 0.3f));
    wheelList.push_back(&wheel);
    memory.push_back({});
    BuildDriveWeights();
    return wheel;
}

void VehicleSimulation::AttachWheel(WheelSimulation& wheel) {
    if (IndexOf(&wheel) >= 0) return;
    wheel.springLength = std::max(0.0f, FiniteOr(wheel.settings.springMaxLength, 0.3f));
    wheelList.push_back(&wheel);
    memory.push_back({});
    BuildDriveWeights();
}

int VehicleSimulation::IndexOf(const WheelSimulation* wheel) const {
    for (size_t i = 0; i < wheelList.size(); ++i)
        if (wheelList[i] == wheel) return static_cast<int>(i);
    return -1;
}

void VehicleSimulation::RemoveWheel(WheelSimulation* wheel) {
    const int index = IndexOf(wheel);
    if (index < 0) return;
    for (WheelGroup& g : groups) {
        if (g.left == wheel) g.left = nullptr;
        if (g.right == wheel) g.right = nullptr;
    }
    auto fix = [index](DrivetrainLink& link) {
        if (link.kind != DrivetrainLink::Kind::Wheel) return;
        if (link.index == index) link = DrivetrainLink{};
        else if (link.index > index) --link.index;
    };
    fix(drivetrainRoot);
    for (Differential& d : differentials) {
        fix(d.settings.outputA);
        fix(d.settings.outputB);
    }
    wheelList.erase(wheelList.begin() + index);
    memory.erase(memory.begin() + index);
    const auto owned = std::find_if(wheels.begin(), wheels.end(), [wheel](const auto& p) { return p.get() == wheel; });
    if (owned != wheels.end()) wheels.erase(owned);
    BuildDriveWeights();
}

std::vector<WheelSimulation*> VehicleSimulation::PowertrainWheels() const {
    std::vector<WheelSimulation*> out;
    for (size_t i = 0; i < wheelList.size(); ++i)
        if (i < driveWeights.size() && driveWeights[i] > 0.0f) out.push_back(wheelList[i]);
    return out;
}

WheelGroup& VehicleSimulation::AddWheelGroup(const std::string& name, WheelSimulation* left, WheelSimulation* right) {
    groups.push_back({name, left, right, false, 0.0f, 0.0f});
    return groups.back();
}

WheelGroup* VehicleSimulation::FindWheelGroup(const std::string& name) {
    for (WheelGroup& g : groups)
        if (g.name == name) return &g;
    return nullptr;
}

Differential& VehicleSimulation::AddDifferential(const DifferentialSettings& s) {
    differentials.emplace_back(s);
    BuildDriveWeights();
    return differentials.back();
}

Differential* VehicleSimulation::FindDifferential(const std::string& name) {
    for (Differential& d : differentials)
        if (d.settings.name == name) return &d;
    return nullptr;
}

void VehicleSimulation::AddLinkWeights(const DrivetrainLink& link, float weight, std::vector<float>& out,
                                       int depth) const {
    if (depth > 16) return;  // a loop in the links drives nothing further
    if (link.kind == DrivetrainLink::Kind::Wheel) {
        if (link.index >= 0 && static_cast<size_t>(link.index) < out.size()) out[static_cast<size_t>(link.index)] += weight;
    } else if (link.kind == DrivetrainLink::Kind::Differential) {
        if (link.index < 0 || static_cast<size_t>(link.index) >= differentials.size()) return;
        const Differential& d = differentials[static_cast<size_t>(link.index)];
        const float split = d.Split();
        AddLinkWeights(d.settings.outputA, weight * (1.0f - split), out, depth + 1);
        AddLinkWeights(d.settings.outputB, weight * split, out, depth + 1);
    }
}

void VehicleSimulation::BuildDriveWeights() {
    driveWeights.assign(wheelList.size(), 0.0f);  // keeps its storage from step to step
    AddLinkWeights(drivetrainRoot, 1.0f, driveWeights, 0);
}

float VehicleSimulation::TotalRatio() const {
    return transmission.GearRatio() * FiniteOr(transmission.settings.finalRatio, 1.0f) * transferCase.Ratio();
}

Vector3 VehicleSimulation::Dimensions() const {
    if (dimensionsSet) return dimensions;
    btVector3 lo, hi;
    body.BulletBody()->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    Vector3 mn = Vector3(lo.x(), lo.y(), lo.z()) + body.MassCentre();
    Vector3 mx = Vector3(hi.x(), hi.y(), hi.z()) + body.MassCentre();
    if (body.Colliders().empty()) mn = mx = Vector3(0.0f);
    for (const WheelSimulation* w : wheelList) {
        const Vector3 m = w->settings.mountPoint;
        const float r = w->settings.radius, hw = w->settings.width * 0.5f;
        mn = glm::min(mn, m - Vector3(hw, r + w->settings.springMaxLength, r));
        mx = glm::max(mx, m + Vector3(hw, r, r));
    }
    return mx - mn;
}

void VehicleSimulation::PollInput() {
    if (!input.automaticInputFromProviders) return;
    const auto& providers = VehicleInputProvider::Providers();
    if (providers.empty()) return;
    float throttle = 0, brakes = 0, steering = 0, handbrake = 0, clutchPedal = 0;
    bool up = false, down = false, trailerReq = false, flip = false, startStop = false;
    std::optional<int> into;
    for (VehicleInputProvider* p : providers) {
        if (!p->IsPolled()) continue;
        // Slot order, as providers expect to be asked.
        throttle = std::max(throttle, Finite01(p->Throttle()));
        brakes = std::max(brakes, Finite01(p->Brakes()));
        const float s = FiniteOr(p->Steering(), 0.0f);
        if (std::fabs(s) > std::fabs(steering)) steering = s;
        handbrake = std::max(handbrake, Finite01(p->Handbrake()));
        down = p->ShiftDown() || down;
        up = p->ShiftUp() || up;
        trailerReq = p->TrailerAttachDetach() || trailerReq;
        flip = p->FlipOver() || flip;
        clutchPedal = std::max(clutchPedal, Finite01(p->Clutch()));
        startStop = p->EngineStartStop() || startStop;
        if (auto g = p->ShiftInto()) into = g;
    }
    input.throttleInput = throttle;
    input.brakeInput = brakes;
    input.steeringInput = Scalar::Clamp(steering, -1.0f, 1.0f);
    input.handbrakeInput = handbrake;
    input.clutchInput = clutchPedal;
    if (up) input.shiftUpRequests = std::min(input.shiftUpRequests + 1, 8);
    if (down) input.shiftDownRequests = std::min(input.shiftDownRequests + 1, 8);
    if (trailerReq) input.trailerAttachDetachRequest = true;
    if (flip) input.flipOverRequest = true;
    if (startStop) input.engineStartStopRequest = true;
    if (into) input.shiftIntoRequest = into;
}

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
    BodyState bs;
};

void VehicleSimulation::FixedStep(float dt) {
    if (!world.Contains(&body) || !(dt > 0.0f)) return;
    BuildDriveWeights();
    Step step;
    step.dt = dt;
    step.n = wheelList.size();
    ReadMotion(step);
    ActOnRequests(dt);
    if (body.IsKinematic()) return;
    UpdatePowertrain(step);
    PrepareBody(step);
    LinkTrackBelts(step);
    ScanGroundAndSuspension(step);
    Solve(step);
    WriteBack(step);
    PoseVisuals(step);
}

void VehicleSimulation::ReadMotion(Step& step) {
    step.bodyVelocity = body.Velocity();
    step.rotation = body.Rotation();
    const Quaternion inverseRotation = glm::inverse(step.rotation);
    localVelocity = inverseRotation * step.bodyVelocity;
    speed = glm::length(step.bodyVelocity);
    localAcceleration =
        hasLastVelocity ? inverseRotation * ((step.bodyVelocity - lastVelocity) / step.dt) : Vector3(0.0f);
    lastVelocity = step.bodyVelocity;
    hasLastVelocity = true;
    step.up = step.rotation * Vector3(0, 1, 0);
    step.bodyForward = step.rotation * Vector3(0, 0, 1);
    step.origin = body.Position();
}

void VehicleSimulation::ActOnRequests(float dt) {
    VehicleInputStates& in = input;
    if (in.engineStartRequest) {
        if (!fuel.IsEmpty()) engine.Start();
        in.engineStartRequest = false;
    }
    if (in.engineStartStopRequest) {
        if (engine.IsRunning() || engine.IsStarting()) engine.Stop();
        else if (!fuel.IsEmpty()) engine.Start();
        in.engineStartStopRequest = false;
    }
    for (; in.shiftUpRequests > 0; --in.shiftUpRequests) transmission.ShiftInto(transmission.TargetGear() + 1);
    for (; in.shiftDownRequests > 0; --in.shiftDownRequests) transmission.ShiftInto(transmission.TargetGear() - 1);
    if (in.shiftIntoRequest) {
        transmission.ShiftInto(*in.shiftIntoRequest);
        in.shiftIntoRequest.reset();
    }
    const bool flipRequest = in.flipOverRequest;
    in.flipOverRequest = false;
    if (flipOver.enabled) flipOver.Update(*this, dt, flipRequest);
    const bool trailerRequest = in.trailerAttachDetachRequest;
    in.trailerAttachDetachRequest = false;
    if (trailerHitch.enabled) trailerHitch.Update(trailerRequest);
    if (trailer.Enabled()) trailer.Update();
}

void VehicleSimulation::UpdatePowertrain(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    VehicleInputStates& in = input;
    const float steerTarget = Scalar::Clamp(FiniteOr(in.steeringInput, 0.0f), -1.0f, 1.0f);
    if (settings.directSteering) steerInput = steerTarget;
    else steerInput = Scalar::MoveTowards(steerInput, steerTarget, std::max(0.0f, settings.steerSpeedDegPerS) / 35.0f * dt);

    const float throttle = Finite01(in.throttleInput), brake = Finite01(in.brakeInput);
    float shaftSpeed = 0.0f;  // rad/s of the gearbox output side, wheel-weighted
    for (size_t i = 0; i < n; ++i) shaftSpeed += driveWeights[i] * wheelList[i]->angularVelocity;
    const float ratioBefore = TotalRatio();
    const float gearboxRpm = std::fabs(shaftSpeed * ratioBefore) * kRadToRpm;
    // How steeply the ground rises or falls along the vehicle, from gravity along its length.
    const Vector3 gravity = world.Gravity();
    const float g = glm::length(gravity);
    const float slopeDeg =
        g > 1e-3f ? glm::degrees(std::asin(Scalar::Clamp(std::fabs(glm::dot(gravity / g, step.bodyForward)), 0.0f, 1.0f)))
                  : 0.0f;
    const int gearBefore = transmission.Gear();
    transmission.Update(dt, gearboxRpm, localVelocity.z, throttle, brake, engine.settings.maxRpm, slopeDeg);
    if (transmission.IsShifting() && transmission.TargetGear() > gearBefore && gearBefore >= 1) easingAfterUpshift = true;
    const TransmissionType type = transmission.settings.type;
    const bool automatic = type == TransmissionType::Automatic || type == TransmissionType::AutomaticSequential ||
                           type == TransmissionType::ContinuouslyVariable;
    const bool swap = in.swapThrottleAndBrakeInReverse && automatic && transmission.Gear() < 0;
    step.driveThrottle = swap ? brake : throttle;
    step.driveBrake = swap ? throttle : brake;
    step.handbrake = Finite01(in.handbrakeInput);
    in.verticalInput = throttle - brake;

    // Hill hold: the foot brake let go at rest on a slope keeps holding until the drive takes the
    // load (or for hillHoldS at most), so that a start uphill does not roll back first.
    const bool atRest = std::fabs(localVelocity.z) < 0.1f;
    if (step.driveBrake > 0.05f) {
        hillHoldArmed = atRest && slopeDeg > 3.0f;
        hillHoldTimer = 0.0f;
    } else if (hillHoldArmed) {
        hillHoldArmed = false;
        hillHoldTimer = std::max(0.0f, FiniteOr(settings.hillHoldS, 0.0f));
    }
    if (hillHoldTimer > 0.0f) {
        hillHoldTimer -= dt;
        const float weight = body.Mass() * g * std::sin(glm::radians(slopeDeg));
        float radius = 0.0f;
        for (size_t i = 0; i < n; ++i) radius += driveWeights[i] * wheelList[i]->settings.radius;
        const float driveForce = radius > 0.0f ? std::fabs(lastClutchTorqueNm * ratioBefore) / radius : 0.0f;
        if (driveForce >= weight || !atRest || step.driveThrottle <= 0.05f) hillHoldTimer = 0.0f;
        else step.driveBrake = std::max(step.driveBrake, 1.0f);
    }
    in.brakesEngaged = step.driveBrake > 0.01f || step.handbrake > 0.01f;

    if (fuel.enabled && fuel.IsEmpty() && engine.IsRunning()) engine.Stop();
    scratch->tcsBrake.assign(n, 0.0f);
    if (tractionControl.enabled) step.driveThrottle *= tractionControl.Apply(*this, scratch->tcsBrake);

    engine.Update(dt);
    step.ratio = TotalRatio();
    const bool gearEngaged = step.ratio != 0.0f && drivetrainRoot.kind != DrivetrainLink::Kind::None;
    clutch.Update(engine.Rpm(), std::fabs(shaftSpeed * step.ratio) * kRadToRpm, in.clutchInput, gearEngaged, dt);
    // Automatics lift the throttle while they shift, and after an up-shift give it back as the
    // clutch closes, so the engine is pulled down to the new gear's speed instead of flaring.
    if (automatic && clutch.settings.automatic) {
        if (transmission.IsShifting()) step.driveThrottle = 0.0f;
        else if (easingAfterUpshift) step.driveThrottle *= clutch.Engagement();
        if (!transmission.IsShifting() && clutch.Engagement() >= 1.0f) easingAfterUpshift = false;
    }
    const float efficiency = Scalar::Clamp(FiniteOr(transmission.settings.efficiency, 1.0f), 0.1f, 1.0f);
    step.engineTorque = engine.TorqueFor(step.driveThrottle);
    if (step.engineTorque > 0.0f) step.engineTorque *= efficiency;
    step.engineInertia = std::max(0.01f, FiniteOr(engine.settings.inertiaKgM2, 0.25f));
    step.engineOmega = engine.AngularVelocity() + step.engineTorque * dt / step.engineInertia;
}

void VehicleSimulation::PrepareBody(Step& step) {
    BodyState& bs = step.bs;
    btRigidBody* bt = body.BulletBody();
    bs.v = step.bodyVelocity;
    bs.w = body.AngularVelocity();
    bs.com = body.WorldMassCentre();
    bs.invMass = bt->getInvMass();
    bs.invInertia = ToMat(bt->getInvInertiaTensorWorld());
    // The solver works on the velocity the step will end with.
    if (body.GravityOn()) bs.v += world.Gravity() * step.dt;
    const Vector3 drag = -std::max(0.0f, FiniteOr(settings.aeroDragNsPerM2, 0.0f)) * speed * step.bodyVelocity;
    bs.v += drag * bs.invMass * step.dt;
    bs.linearImpulse += drag * step.dt;
}

void VehicleSimulation::LinkTrackBelts(Step& step) {
    Scratch& sc = *scratch;
    sc.rimRadius.resize(step.n);
    sc.ownInertia.resize(step.n);
    sc.mountX.resize(step.n);
    for (size_t i = 0; i < step.n; ++i) {
        const WheelSimulation& w = *wheelList[i];
        sc.rimRadius[i] = std::isfinite(w.settings.radius) && w.settings.radius > 0.05f ? w.settings.radius : 0.05f;
        sc.ownInertia[i] = w.Inertia();
        sc.mountX[i] = w.settings.mountPoint.x;
    }
    tracks.Prepare(sc.rimRadius, sc.ownInertia, sc.mountX);
}

void VehicleSimulation::SteerWheels(Step& step) {
    Scratch& sc = *scratch;
    sc.steerDeg.assign(step.n, 0.0f);
    // The turn's centre lies on the line of the unsteered wheels (all wheels when every one steers).
    float pivotZ = 0.0f, pivotCount = 0.0f, allZ = 0.0f;
    for (size_t i = 0; i < step.n; ++i) {
        const WheelSimulation& w = *wheelList[i];
        allZ += w.settings.mountPoint.z;
        bool steered = false;
        for (const WheelGroup& g : groups)
            if ((g.left == &w || g.right == &w) && FiniteOr(g.steerCoefficient, 0.0f) != 0.0f) steered = true;
        if (!steered) pivotZ += w.settings.mountPoint.z, pivotCount += 1.0f;
    }
    pivotZ = pivotCount > 0.0f ? pivotZ / pivotCount : (step.n > 0 ? allZ / static_cast<float>(step.n) : 0.0f);
    const float ackermann = Finite01(settings.ackermann);
    for (const WheelGroup& g : groups) {
        const float coefficient = FiniteOr(g.steerCoefficient, 0.0f);
        const int l = IndexOf(g.left), r = IndexOf(g.right);
        float left = 0.0f, right = 0.0f;
        if (l >= 0) left = steerInput * FiniteOr(g.left->settings.maxSteerAngleDeg, 0.0f) * coefficient;
        if (r >= 0) right = steerInput * FiniteOr(g.right->settings.maxSteerAngleDeg, 0.0f) * coefficient;
        if (l >= 0 && r >= 0 && ackermann > 0.0f) {
            // Positive angles turn right: the right wheel is then the inner one.
            const bool rightInner = (right + left) * (g.right->settings.mountPoint.z - pivotZ) > 0.0f;
            const WheelSimulation& inner = rightInner ? *g.right : *g.left;
            const WheelSimulation& outer = rightInner ? *g.left : *g.right;
            const float innerDeg = rightInner ? right : left;
            const float zi = inner.settings.mountPoint.z - pivotZ, zo = outer.settings.mountPoint.z - pivotZ;
            const float t = std::tan(glm::radians(innerDeg));
            if (std::fabs(t) > 1e-4f && std::fabs(zi) > 1e-3f) {
                const float centreX = inner.settings.mountPoint.x + zi / t;
                const float outerDeg = glm::degrees(std::atan(zo / (centreX - outer.settings.mountPoint.x)));
                float& o = rightInner ? left : right;
                if (std::isfinite(outerDeg) && outerDeg * o > 0.0f) o += (outerDeg - o) * ackermann;
            }
        }
        if (l >= 0) sc.steerDeg[static_cast<size_t>(l)] = left;
        if (r >= 0) sc.steerDeg[static_cast<size_t>(r)] = right;
    }
}

void VehicleSimulation::ScanGroundAndSuspension(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    const Vector3 up = step.up;
    BodyState& bs = step.bs;
    Scratch& sc = *scratch;
    sc.rows.assign(n, Row{});
    sc.hits.resize(n);
    sc.springForce.assign(n, 0.0f);
    sc.predictedSpring.assign(n, 0.0f);
    SteerWheels(step);
    const float compliance = std::max(0.0f, FiniteOr(settings.steerComplianceDegPerKN, 0.0f));

    // What lies under a tyre's sweep down its travel, now and at the step's end (the box both of
    // its probe passes look into).
    auto sweepBox = [&](const WheelSimulation& wc, Vector3& lo, Vector3& hi) {
        const WheelSettings& s = wc.settings;
        const float radius = std::isfinite(s.radius) && s.radius > 0.05f ? s.radius : 0.05f;
        const float maxLen = std::isfinite(s.springMaxLength) ? std::max(0.0f, s.springMaxLength) : 0.0f;
        const Vector3 mount = step.origin + step.rotation * s.mountPoint;
        const Vector3 travel = bs.PointVelocity(mount) * dt;  // gravity's share of the step included
        const Vector3 bottom = mount - up * (maxLen + radius);
        const float reach = radius + 0.5f * std::max(0.0f, FiniteOr(s.width, 0.0f)) + 0.05f;
        lo = glm::min(glm::min(mount, bottom), glm::min(mount, bottom) + travel) - Vector3(reach);
        hi = glm::max(glm::max(mount, bottom), glm::max(mount, bottom) + travel) + Vector3(reach);
    };
    // Wheels that look for the same ground share one gathering: a big triangle under several
    // wheels is then read once, and each wheel's probes look only at what lies under its own box.
    bool shared = n > 1;
    Vector3 allLo(INFINITY), allHi(-INFINITY);
    for (size_t i = 0; i < n && shared; ++i) {
        shared = wheelList[i]->settings.groundMask.bits == wheelList[0]->settings.groundMask.bits;
        Vector3 lo, hi;
        sweepBox(*wheelList[i], lo, hi);
        allLo = glm::min(allLo, lo);
        allHi = glm::max(allHi, hi);
    }
    if (shared && FiniteVec(allLo) && FiniteVec(allHi)) {
        sc.probe.Gather(world, allLo, allHi, wheelList[0]->settings.groundMask, &body);
        sc.probe.PrepareAlong(-up);
    } else {
        shared = false;
    }

    // Contacts: a grid of probes over the tyre's lower half; the highest ground wins.
    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        Row& row = sc.rows[i];
        const WheelSettings& s = wc.settings;
        row.radius = std::isfinite(s.radius) && s.radius > 0.05f ? s.radius : 0.05f;
        // A belt's road wheel turns only with its whole belt: that is the spin a push on it meets.
        const int belt = tracks.BeltOf(i);
        row.inertia = belt >= 0 ? row.radius * row.radius * tracks.BeltMassKg(belt) : wc.Inertia();
        row.invInertia = 1.0f / row.inertia;
        const float maxLen = std::isfinite(s.springMaxLength) ? std::max(0.0f, s.springMaxLength) : 0.0f;
        wc.steerAngle = sc.steerDeg[i];
        float tyreDeg = sc.steerDeg[i];
        if (tyreDeg != 0.0f && compliance > 0.0f) {
            const float give = compliance * memory[i].lateralForceN / 1000.0f;
            tyreDeg = tyreDeg > 0.0f ? std::max(0.0f, tyreDeg - give) : std::min(0.0f, tyreDeg - give);
        }
        const Vector3 wheelForward = glm::angleAxis(glm::radians(tyreDeg), up) * step.bodyForward;
        const Vector3 mount = step.origin + step.rotation * s.mountPoint;
        const int nf = Scalar::Clamp(s.scanResolutionForward, 1, 9), ns = Scalar::Clamp(s.scanResolutionSide, 1, 9);
        const Vector3 wheelSide = glm::cross(up, wheelForward);
        bool hitAny = false;
        PhysicsRayHit& best = sc.hits[i];
        float bestSpring = 0.0f;
        const float rayLength = maxLen + row.radius;
        const Vector3 travel = bs.PointVelocity(mount) * dt;  // gravity's share of the step included
        Vector3 lo, hi;
        sweepBox(wc, lo, hi);
        if (shared) {
            sc.probe.Narrow(lo, hi);
        } else {
            sc.probe.Gather(world, lo, hi, s.groundMask, &body);
            sc.probe.PrepareAlong(-up);
        }
        // The probes' grid over the tyre, cast from the mount point's level. The tyre is round: a
        // probe ahead or behind the centre meets the tread higher up, by its drop, so the ground
        // there holds the wheel only once it is that much higher.
        sc.probeGrid.clear();
        for (int a = 0; a < nf; ++a) {
            const float fa = nf > 1 ? (static_cast<float>(a) / static_cast<float>(nf - 1) - 0.5f) : 0.0f;
            const float along = fa * 1.6f * row.radius;
            const float drop = row.radius - std::sqrt(std::max(0.0f, row.radius * row.radius - along * along));
            for (int b = 0; b < ns; ++b) {
                const float fb = ns > 1 ? (static_cast<float>(b) / static_cast<float>(ns - 1) - 0.5f) : 0.0f;
                sc.probeGrid.push_back({wheelForward * along + wheelSide * (fb * s.width), drop});
            }
        }
        sc.probe.ReadyGrid(sc.probeGrid, sc.readyGrid);
        // The spring length the probes find from a mount point (infinite when none hits).
        auto scan = [&](const Vector3& from, PhysicsRayHit* found) {
            int ray = -1, which = -1;
            float reach = 0.0f;
            if (!sc.probe.NearestAlong(from, sc.readyGrid, rayLength, ray, reach, which)) return INFINITY;
            const GroundProbe::GridRay& probe = sc.probeGrid[static_cast<size_t>(ray)];
            if (found) sc.probe.Describe(from + probe.offset, reach - probe.extra, which, *found);
            return reach - row.radius;
        };
        bestSpring = scan(mount, &best);
        hitAny = std::isfinite(bestSpring) && bestSpring < maxLen;
        // Where the ground will hold the spring if the body carries on as it moves: the step's
        // spring force is taken there, so that the curve of a bump is in it and cannot feed energy.
        // A wheel that will reach the ground within the step touches it already, fully extended.
        const bool hitNow = hitAny;
        PhysicsRayHit landing;
        const float ahead = scan(mount + travel, hitAny ? nullptr : &landing);
        if (!hitAny && ahead < maxLen) {
            hitAny = true;
            best = landing;
            bestSpring = maxLen;
        }
        sc.predictedSpring[i] = ahead < maxLen ? std::max(0.0f, ahead) : maxLen;
        {
            // The ground under the wheel rises over the step by the mount's own rise less the
            // spring's extension.
            const float travelUp = glm::dot(travel, up);
            const Vector3 across = travel - up * travelUp;
            const float distance = glm::length(across);
            if (hitNow && ahead < maxLen && distance > 1e-3f) {
                row.travelDir = across / distance;
                row.travelRise = (travelUp - (ahead - bestSpring)) / distance;
                row.hasTravelRise = std::isfinite(row.travelRise);
            }
        }
        wc.isGrounded = hitAny;
        wc.hitCollider = hitAny ? best.collider : nullptr;
        if (!hitAny) {
            wc.springLength = maxLen;
            wc.springCompression = 0.0f;
            wc.suspensionForce = 0.0f;
            wc.load = 0.0f;
            continue;
        }
        wc.activeFrictionPreset = groundDetectionPreset ? groundDetectionPreset->Resolve(best.collider)
                                                        : FrictionPreset::Default();
        wc.hitPoint = best.point;
        wc.hitNormal = best.normal;
        wc.springLength = Scalar::Clamp(bestSpring, 0.0f, maxLen);
        wc.springCompression = maxLen > 0.0f ? (maxLen - wc.springLength) / maxLen : 1.0f;
        row.grounded = true;
        row.p = best.point;
        row.stopSpeed = std::max(0.0f, -bestSpring);  // the overlap, until it becomes a speed below
        sc.springForce[i] = FiniteOr(s.springMaxForce, 0.0f) * s.springCurve.Evaluate(wc.springCompression);
        Vector3 fwd = Vec3::Normalize(Vec3::ProjectOnPlane(wheelForward, best.normal));
        if (fwd == Vector3(0.0f)) fwd = wheelForward;
        row.fwd = fwd;
        row.normal = best.normal;
        row.side = Vec3::Normalize(glm::cross(best.normal, fwd));
        wc.hitForwardDir = row.fwd;
        wc.hitSidewaysDir = row.side;
    }

    // Anti-roll bars: each pair's springs pushed towards the same compression.
    for (const WheelGroup& g : groups) {
        const float k = FiniteOr(g.antiRollStiffness, 0.0f);
        const int l = IndexOf(g.left), r = IndexOf(g.right);
        if (k <= 0.0f || l < 0 || r < 0) continue;
        const WheelSimulation& wl = *g.left;
        const WheelSimulation& wr = *g.right;
        const float difference = wr.springLength - wl.springLength;  // left more compressed when positive
        if (wl.isGrounded) sc.springForce[static_cast<size_t>(l)] += k * difference;
        if (wr.isGrounded) sc.springForce[static_cast<size_t>(r)] -= k * difference;
    }

    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        Row& row = sc.rows[i];
        if (!row.grounded) continue;
        const WheelSettings& s = wc.settings;
        const PhysicsRayHit& hit = sc.hits[i];
        const float maxLen = std::isfinite(s.springMaxLength) ? std::max(0.0f, s.springMaxLength) : 0.0f;
        row.groundBody = hit.body && !hit.body->IsKinematic() ? hit.body : nullptr;

        // The ground pushes along its normal; the suspension takes the part along its own axis,
        // the mount the rest (a bump ahead of the wheel pushes it back).
        const float cosine = std::max(0.5f, glm::dot(row.normal, up));
        row.support = (glm::dot(row.normal, up) >= 0.5f ? row.normal : up) / cosine;
        if (row.hasTravelRise) {
            // Along the travel the push follows the ground's mean slope over the step, not its
            // slope where the step starts: the work the push does then matches what the spring
            // takes up, so a wheel rolling into a rise or over a crest gives no energy back.
            const float limit = 1.7f;  // the steepest the normal itself may lean (cosine 0.5)
            const float rise = Scalar::Clamp(row.travelRise, -limit, limit);
            row.support += row.travelDir * (-rise - glm::dot(row.support, row.travelDir));
        }
        const Vector3 r = row.p - bs.com;
        // The compression changes at the contact's speed along the support: over a slope or a bump
        // a wheel rolling on is compressed by the ground as by a vertical push.
        const Vector3 rs = glm::cross(r, row.support);
        row.kSupport = bs.invMass * glm::dot(row.support, row.support) + glm::dot(rs, bs.invInertia * rs);
        // Spring and damper, taken at the step's end: an implicit step cannot gain energy.
        const float compression = wc.springCompression;
        constexpr float h = 0.02f;
        const float slope = (s.springCurve.Evaluate(std::min(1.0f, compression + h)) -
                             s.springCurve.Evaluate(std::max(0.0f, compression - h))) /
                            (std::min(1.0f, compression + h) - std::max(0.0f, compression - h));
        const float springK = maxLen > 1e-4f ? std::max(0.0f, FiniteOr(s.springMaxForce, 0.0f) * slope / maxLen) : 0.0f;
        const Vector3 groundVelocity = hit.body ? hit.body->PointVelocity(row.p) : Vector3(0.0f);
        const float compressSpeed = -glm::dot(bs.PointVelocity(row.p) - groundVelocity, row.support);
        const float speedAbs = std::max(0.05f, std::fabs(compressSpeed));
        const float damperC =
            compressSpeed >= 0.0f
                ? FiniteOr(s.damperBumpForce, 0.0f) * s.damperBumpCurve.Evaluate(speedAbs) / speedAbs
                : FiniteOr(s.damperReboundForce, 0.0f) * s.damperReboundCurve.Evaluate(speedAbs) / speedAbs;
        const float give = dt * (springK * dt + std::max(0.0f, damperC));
        // The spring at the end of the step: where the ground will hold it if nothing pushes,
        // less what the step's own speed change will take off (below, through the softness).
        const float springNow = FiniteOr(s.springMaxForce, 0.0f) * s.springCurve.Evaluate(compression);
        const float compressionAhead = maxLen > 0.0f ? (maxLen - sc.predictedSpring[i]) / maxLen : 1.0f;
        const float springAhead = FiniteOr(s.springMaxForce, 0.0f) * s.springCurve.Evaluate(compressionAhead);
        const float antiRoll = sc.springForce[i] - springNow;
        row.springImpulse = std::max(0.0f, springAhead + antiRoll - springK * dt * compressSpeed) * dt;
        row.softness = give > 1e-9f ? 1.0f / give : 0.0f;
        if (row.stopSpeed > 0.0f) {
            // The rim in the ground: the stop pushes a share of the overlap out each step.
            row.stopSpeed = Finite01(s.depenetrationSpring) * row.stopSpeed / dt;
            row.stopSpeed -= (1.0f - Finite01(s.depenetrationDamping)) * std::max(0.0f, compressSpeed);
        } else {
            row.stopSpeed = -INFINITY;
        }

        // Tyre: its stiffness from the preset's curve at this load; softness grows with speed,
        // so that a slow tyre holds like a stiff one without sticking and slipping.
        const FrictionPreset& preset = *wc.activeFrictionPreset;
        const float load = std::max(0.0f, sc.springForce[i]);  // the spring's, N: the tyre's stiffness and grip follow it
        const float grip = preset.PeakGripAt(std::max(load, 1.0f));
        const float share = memory[i].combinedSlip <= 1.0f ? 1.0f : preset.ShareAt(memory[i].combinedSlip);
        row.muLong = std::max(0.0f, FiniteOr(s.forwardFriction.forceCoefficient, 1.0f)) * grip * share;
        row.muLat = std::max(0.0f, FiniteOr(s.sidewaysFriction.forceCoefficient, 1.0f)) * grip * share;
        const PeakSlips peak = PeakSlipsOf(preset, s);
        const float slipRatio = peak.ratio, slipAngle = peak.tanAngle;
        row.peakSlipRatio = slipRatio;
        row.peakSlipTan = slipAngle;
        const float slope0 = preset.InitialSlope();
        const float stiffLong = row.muLong * std::max(load, 1.0f) * slope0 / slipRatio;  // N per unit slip ratio
        const float stiffLat = row.muLat * std::max(load, 1.0f) * slope0 / slipAngle;    // N per unit tan(angle)
        const Vector3 vp = bs.PointVelocity(row.p) - groundVelocity;
        const float vx = std::fabs(glm::dot(vp, row.fwd));
        constexpr float kSlowSpeed = 1.0f;  // m/s under which slips are taken over this speed
        const float refLong = std::max({vx, std::fabs(wc.angularVelocity * row.radius), kSlowSpeed});
        row.gammaLong = stiffLong > 0.0f ? refLong / (stiffLong * dt) : 0.0f;
        // Sideways the tread is a spring that relaxes over a rolling distance: at speed its force
        // follows the slip angle, at rest it holds like a spring instead of creeping.
        constexpr float kRelaxationLengthM = 0.4f;
        row.latStiffness = stiffLat / kRelaxationLengthM;
        const float keep = 1.0f / (1.0f + vx * dt / kRelaxationLengthM);
        const float tread = dt * dt * row.latStiffness * keep;
        row.gammaLat = tread > 1e-12f ? 1.0f / tread : 0.0f;
        row.latBias = -dt * row.latStiffness * keep * memory[i].lateralDeflection;
        row.kBody = bs.InverseMassAt(row.p, row.fwd);
        row.kLong = row.kBody + row.radius * row.radius / row.inertia;
        row.kLat = bs.InverseMassAt(row.p, row.side);
        row.invKBody = row.kBody > 0.0f ? 1.0f / row.kBody : 0.0f;
        // Rolling drag acts on the vehicle's motion, smoothly through zero speed.
        row.rollingImpulse = std::max(0.0f, FiniteOr(preset.rollingResistance, 0.0f)) * std::max(0.0f, sc.springForce[i]) * dt;
        if (row.rollingImpulse > 0.0f) {
            const float along = glm::dot(vp, row.fwd);
            const float impulse = -row.rollingImpulse * Scalar::Clamp(along / 0.3f, -1.0f, 1.0f);
            const float limit = std::fabs(along) * row.invKBody;  // never reverses the motion
            bs.Apply(row.fwd * Scalar::Clamp(impulse, -limit, limit), row.p);
        }
    }
}

void VehicleSimulation::PrepareSolverRows(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    Scratch& sc = *scratch;
    sc.invInertia.resize(n);
    for (size_t i = 0; i < n; ++i) sc.invInertia[i] = sc.rows[i].invInertia;
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& s = wheelList[i]->settings;
        const float brakeNm = step.driveBrake * std::max(0.0f, FiniteOr(s.maxBrakeTorqueNm, 0.0f)) +
                              step.handbrake * std::max(0.0f, FiniteOr(s.maxHandbrakeTorqueNm, 0.0f)) + sc.tcsBrake[i];
        wheelList[i]->brakeTorque = brakeNm;
        sc.rows[i].brakeLimit = brakeNm * dt;
    }
    step.lockCount = 0;
    for (Differential& d : differentials) {
        if (d.settings.type == DifferentialType::Open) continue;
        if (sc.locks.size() <= step.lockCount) sc.locks.emplace_back();
        LockRow& lr = sc.locks[step.lockCount];
        lr.diff = &d;
        lr.k = lr.acc = 0.0f;
        std::vector<float>& a = sc.weightsA;
        std::vector<float>& b = sc.weightsB;
        a.assign(n, 0.0f);
        b.assign(n, 0.0f);
        AddLinkWeights(d.settings.outputA, 1.0f, a, 0);
        AddLinkWeights(d.settings.outputB, 1.0f, b, 0);
        // An output with no wheel left turns freely: there is nothing to lock the other one to.
        float sumA = 0.0f, sumB = 0.0f;
        for (size_t i = 0; i < n; ++i) sumA += a[i], sumB += b[i];
        if (sumA <= 0.0f || sumB <= 0.0f) continue;
        lr.j.resize(n);
        for (size_t i = 0; i < n; ++i) {
            lr.j[i] = a[i] - b[i];
            lr.k += lr.j[i] * lr.j[i] / sc.rows[i].inertia;
        }
        if (tracks.Active()) lr.k = tracks.Response(lr.j, sc.invInertia);
        if (lr.k <= 0.0f) continue;
        if (d.settings.type == DifferentialType::Locked) {
            lr.limit = INFINITY;
        } else {
            // The whole drive torque stands in for the share that passes this differential.
            const float through = std::fabs(lastClutchTorqueNm * step.ratio);
            lr.limit = (std::max(0.0f, FiniteOr(d.settings.preloadNm, 0.0f)) +
                        Finite01(d.settings.stiffness) * through) * dt;
        }
        ++step.lockCount;
    }
}

void VehicleSimulation::Solve(Step& step) {
    PrepareSolverRows(step);
    const size_t n = step.n;
    const float dt = step.dt;
    const float ratio = step.ratio;
    BodyState& bs = step.bs;
    Scratch& sc = *scratch;
    std::vector<Row>& rows = sc.rows;
    std::vector<float>& omega = sc.omega;
    omega.resize(n);
    for (size_t i = 0; i < n; ++i) omega[i] = FiniteOr(wheelList[i]->angularVelocity, 0.0f);
    const bool belts = tracks.Active();
    if (belts) tracks.ShareSpin(omega);
    // An angular impulse on a wheel: a belt's road wheel passes it on to its whole belt.
    auto spin = [&](size_t i, float angularImpulse) {
        const int belt = belts ? tracks.BeltOf(i) : -1;
        if (belt < 0) omega[i] += angularImpulse * rows[i].invInertia;
        else tracks.PushBelt(omega, belt, angularImpulse / rows[i].radius);
    };
    const float clutchLimit = clutch.Capacity(engine.PeakTorque()) * dt;
    float clutchK = 1.0f / step.engineInertia;
    for (size_t i = 0; i < n; ++i) clutchK += (ratio * driveWeights[i]) * (ratio * driveWeights[i]) / rows[i].inertia;
    if (belts) {
        sc.weightsA.resize(n);
        for (size_t i = 0; i < n; ++i) sc.weightsA[i] = ratio * driveWeights[i];
        clutchK = 1.0f / step.engineInertia + tracks.Response(sc.weightsA, sc.invInertia);
    }
    // Skid steering: the belts asked for a speed difference; turning in place, the body is held to
    // its yaw and the belts run to match it.
    const std::optional<float> heldYaw = tracks.HeldYawRate(input.steeringInput);
    const float turnRate = glm::radians(FiniteOr(tracks.settings.turnRateDegPerS, 0.0f));
    const float beltDifference = (heldYaw ? *heldYaw : steerInput * turnRate) * tracks.GaugeM();
    const float steerLimit = std::max(0.0f, FiniteOr(tracks.settings.steerForceN, 0.0f)) * dt;
    float accSteer = 0.0f, accYaw = 0.0f;
    const Vector3 up = step.up;
    const Vector3 yawTurn = bs.invInertia * up;
    const float yawK = glm::dot(up, yawTurn);
    float accClutch = 0.0f;
    float engineOmega = step.engineOmega;
    for (size_t i = 0; i < n; ++i) {
        Row& row = rows[i];
        if (!row.grounded) continue;
        const Vector3 r = row.p - bs.com;
        const Vector3 ground = row.groundBody ? row.groundBody->PointVelocity(row.p) : Vector3(0.0f);
        row.leverSupport = glm::cross(r, row.support);
        row.turnSupport = bs.invInertia * row.leverSupport;
        row.groundSupport = glm::dot(ground, row.support);
        row.leverFwd = glm::cross(r, row.fwd);
        row.turnFwd = bs.invInertia * row.leverFwd;
        row.groundFwd = glm::dot(ground, row.fwd);
        row.leverSide = glm::cross(r, row.side);
        row.turnSide = bs.invInertia * row.leverSide;
        row.groundSide = glm::dot(ground, row.side);
        row.invSupport = 1.0f / (row.kSupport + row.softness);
        row.invLong = 1.0f / (row.kLong + row.gammaLong);
        row.invLat = 1.0f / (row.kLat + row.gammaLat);
        row.invMuLong = row.muLong > 0.0f ? 1.0f / row.muLong : 0.0f;
        row.invMuLat = row.muLat > 0.0f ? 1.0f / row.muLat : 0.0f;
    }
    // The body's velocities as the solver changes them; its impulse is summed from the rows after.
    Vector3 v = bs.v, w = bs.w;
    const float invMass = bs.invMass;
    auto speedAlong = [&](const Vector3& dir, const Vector3& lever, float ground) {
        return glm::dot(v, dir) + glm::dot(w, lever) - ground;
    };
    auto push = [&](const Vector3& dir, const Vector3& turn, float impulse) {
        v += dir * (impulse * invMass);
        w += turn * impulse;
    };

    // Warm start: the rows begin from the last step's forces, within this step's limits, so the
    // passes below only correct them and settle in a few.
    for (size_t i = 0; i < n; ++i) {
        Row& row = rows[i];
        const WheelMemory& m = memory[i];
        if (row.brakeLimit > 0.0f) {
            row.accBrake = Scalar::Clamp(m.brakeNm * dt, -row.brakeLimit, row.brakeLimit);
            spin(i, row.accBrake);
        }
        if (!row.grounded || row.kSupport <= 0.0f || row.softness <= 0.0f) continue;
        row.accSupport = std::max(0.0f, m.supportN * dt);
        push(row.support, row.turnSupport, row.accSupport);
        if (row.muLong <= 0.0f || row.muLat <= 0.0f || row.accSupport <= 0.0f) continue;
        float longImpulse = m.longN * dt, latImpulse = m.latN * dt;
        const float ql = longImpulse / (row.muLong * row.accSupport), qs = latImpulse / (row.muLat * row.accSupport);
        const float q = ql * ql + qs * qs;
        if (q > 1.0f) {
            const float scale = 1.0f / std::sqrt(q);
            longImpulse *= scale;
            latImpulse *= scale;
        }
        row.accLong = longImpulse;
        row.accLat = latImpulse;
        v += (row.fwd * longImpulse + row.side * latImpulse) * invMass;
        w += row.turnFwd * longImpulse + row.turnSide * latImpulse;
        if (belts) spin(i, -longImpulse * row.radius);
        else omega[i] -= longImpulse * row.radius * row.invInertia;
    }
    if (clutchLimit > 0.0f && ratio != 0.0f && std::isfinite(lastClutchTorqueNm)) {
        accClutch = Scalar::Clamp(lastClutchTorqueNm * dt, -clutchLimit, clutchLimit);
        engineOmega += accClutch / step.engineInertia;
        for (size_t i = 0; i < n; ++i)
            if (belts) spin(i, -ratio * driveWeights[i] * accClutch);
            else omega[i] -= ratio * driveWeights[i] * accClutch / rows[i].inertia;
    }

    const int iterations = Scalar::Clamp(settings.solverIterations, 1, 64);
    // Impulse changes below this (N s, or N m s; a thousandth of the largest spring's) mean the
    // rows agree: the rest would be noise.
    float settled = 1e-3f;
    for (size_t i = 0; i < n; ++i) settled = std::max(settled, 1e-3f * rows[i].springImpulse);
    for (int it = 0; it < iterations; ++it) {
        float change = 0.0f;
        // Suspensions first: the tyres' budgets follow their loads.
        for (size_t i = 0; i < n; ++i) {
            Row& row = rows[i];
            if (!row.grounded || row.kSupport <= 0.0f) continue;
            if (row.softness > 0.0f) {
                const float u = speedAlong(row.support, row.leverSupport, row.groundSupport);
                const float d = -(u + (row.accSupport - row.springImpulse) * row.softness) * row.invSupport;
                const float next = std::max(0.0f, row.accSupport + d);
                push(row.support, row.turnSupport, next - row.accSupport);
                change = std::max(change, std::fabs(next - row.accSupport));
                row.accSupport = next;
            }
            if (row.stopSpeed > -INFINITY) {
                const float u2 = speedAlong(row.support, row.leverSupport, row.groundSupport);
                const float next = std::max(0.0f, row.accStop + (row.stopSpeed - u2) / row.kSupport);
                push(row.support, row.turnSupport, next - row.accStop);
                change = std::max(change, std::fabs(next - row.accStop));
                row.accStop = next;
            }
        }
        if (clutchLimit > 0.0f && ratio != 0.0f) {
            float shaft = 0.0f;
            for (size_t i = 0; i < n; ++i) shaft += driveWeights[i] * omega[i];
            const float c = engineOmega - ratio * shaft;
            const float next = Scalar::Clamp(accClutch - c / clutchK, -clutchLimit, clutchLimit);
            const float d = next - accClutch;
            accClutch = next;
            change = std::max(change, std::fabs(d));
            engineOmega += d / step.engineInertia;
            for (size_t i = 0; i < n; ++i)
                if (belts) spin(i, -ratio * driveWeights[i] * d);
                else omega[i] -= ratio * driveWeights[i] * d / rows[i].inertia;
        }
        for (size_t l = 0; l < step.lockCount; ++l) {
            LockRow& lr = sc.locks[l];
            float c = 0.0f;
            for (size_t i = 0; i < n; ++i) c += lr.j[i] * omega[i];
            const float next = Scalar::Clamp(lr.acc - c / lr.k, -lr.limit, lr.limit);
            const float d = next - lr.acc;
            lr.acc = next;
            change = std::max(change, std::fabs(d));
            for (size_t i = 0; i < n; ++i)
                if (belts) spin(i, lr.j[i] * d);
                else omega[i] += lr.j[i] * d / rows[i].inertia;
        }
        if (belts) change = std::max(change, tracks.SteerPass(omega, beltDifference, steerLimit, accSteer));
        for (size_t i = 0; i < n; ++i) {
            Row& row = rows[i];
            if (row.brakeLimit > 0.0f) {
                const float next = Scalar::Clamp(row.accBrake - omega[i] * row.inertia, -row.brakeLimit, row.brakeLimit);
                if (belts) spin(i, next - row.accBrake);
                else omega[i] += (next - row.accBrake) * row.invInertia;
                change = std::max(change, std::fabs(next - row.accBrake));
                row.accBrake = next;
            }
            const float normal = row.accSupport + row.accStop;
            if (!row.grounded || normal <= 0.0f || row.muLong <= 0.0f || row.muLat <= 0.0f) continue;
            const float cLong = speedAlong(row.fwd, row.leverFwd, row.groundFwd) - omega[i] * row.radius;
            const float cLat = speedAlong(row.side, row.leverSide, row.groundSide);
            // A braked wheel at (nearly) rest is part of the ground: its brake carries the tyre's
            // force up to the brake's torque. Solving that against the body alone, not through the
            // light wheel, is what lets a parked vehicle stand still on a slope.
            const bool held = row.brakeLimit > 0.0f && row.kBody > 0.0f && std::fabs(omega[i]) < 1.0f;
            float nextLong;
            if (held) {
                nextLong = row.accLong - cLong * row.invKBody;
                const float brakeNeeded = row.accBrake + (nextLong - row.accLong) * row.radius;
                const float brakeAllowed = Scalar::Clamp(brakeNeeded, -row.brakeLimit, row.brakeLimit);
                if (brakeAllowed != brakeNeeded) nextLong = row.accLong + (brakeAllowed - row.accBrake) / row.radius;
            } else {
                nextLong = row.accLong - (cLong + row.gammaLong * row.accLong) * row.invLong;
            }
            float nextLat = row.accLat - (cLat + row.gammaLat * (row.accLat - row.latBias)) * row.invLat;
            const float invNormal = 1.0f / normal;
            const float ql = nextLong * row.invMuLong * invNormal, qs = nextLat * row.invMuLat * invNormal;
            const float q = ql * ql + qs * qs;
            if (q > 1.0f) {
                const float scale = 1.0f / std::sqrt(q);
                nextLong *= scale;
                nextLat *= scale;
            }
            const float dLong = nextLong - row.accLong, dLat = nextLat - row.accLat;
            change = std::max(change, std::max(std::fabs(dLong), std::fabs(dLat)));
            row.accLong = nextLong;
            row.accLat = nextLat;
            v += (row.fwd * dLong + row.side * dLat) * invMass;
            w += row.turnFwd * dLong + row.turnSide * dLat;
            if (held) {
                const float brake = Scalar::Clamp(row.accBrake + dLong * row.radius, -row.brakeLimit, row.brakeLimit);
                if (belts) spin(i, (brake - row.accBrake) - dLong * row.radius);
                else omega[i] += ((brake - row.accBrake) - dLong * row.radius) * row.invInertia;
                row.accBrake = brake;
            } else if (belts) {
                spin(i, -dLong * row.radius);
            } else {
                omega[i] -= dLong * row.radius * row.invInertia;
            }
        }
        if (heldYaw && yawK > 0.0f) {
            const float d = (*heldYaw - glm::dot(w, up)) / yawK;
            w += yawTurn * d;
            accYaw += d;
            change = std::max(change, std::fabs(d));
        }
        if (change < settled) break;
    }
    bs.v = v;
    bs.w = w;
    for (size_t i = 0; i < n; ++i) {
        const Row& row = rows[i];
        if (!row.grounded) continue;
        const float normal = row.accSupport + row.accStop;
        bs.linearImpulse += row.support * normal + row.fwd * row.accLong + row.side * row.accLat;
        bs.angularImpulse += row.leverSupport * normal + row.leverFwd * row.accLong + row.leverSide * row.accLat;
    }
    bs.angularImpulse += up * accYaw;
    step.accClutch = accClutch;
    step.engineOmega = engineOmega;
}

void VehicleSimulation::WriteBack(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    Scratch& sc = *scratch;
    const BodyState& bs = step.bs;
    lastClutchTorqueNm = step.accClutch / dt;
    for (size_t l = 0; l < step.lockCount; ++l) sc.locks[l].diff->SetLockTorque(sc.locks[l].acc / dt);
    for (size_t i = 0; i < n; ++i) {
        Row& row = sc.rows[i];
        if (row.groundBody)
            row.groundBody->AddImpulseAtPosition(
                -(row.fwd * row.accLong + row.side * row.accLat + row.support * (row.accSupport + row.accStop)), row.p);
    }
    const Vector3 linear = bs.linearImpulse, angular = bs.angularImpulse;
    if (FiniteVec(linear) && FiniteVec(angular)) {
        body.AddImpulse(linear);
        body.AddAngularImpulse(angular);
    }
    if (tracks.Active()) tracks.Finish(sc.omega, dt);
    engine.SetAngularVelocity(step.engineOmega);
    engine.SetOutputPower(step.engineTorque * engine.AngularVelocity() / 1000.0f);
    if (fuel.enabled) fuel.Update(*this, dt);

    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        const Row& row = sc.rows[i];
        wc.angularVelocity = std::isfinite(sc.omega[i]) ? Scalar::Clamp(sc.omega[i], -600.0f, 600.0f) : 0.0f;
        wc.motorTorque = -step.ratio * driveWeights[i] * step.accClutch / dt;
        if (row.grounded) {
            wc.suspensionForce = (row.accSupport + row.accStop) / dt;
            wc.load = wc.suspensionForce;
            const Vector3 vp = bs.PointVelocity(row.p) -
                               (row.groundBody ? row.groundBody->PointVelocity(row.p) : Vector3(0.0f));
            const float vf = glm::dot(vp, row.fwd);
            const float surface = wc.angularVelocity * row.radius;
            wc.forwardSlip = (vf - surface) / std::max({std::fabs(vf), std::fabs(surface), 1.0f});
            wc.sidewaysSlip = glm::dot(vp, row.side);
            const float slipRatio = row.peakSlipRatio, slipAngle = row.peakSlipTan;
            const float sx = (vf - surface) / std::max({std::fabs(vf), std::fabs(surface), 1.0f}) / slipRatio;
            const float sy = wc.sidewaysSlip / std::max(std::fabs(vf), 1.0f) / slipAngle;
            memory[i].combinedSlip = std::isfinite(sx * sx + sy * sy) ? std::sqrt(sx * sx + sy * sy) : 0.0f;
            const float lateral = row.accLat / dt;
            memory[i].lateralForceN += (lateral - memory[i].lateralForceN) * std::min(1.0f, dt / 0.05f);
            memory[i].lateralDeflection = row.latStiffness > 0.0f ? -row.accLat / (dt * row.latStiffness) : 0.0f;
            memory[i].supportN = row.accSupport / dt;
            memory[i].longN = row.accLong / dt;
            memory[i].latN = row.accLat / dt;
            memory[i].brakeNm = row.accBrake / dt;
        } else {
            wc.forwardSlip = 0.0f;
            wc.sidewaysSlip = 0.0f;
            memory[i] = {};
        }
        wc.spinAngle = Scalar::Repeat(wc.spinAngle + wc.angularVelocity * dt * Scalar::Rad2Deg, 360.0f);
    }
}

void VehicleSimulation::PoseVisuals(const Step& step) {
    const size_t n = step.n;
    Scratch& sc = *scratch;
    // A solid axle leans its two wheels together.
    sc.roll.assign(n, 0.0f);
    for (const WheelGroup& g : groups) {
        if (!g.isSolidAxle || !g.left || !g.right) continue;
        const int l = IndexOf(g.left), r = IndexOf(g.right);
        if (l < 0 || r < 0) continue;
        const float track = std::fabs(g.right->settings.mountPoint.x - g.left->settings.mountPoint.x);
        if (track < 1e-3f) continue;
        const float angle = std::atan2(g.right->springLength - g.left->springLength, track);
        sc.roll[static_cast<size_t>(l)] = sc.roll[static_cast<size_t>(r)] = angle;
    }
    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        const float outboard = wc.settings.side == WheelSide::Left ? -wc.settings.rimOffset
                               : wc.settings.side == WheelSide::Right ? wc.settings.rimOffset
                                                                       : 0.0f;
        wc.visualLocalPosition = wc.settings.mountPoint + Vector3(outboard, -wc.springLength, 0.0f);
        wc.visualLocalRotation = glm::angleAxis(sc.roll[i], Vector3(0, 0, 1)) *
                                 glm::angleAxis(glm::radians(sc.steerDeg[i]), Vector3(0, 1, 0)) *
                                 glm::angleAxis(glm::radians(wc.spinAngle), Vector3(1, 0, 0));
        wc.visualPosition = step.origin + step.rotation * wc.visualLocalPosition;
        wc.visualRotation = step.rotation * wc.visualLocalRotation;
    }
}

}  // namespace eng
