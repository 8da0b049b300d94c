#include "platform/vehiclephysics/VehicleSimulation.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kRadToRpm = 9.5492966f;

float Finite01(float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }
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
    Vector3 p{0.0f}, fwd{0.0f}, side{0.0f};
    PhysicsBody* groundBody = nullptr;
    float kLong = 0, kBody = 0, kLat = 0, maxLong = 0, maxLat = 0, accLong = 0, accLat = 0;
    float brakeLimit = 0, accBrake = 0, inertia = 1, radius = 0.4f;
    // Reciprocals, taken once: the solver's loop runs them many times per step.
    float invKLong = 0, invKBody = 0, invKLat = 0, invMaxLong = 0, invMaxLat = 0, invInertia = 1;
};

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
    std::vector<float> steerDeg, omega, roll, tcsBrake, weightsA, weightsB;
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
    lastSlideSpeed.push_back(0.0f);
    BuildDriveWeights();
    return wheel;
}

void VehicleSimulation::AttachWheel(WheelSimulation& wheel) {
    if (IndexOf(&wheel) >= 0) return;
    wheel.springLength = std::max(0.0f, FiniteOr(wheel.settings.springMaxLength, 0.3f));
    wheelList.push_back(&wheel);
    lastSlideSpeed.push_back(0.0f);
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
    lastSlideSpeed.erase(lastSlideSpeed.begin() + index);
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
    groups.push_back({name, left, right, false, 0.0f});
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
    Vector3 mn = Vector3(lo.x(), lo.y(), lo.z()) + body.CenterOfMass();
    Vector3 mx = Vector3(hi.x(), hi.y(), hi.z()) + body.CenterOfMass();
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
    input.steeringInput = Mathf::Clamp(steering, -1.0f, 1.0f);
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
    const float steerTarget = Mathf::Clamp(FiniteOr(in.steeringInput, 0.0f), -1.0f, 1.0f);
    if (settings.directSteering) steerInput = steerTarget;
    else steerInput = Mathf::MoveTowards(steerInput, steerTarget, std::max(0.0f, settings.steerSpeedDegPerS) / 35.0f * dt);

    const float throttle = Finite01(in.throttleInput), brake = Finite01(in.brakeInput);
    float shaftSpeed = 0.0f;  // rad/s of the gearbox output side, wheel-weighted
    for (size_t i = 0; i < n; ++i) shaftSpeed += driveWeights[i] * wheelList[i]->angularVelocity;
    const float ratioBefore = TotalRatio();
    const float gearboxRpm = std::fabs(shaftSpeed * ratioBefore) * kRadToRpm;
    transmission.Update(dt, gearboxRpm, localVelocity.z, throttle, brake, engine.settings.maxRpm);
    const TransmissionType type = transmission.settings.type;
    const bool automatic = type == TransmissionType::Automatic || type == TransmissionType::AutomaticSequential ||
                           type == TransmissionType::ContinuouslyVariable;
    const bool swap = in.swapThrottleAndBrakeInReverse && automatic && transmission.Gear() < 0;
    step.driveThrottle = swap ? brake : throttle;
    step.driveBrake = swap ? throttle : brake;
    step.handbrake = Finite01(in.handbrakeInput);
    in.verticalInput = throttle - brake;
    in.brakesEngaged = step.driveBrake > 0.01f || step.handbrake > 0.01f;

    if (fuel.enabled && fuel.IsEmpty() && engine.IsRunning()) engine.Stop();
    scratch->tcsBrake.assign(n, 0.0f);
    if (tractionControl.enabled) step.driveThrottle *= tractionControl.Apply(*this, scratch->tcsBrake);

    engine.Update(dt);
    step.ratio = TotalRatio();
    const bool gearEngaged = step.ratio != 0.0f && drivetrainRoot.kind != DrivetrainLink::Kind::None;
    clutch.Update(engine.Rpm(), std::fabs(shaftSpeed * step.ratio) * kRadToRpm, in.clutchInput, gearEngaged);
    const float efficiency = Mathf::Clamp(FiniteOr(transmission.settings.efficiency, 1.0f), 0.1f, 1.0f);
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
    bs.com = body.WorldCenterOfMass();
    bs.invMass = bt->getInvMass();
    bs.invInertia = ToMat(bt->getInvInertiaTensorWorld());
    // The solver works on the velocity the step will end with.
    if (body.UseGravity()) bs.v += world.Gravity() * step.dt;
    const Vector3 drag = -std::max(0.0f, FiniteOr(settings.aeroDragNsPerM2, 0.0f)) * speed * step.bodyVelocity;
    bs.v += drag * bs.invMass * step.dt;
    bs.linearImpulse += drag * step.dt;
}

void VehicleSimulation::ScanGroundAndSuspension(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    const Vector3 up = step.up;
    BodyState& bs = step.bs;
    const Vector3 angularVelocity = bs.w;
    Scratch& sc = *scratch;
    sc.rows.assign(n, Row{});
    sc.steerDeg.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        Row& row = sc.rows[i];
        const WheelSettings& s = wc.settings;
        row.radius = std::isfinite(s.radius) && s.radius > 0.05f ? s.radius : 0.05f;
        row.inertia = wc.Inertia();
        row.invInertia = 1.0f / row.inertia;
        const float maxLen = std::isfinite(s.springMaxLength) ? std::max(0.0f, s.springMaxLength) : 0.0f;
        float coefficient = 0.0f;
        for (const WheelGroup& g : groups)
            if (g.left == &wc || g.right == &wc) coefficient = FiniteOr(g.steerCoefficient, 0.0f);
        sc.steerDeg[i] = steerInput * FiniteOr(s.maxSteerAngleDeg, 0.0f) * coefficient;
        wc.steerAngle = sc.steerDeg[i];
        const Quaternion steerRot = glm::angleAxis(glm::radians(sc.steerDeg[i]), up);
        const Vector3 wheelForward = steerRot * step.bodyForward;
        const Vector3 mount = step.origin + step.rotation * s.mountPoint;

        // Ground scan: a grid of rays over the tyre's footprint; the highest ground wins.
        const int nf = Mathf::Clamp(s.scanResolutionForward, 1, 9), ns = Mathf::Clamp(s.scanResolutionSide, 1, 9);
        const Vector3 wheelSide = glm::cross(up, wheelForward);
        RaycastOptions options;
        options.ignoreBody = &body;
        bool hitAny = false;
        PhysicsRaycastHit best;
        float bestSpring = 0.0f;
        const float rayLength = maxLen + row.radius;
        for (int a = 0; a < nf; ++a) {
            for (int b = 0; b < ns; ++b) {
                const float fa = nf > 1 ? (static_cast<float>(a) / static_cast<float>(nf - 1) - 0.5f) : 0.0f;
                const float fb = ns > 1 ? (static_cast<float>(b) / static_cast<float>(ns - 1) - 0.5f) : 0.0f;
                // Rays ahead and behind start lower, following the tyre's round profile.
                const float along = fa * 1.6f * row.radius;
                const float drop = row.radius - std::sqrt(std::max(0.0f, row.radius * row.radius - along * along));
                const Vector3 rayOrigin = mount + wheelForward * along + wheelSide * (fb * s.width) - up * drop;
                PhysicsRaycastHit hit;
                if (!world.Raycast(rayOrigin, -up, rayLength - drop, hit, s.groundMask, options)) continue;
                const float springHere = hit.distance + drop - row.radius;
                if (!hitAny || springHere < bestSpring) {
                    hitAny = true;
                    best = hit;
                    bestSpring = springHere;
                }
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
        const float penetration = std::max(0.0f, -bestSpring);
        wc.springLength = Mathf::Clamp(bestSpring, 0.0f, maxLen);
        wc.springCompression = maxLen > 0.0f ? (maxLen - wc.springLength) / maxLen : 1.0f;
        row.groundBody = best.body && !best.body->IsKinematic() ? best.body : nullptr;
        const Vector3 groundVelocity = best.body ? best.body->PointVelocity(best.point) : Vector3(0.0f);
        const Vector3 pointVelocity = step.bodyVelocity + glm::cross(angularVelocity, best.point - bs.com);
        const float compressSpeed = -glm::dot(pointVelocity - groundVelocity, up);
        const float spring = FiniteOr(s.springMaxForce, 0.0f) * s.springCurve.Evaluate(wc.springCompression);
        const float damper = compressSpeed >= 0.0f
                                 ? FiniteOr(s.damperBumpForce, 0.0f) * s.damperBumpCurve.Evaluate(compressSpeed)
                                 : -FiniteOr(s.damperReboundForce, 0.0f) * s.damperReboundCurve.Evaluate(-compressSpeed);
        float force = std::max(0.0f, spring + damper);
        float impulse = force * dt;
        if (penetration > 0.0f) {
            // The rim is in the ground: push out a share of the overlap and of the sinking speed.
            const float k = bs.InverseMassAt(best.point, up);
            if (k > 0.0f) {
                impulse += (Finite01(s.depenetrationSpring) * penetration / dt +
                            Finite01(s.depenetrationDamping) * std::max(0.0f, compressSpeed)) / k;
            }
        }
        if (!std::isfinite(impulse)) impulse = 0.0f;
        wc.suspensionForce = impulse / dt;
        wc.load = wc.suspensionForce;
        bs.Apply(up * impulse, best.point);

        row.grounded = wc.load > 0.0f;
        row.p = best.point;
        Vector3 fwd = Vec3::Normalize(Vec3::ProjectOnPlane(wheelForward, best.normal));
        if (fwd == Vector3(0.0f)) fwd = wheelForward;
        row.fwd = fwd;
        row.side = Vec3::Normalize(glm::cross(best.normal, fwd));
        wc.hitForwardDir = row.fwd;
        wc.hitSidewaysDir = row.side;
        const FrictionPreset& preset = *wc.activeFrictionPreset;
        const float slide = lastSlideSpeed[i];
        const float slipF = std::max(0.05f, FiniteOr(s.forwardFriction.slipCoefficient, 1.0f));
        const float slipS = std::max(0.05f, FiniteOr(s.sidewaysFriction.slipCoefficient, 1.0f));
        const float muF = std::max(0.0f, FiniteOr(s.forwardFriction.forceCoefficient, 1.0f)) * preset.GripAt(slide / slipF);
        const float muS = std::max(0.0f, FiniteOr(s.sidewaysFriction.forceCoefficient, 1.0f)) * preset.GripAt(slide / slipS);
        row.maxLong = muF * impulse;
        row.maxLat = muS * impulse;
        row.kBody = bs.InverseMassAt(row.p, row.fwd);
        row.kLong = row.kBody + row.radius * row.radius / row.inertia;
        row.kLat = bs.InverseMassAt(row.p, row.side);
        row.invKBody = row.kBody > 0.0f ? 1.0f / row.kBody : 0.0f;
        row.invKLong = row.kLong > 0.0f ? 1.0f / row.kLong : 0.0f;
        row.invKLat = row.kLat > 0.0f ? 1.0f / row.kLat : 0.0f;
        row.invMaxLong = row.maxLong > 0.0f ? 1.0f / row.maxLong : 0.0f;
        row.invMaxLat = row.maxLat > 0.0f ? 1.0f / row.maxLat : 0.0f;
        const float rolling = std::max(0.0f, FiniteOr(preset.rollingResistance, 0.0f)) * wc.load * row.radius;
        row.brakeLimit += rolling * dt;
    }
}

void VehicleSimulation::PrepareSolverRows(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    Scratch& sc = *scratch;
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& s = wheelList[i]->settings;
        const float brakeNm = step.driveBrake * std::max(0.0f, FiniteOr(s.maxBrakeTorqueNm, 0.0f)) +
                              step.handbrake * std::max(0.0f, FiniteOr(s.maxHandbrakeTorqueNm, 0.0f)) + sc.tcsBrake[i];
        wheelList[i]->brakeTorque = brakeNm;
        sc.rows[i].brakeLimit += brakeNm * dt;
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
        lr.j.resize(n);
        for (size_t i = 0; i < n; ++i) {
            lr.j[i] = a[i] - b[i];
            lr.k += lr.j[i] * lr.j[i] / sc.rows[i].inertia;
        }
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
    const float clutchLimit = clutch.Capacity(engine.PeakTorque()) * dt;
    float clutchK = 1.0f / step.engineInertia;
    for (size_t i = 0; i < n; ++i) clutchK += (ratio * driveWeights[i]) * (ratio * driveWeights[i]) / rows[i].inertia;
    float accClutch = 0.0f;
    float engineOmega = step.engineOmega;

    const int iterations = Mathf::Clamp(settings.solverIterations, 1, 64);
    // Impulse changes below this (N s, or N m s) mean the rows agree: the rest would be noise.
    constexpr float kSettled = 1e-3f;
    for (int it = 0; it < iterations; ++it) {
        float change = 0.0f;
        if (clutchLimit > 0.0f && ratio != 0.0f) {
            float shaft = 0.0f;
            for (size_t i = 0; i < n; ++i) shaft += driveWeights[i] * omega[i];
            const float c = engineOmega - ratio * shaft;
            const float next = Mathf::Clamp(accClutch - c / clutchK, -clutchLimit, clutchLimit);
            const float d = next - accClutch;
            accClutch = next;
            change = std::max(change, std::fabs(d));
            engineOmega += d / step.engineInertia;
            for (size_t i = 0; i < n; ++i) omega[i] -= ratio * driveWeights[i] * d / rows[i].inertia;
        }
        for (size_t l = 0; l < step.lockCount; ++l) {
            LockRow& lr = sc.locks[l];
            float c = 0.0f;
            for (size_t i = 0; i < n; ++i) c += lr.j[i] * omega[i];
            const float next = Mathf::Clamp(lr.acc - c / lr.k, -lr.limit, lr.limit);
            const float d = next - lr.acc;
            lr.acc = next;
            change = std::max(change, std::fabs(d));
            for (size_t i = 0; i < n; ++i) omega[i] += lr.j[i] * d / rows[i].inertia;
        }
        for (size_t i = 0; i < n; ++i) {
            Row& row = rows[i];
            if (row.brakeLimit > 0.0f) {
                const float next = Mathf::Clamp(row.accBrake - omega[i] * row.inertia, -row.brakeLimit, row.brakeLimit);
                omega[i] += (next - row.accBrake) * row.invInertia;
                change = std::max(change, std::fabs(next - row.accBrake));
                row.accBrake = next;
            }
            if (!row.grounded || row.maxLong <= 0.0f || row.maxLat <= 0.0f) continue;
            const Vector3 vp = bs.PointVelocity(row.p) -
                               (row.groundBody ? row.groundBody->PointVelocity(row.p) : Vector3(0.0f));
            const float cLong = glm::dot(vp, row.fwd) - omega[i] * row.radius;
            const float cLat = glm::dot(vp, row.side);
            // A braked wheel at (nearly) rest is part of the ground: its brake carries the tyre's
            // force up to the brake's torque. Solving that against the body alone, not through the
            // light wheel, is what lets a parked vehicle stand still on a slope.
            const bool held = row.brakeLimit > 0.0f && row.kBody > 0.0f && std::fabs(omega[i]) < 1.0f;
            float nextLong;
            if (held) {
                nextLong = row.accLong - cLong * row.invKBody;
                const float brakeNeeded = row.accBrake + (nextLong - row.accLong) * row.radius;
                const float brakeAllowed = Mathf::Clamp(brakeNeeded, -row.brakeLimit, row.brakeLimit);
                if (brakeAllowed != brakeNeeded) nextLong = row.accLong + (brakeAllowed - row.accBrake) / row.radius;
            } else {
                nextLong = row.accLong - cLong * row.invKLong;
            }
            float nextLat = row.accLat - cLat * row.invKLat;
            const float ql = nextLong * row.invMaxLong, qs = nextLat * row.invMaxLat;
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
            bs.Apply(row.fwd * dLong + row.side * dLat, row.p);
            if (held) {
                const float brake = Mathf::Clamp(row.accBrake + dLong * row.radius, -row.brakeLimit, row.brakeLimit);
                omega[i] += ((brake - row.accBrake) - dLong * row.radius) * row.invInertia;
                row.accBrake = brake;
            } else {
                omega[i] -= dLong * row.radius * row.invInertia;
            }
        }
        if (change < kSettled) break;
    }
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
        if (row.groundBody) row.groundBody->AddImpulseAtPosition(-(row.fwd * row.accLong + row.side * row.accLat), row.p);
    }
    const Vector3 linear = bs.linearImpulse, angular = bs.angularImpulse;
    if (FiniteVec(linear) && FiniteVec(angular)) {
        body.AddImpulse(linear);
        body.AddAngularImpulse(angular);
    }
    engine.SetAngularVelocity(step.engineOmega);
    engine.SetOutputPower(step.engineTorque * engine.AngularVelocity() / 1000.0f);
    if (fuel.enabled) fuel.Update(*this, dt);

    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        const Row& row = sc.rows[i];
        wc.angularVelocity = std::isfinite(sc.omega[i]) ? Mathf::Clamp(sc.omega[i], -600.0f, 600.0f) : 0.0f;
        wc.motorTorque = -step.ratio * driveWeights[i] * step.accClutch / dt;
        if (row.grounded) {
            const Vector3 vp = bs.PointVelocity(row.p);
            const float vf = glm::dot(vp, row.fwd);
            const float surface = wc.angularVelocity * row.radius;
            wc.forwardSlip = (vf - surface) / std::max({std::fabs(vf), std::fabs(surface), 1.0f});
            wc.sidewaysSlip = glm::dot(vp, row.side);
            lastSlideSpeed[i] = std::sqrt((vf - surface) * (vf - surface) + wc.sidewaysSlip * wc.sidewaysSlip);
        } else {
            wc.forwardSlip = 0.0f;
            wc.sidewaysSlip = 0.0f;
            lastSlideSpeed[i] = 0.0f;
        }
        wc.spinAngle = Mathf::Repeat(wc.spinAngle + wc.angularVelocity * dt * Mathf::Rad2Deg, 360.0f);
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
