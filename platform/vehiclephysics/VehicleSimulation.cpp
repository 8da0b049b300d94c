/*
 * Carries a vehicle on one rigid body: it keeps the wheels and drivetrain, gathers the driver's
 * input and carries out each physics step. A Step record passes through the stages: motion is
 * read, the powertrain sets torque and brake demands, the solver's impulses go back to the body,
 * the ground, the engine and the wheels. What must outlast a step, such as wheel memory, the last
 * clutch torque and hill-hold state, lives in members. Several arrays share wheelList's indices,
 * so wheels may be added or removed only between steps. PollInput latches requests, and the next
 * step consumes them.
 */
#include "platform/vehiclephysics/VehicleSimulation.h"

#include "platform/core/DebugCheck.h"
#include "platform/vehiclephysics/VehicleSettingsCheck.h"
#include "platform/vehiclephysics/VehicleStepState.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Rad/s to turns per minute, 60 / 2π: 100 rad/s is about 955 rpm.
constexpr float kRadToRpm = 9.5492966f;

glm::mat3 ToMat(const btMatrix3x3& m) {
    // Bullet stores rows; glm takes columns.
    return glm::mat3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}

// A turn by that angle about the axis; most wheels neither lean nor steer, and a turn by nought
// is the identity exactly, without the sine and cosine.
Quaternion TurnAbout(float radians, const Vector3& axis) {
    // Negative nought goes on to angleAxis, whose sine keeps the sign, so the shortcut returns
    // exactly what the full formula would.
    if (radians == 0.0f && !std::signbit(radians)) return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(radians, axis);
}

}  // namespace

using namespace vehiclestep;

// The step callback captures this, so the object must stay at one address for as long as it is
// registered.
VehicleSimulation::VehicleSimulation(PhysicsWorld& w, PhysicsBody& b, const VehicleSettings& s)
    : world(w), body(b), settings(s), trailerHitch(*this), trailer(*this), scratch(std::make_unique<Scratch>()) {
    body.SetSleepingAllowed(false);
    stepHandle = world.AddStepCallback(StepPhase::BeforeSimulation, [this](float dt) { FixedStep(dt); });
}

// Unregisters first, while every member still exists; the world must therefore outlive the
// vehicle.
VehicleSimulation::~VehicleSimulation() { world.RemoveStepCallback(stepHandle); }

WheelSimulation& VehicleSimulation::AddWheel(const WheelSettings& s) {
    // Each wheel is its own allocation, so the returned reference and the pointers in wheelList
    // stay valid when the vector grows.
    wheels.push_back(std::make_unique<WheelSimulation>());
    WheelSimulation& wheel = *wheels.back();
    wheel.settings = s;
    // Checked before it joins the list, so the list's size is the index the wheel is about to get.
    // The spring length is taken afterwards, from the checked settings, and starts fully extended.
    CheckWheel(wheel, wheelList.size());
    wheel.springLength = wheel.settings.springMaxLength;
    wheelList.push_back(&wheel);
    memory.push_back({});
    BuildDriveWeights();
    return wheel;
}

void VehicleSimulation::AttachWheel(WheelSimulation& wheel) {
    // Attaching a wheel twice changes nothing; a second entry would give it two indices and
    // simulate it twice.
    if (IndexOf(&wheel) >= 0) return;
    CheckWheel(wheel, wheelList.size());
    wheel.springLength = wheel.settings.springMaxLength;
    wheelList.push_back(&wheel);
    memory.push_back({});
    BuildDriveWeights();
}

void VehicleSimulation::CheckWheel(WheelSimulation& wheel, size_t index) {
    SettingsCheck check(name, &reportedSettings);
    check.Within("wheel", static_cast<int>(index));
    // Qualified with eng:: because the member CheckSettings hides the free functions of the same
    // name.
    eng::CheckSettings(wheel.settings, check);
}

void VehicleSimulation::CheckSettings() {
    SettingsCheck check(name, &reportedSettings);
    // The vehicle-wide settings go first, before any Within, so their warnings name no wheel,
    // group or differential.
    eng::CheckSettings(settings, check);
    eng::CheckSettings(engine.settings, check);
    eng::CheckSettings(transmission.settings, check);
    eng::CheckSettings(transferCase.settings, check);
    eng::CheckSettings(tracks.settings, check);
    for (size_t i = 0; i < wheelList.size(); ++i) {
        check.Within("wheel", static_cast<int>(i));
        eng::CheckSettings(wheelList[i]->settings, check);
    }
    for (WheelGroup& g : groups) {
        check.Within("wheel group", g.name);
        eng::CheckSettings(g, check);
    }
    for (Differential& d : differentials) {
        check.Within("differential", d.settings.name);
        eng::CheckSettings(d.settings, check);
    }
    // Spares the first step a second pass. The flag is never cleared, so settings changed later
    // are checked only when the owner calls this again.
    settingsChecked = true;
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
    // Links hold wheel indices, which shift when a wheel leaves. Taking out wheel 1 of four resets
    // links to 1, and turns links to 2 and 3 into 1 and 2.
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
    // Both lists lose the same index, so every remaining wheel keeps its own memory.
    wheelList.erase(wheelList.begin() + index);
    memory.erase(memory.begin() + index);
    // Only a wheel made by AddWheel is found here and destroyed, after which the caller's pointer
    // is dead. An attached wheel stays with its owner.
    const auto owned = std::find_if(wheels.begin(), wheels.end(), [wheel](const auto& p) { return p.get() == wheel; });
    if (owned != wheels.end()) wheels.erase(owned);
    BuildDriveWeights();
}

std::vector<WheelSimulation*> VehicleSimulation::PowertrainWheels() const {
    std::vector<WheelSimulation*> out;
    // Reads the weights as last built: a link reassigned by hand shows here only after the next
    // step, or after a wheel or differential is added or removed.
    for (size_t i = 0; i < wheelList.size(); ++i)
        if (i < driveWeights.size() && driveWeights[i] > 0.0f) out.push_back(wheelList[i]);
    return out;
}

WheelGroup& VehicleSimulation::AddWheelGroup(const std::string& name, WheelSimulation* left, WheelSimulation* right) {
    groups.push_back({name, left, right, false, 0.0f, 0.0f});
    // The reference points into a vector, so it holds only until the next group is added.
    return groups.back();
}

WheelGroup* VehicleSimulation::FindWheelGroup(const std::string& name) {
    for (WheelGroup& g : groups)
        if (g.name == name) return &g;
    return nullptr;
}

Differential& VehicleSimulation::AddDifferential(const DifferentialSettings& s) {
    differentials.emplace_back(s);
    SettingsCheck check(name, &reportedSettings);
    // Named from the stored copy, which is also the one corrected; the caller's settings stay as
    // they were.
    check.Within("differential", differentials.back().settings.name);
    eng::CheckSettings(differentials.back().settings, check);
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

// Runs at every step, so a link or split changed between steps counts from the next one.
void VehicleSimulation::BuildDriveWeights() {
    driveWeights.assign(wheelList.size(), 0.0f);  // keeps its storage from step to step
    AddLinkWeights(drivetrainRoot, 1.0f, driveWeights, 0);
}

float VehicleSimulation::TotalRatio() const {
    // A product, so nought in any one factor disconnects the wheels. A gear of 3.5 with a final
    // drive of 4 and a transfer ratio of 1 gives 14.
    return transmission.GearRatio() * transmission.settings.finalRatio * transferCase.Ratio();
}

Vector3 VehicleSimulation::Dimensions() const {
    if (dimensionsSet) return dimensions;
    btVector3 lo, hi;
    body.BulletBody()->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    // Bullet's shape is laid out about the mass centre; adding it back gives body coordinates, in
    // which the wheel mounts are also given.
    Vector3 mn = Vector3(lo.x(), lo.y(), lo.z()) + body.MassCentre();
    Vector3 mx = Vector3(hi.x(), hi.y(), hi.z()) + body.MassCentre();
    if (body.Colliders().empty()) mn = mx = Vector3(0.0f);
    for (const WheelSimulation* w : wheelList) {
        const Vector3 m = w->settings.mountPoint;
        const float r = w->settings.radius, hw = w->settings.width * 0.5f;
        // Each wheel counts at full spring extension: with radius 0.3 and spring length 0.3 it
        // reaches 0.6 m below its mount but only 0.3 m above.
        mn = glm::min(mn, m - Vector3(hw, r + w->settings.springMaxLength, r));
        mx = glm::max(mx, m + Vector3(hw, r, r));
    }
    return mx - mn;
}

void VehicleSimulation::PollInput() {
    if (!input.automaticInputFromProviders) return;
    const auto& providers = VehicleInputProvider::Providers();
    // With no providers the input states keep what the owner wrote. With providers of which none
    // is polled, the pedals and steering below are set to nought.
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
        // The strongest deflection wins with its sign: 0.3 and -0.6 give -0.6, and on a tie the
        // earlier provider keeps it.
        if (std::fabs(s) > std::fabs(steering)) steering = s;
        handbrake = std::max(handbrake, Finite01(p->Handbrake()));
        // The call stands left of the ||, so every polled provider is asked even after another has
        // said yes.
        down = p->ShiftDown() || down;
        up = p->ShiftUp() || up;
        trailerReq = p->TrailerAttachDetach() || trailerReq;
        flip = p->FlipOver() || flip;
        clutchPedal = std::max(clutchPedal, Finite01(p->Clutch()));
        startStop = p->EngineStartStop() || startStop;
        // The last provider that names a gear wins.
        if (auto g = p->ShiftInto()) into = g;
    }
    input.throttleInput = throttle;
    input.brakeInput = brakes;
    input.steeringInput = Scalar::Clamp(steering, -1.0f, 1.0f);
    input.handbrakeInput = handbrake;
    input.clutchInput = clutchPedal;
    // Requests are added here and never cleared, so a press in a frame without a physics step is
    // not lost: two such frames give two shifts. The cap stops them piling up without limit.
    if (up) input.shiftUpRequests = std::min(input.shiftUpRequests + 1, 8);
    if (down) input.shiftDownRequests = std::min(input.shiftDownRequests + 1, 8);
    if (trailerReq) input.trailerAttachDetachRequest = true;
    if (flip) input.flipOverRequest = true;
    if (startStop) input.engineStartStopRequest = true;
    if (into) input.shiftIntoRequest = into;
}

void VehicleSimulation::FixedStep(float dt) {
    // Written as a negation so that a NaN dt is refused too; later stages divide by dt.
    if (!world.Contains(&body) || !(dt > 0.0f)) return;
    if (!settingsChecked) CheckSettings();
    BuildDriveWeights();
    Step step;
    step.dt = dt;
    // Counted once for the whole step; the stages size and index their arrays by it.
    step.n = wheelList.size();
    ReadMotion(step);
    ActOnRequests(dt);
    // A kinematic body still has its motion read and its requests answered, but no powertrain,
    // wheel forces or visual poses.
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
    // The difference is taken in world axes and only then turned into body axes, so the body's own
    // turning does not pass for acceleration. The first step has nothing to compare with and gives
    // nought.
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
    // Counted from the gear being shifted to, not the one engaged: a press during a shift from 2
    // to 3 asks for 4.
    for (; in.shiftUpRequests > 0; --in.shiftUpRequests) transmission.ShiftInto(transmission.TargetGear() + 1);
    for (; in.shiftDownRequests > 0; --in.shiftDownRequests) transmission.ShiftInto(transmission.TargetGear() - 1);
    // Comes after the single shifts, so a gear asked for by number has the last word.
    if (in.shiftIntoRequest) {
        transmission.ShiftInto(*in.shiftIntoRequest);
        in.shiftIntoRequest.reset();
    }
    const bool flipRequest = in.flipOverRequest;
    // Cleared even when the module is off, so that an old press does not fire once the module is
    // enabled. The trailer request below is treated alike.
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
    ENG_DEBUG_CHECK(SettingsHold(settings) && SettingsHold(engine.settings) && SettingsHold(transmission.settings),
                    "the vehicle's settings reached the step unchecked (VehicleSimulation::CheckSettings)");
    const float steerTarget = Scalar::Clamp(FiniteOr(in.steeringInput, 0.0f), -1.0f, 1.0f);
    // At 160 the input moves by 160 / 35, about 4.57 a second, so centre to full lock takes
    // roughly 0.22 s.
    if (settings.directSteering) steerInput = steerTarget;
    else steerInput = Scalar::MoveTowards(steerInput, steerTarget, settings.steerSpeedDegPerS / 35.0f * dt);

    const float throttle = Finite01(in.throttleInput), brake = Finite01(in.brakeInput);
    float shaftSpeed = 0.0f;  // rad/s of the gearbox output side, wheel-weighted
    // The weights average the wheel speeds: two wheels at 0.5 each turning at 20 and 24 rad/s give
    // 22.
    for (size_t i = 0; i < n; ++i) shaftSpeed += driveWeights[i] * wheelList[i]->angularVelocity;
    const float ratioBefore = TotalRatio();
    // Uses the ratio from before the gearbox update: 22 rad/s at a ratio of 14 is 308 rad/s, about
    // 2941 rpm.
    const float gearboxRpm = std::fabs(shaftSpeed * ratioBefore) * kRadToRpm;
    // How steeply the ground rises or falls along the vehicle, from gravity along its length.
    const Vector3 gravity = world.Gravity();
    const float g = glm::length(gravity);
    // Climbing and descending read alike, through the absolute value. The clamp keeps rounding
    // from pushing asin past 1, and near-zero gravity counts as level.
    const float slopeDeg =
        g > 1e-3f ? glm::degrees(std::asin(Scalar::Clamp(std::fabs(glm::dot(gravity / g, step.bodyForward)), 0.0f, 1.0f)))
                  : 0.0f;
    // A vehicle going over the ground slower than first gear's down-shift speed stands or crawls,
    // whatever its wheels do: the gearbox then takes the gear from that speed, as a real automatic
    // reads its wheel-speed sensors, so that wheels spinning on a slope, in mud or off the ground
    // never shift a stuck vehicle up into a tall gear. Faster, it shifts on the wheels, slip and all.
    float driveRadius = 0.0f, driveWeight = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        driveRadius += driveWeights[i] * wheelList[i]->settings.radius;
        driveWeight += driveWeights[i];
    }
    // The shaft speed the wheels would have if they rolled without slip. At 3 m/s on 0.3 m wheels
    // that is 10 rad/s or 95.5 rpm; times a first-gear ratio of 14 it gives about 1337, which is
    // crawling if downShiftRpm is 1500.
    const float groundTurns = driveRadius > 1e-3f ? std::fabs(localVelocity.z * driveWeight / driveRadius) * kRadToRpm : 0.0f;
    const float firstRatio = transmission.RatioOf(1) * transmission.settings.finalRatio * transferCase.Ratio();
    const bool crawling = driveRadius > 1e-3f && groundTurns * std::fabs(firstRatio) < transmission.settings.downShiftRpm;
    // The smaller of the two, so spinning wheels cannot raise the figure, while wheels turning
    // slower than the ground still lower it.
    const float shiftRpm = crawling ? std::min(gearboxRpm, groundTurns * std::fabs(ratioBefore)) : gearboxRpm;
    const int gearBefore = transmission.Gear();
    transmission.Update(dt, shiftRpm, localVelocity.z, throttle, brake, engine.settings.maxRpm, slopeDeg);
    // Leaving neutral or reverse does not count as an up-shift. The mark stays until the clutch
    // has closed fully again.
    if (transmission.IsShifting() && transmission.TargetGear() > gearBefore && gearBefore >= 1) easingAfterUpshift = true;
    const TransmissionType type = transmission.settings.type;
    const bool automatic = type == TransmissionType::Automatic || type == TransmissionType::AutomaticSequential ||
                           type == TransmissionType::ContinuouslyVariable;
    // Decided after the gearbox update, so it follows the gear now engaged; the gearbox itself was
    // given the pedals unswapped.
    const bool swap = in.swapThrottleAndBrakeInReverse && automatic && transmission.Gear() < 0;
    step.driveThrottle = swap ? brake : throttle;
    step.driveBrake = swap ? throttle : brake;
    step.handbrake = Finite01(in.handbrakeInput);
    in.verticalInput = throttle - brake;

    // Hill hold: the foot brake or the handbrake let go at rest on a slope keeps holding (with the
    // foot brake's torque) until the drive takes the load (or for hillHoldS at most), so that a
    // start uphill does not roll back first.
    const bool atRest = std::fabs(localVelocity.z) < 0.1f;
    if (step.driveBrake > 0.05f || step.handbrake > 0.05f) {
        hillHoldArmed = atRest && slopeDeg > 3.0f;
        hillHoldTimer = 0.0f;
    } else if (hillHoldArmed) {
        hillHoldArmed = false;
        hillHoldTimer = settings.hillHoldS;
    }
    if (hillHoldTimer > 0.0f) {
        hillHoldTimer -= dt;
        // The pull down the slope in newtons: 1500 kg on 10° is about 2555 N.
        const float weight = body.Mass() * g * std::sin(glm::radians(slopeDeg));
        float radius = 0.0f;
        for (size_t i = 0; i < n; ++i) radius += driveWeights[i] * wheelList[i]->settings.radius;
        // This step's clutch torque is not solved yet, so the last one is used with the ratio it
        // acted through. 60 N m at 14 on 0.3 m wheels gives 2800 N, enough to carry the 2555 N
        // above.
        const float driveForce = radius > 0.0f ? std::fabs(lastClutchTorqueNm * ratioBefore) / radius : 0.0f;
        if (driveForce >= weight || !atRest || step.driveThrottle <= 0.05f) hillHoldTimer = 0.0f;
        else step.driveBrake = std::max(step.driveBrake, 1.0f);
    }
    in.brakesEngaged = step.driveBrake > 0.01f || step.handbrake > 0.01f;

    if (fuel.enabled && fuel.IsEmpty() && engine.IsRunning()) engine.Stop();
    // Cleared even with traction control off, so no brake share is left over from an earlier step.
    scratch->tcsBrake.assign(n, 0.0f);
    if (tractionControl.enabled) step.driveThrottle *= tractionControl.Apply(*this, scratch->tcsBrake);

    engine.Update(dt);
    // Read again because the gearbox update may have changed the gear since ratioBefore.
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
    const float efficiency = transmission.settings.efficiency;
    step.engineTorque = engine.TorqueFor(step.driveThrottle);
    // Losses shrink only the driving torque; engine braking, which is negative, passes in full.
    if (step.engineTorque > 0.0f) step.engineTorque *= efficiency;
    step.engineInertia = engine.settings.inertiaKgM2;
    // The speed the engine would reach with nothing coupled to it, as a start for the solver. 200
    // N m on 0.2 kg m² for 0.02 s adds 20 rad/s.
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
    // Drag grows with the square of speed: a factor of 0.9 at 30 m/s gives 810 N against the
    // motion.
    const Vector3 drag = -settings.AeroDragFactor() * speed * step.bodyVelocity;
    bs.v += drag * bs.invMass * step.dt;
    // Drag is recorded as an impulse because WriteBack has to hand it to the body. Gravity is not:
    // the world applies it itself, and recording it would count it twice.
    bs.linearImpulse += drag * step.dt;
}

void VehicleSimulation::LinkTrackBelts(Step& step) {
    Scratch& sc = *scratch;
    sc.rimRadius.resize(step.n);
    sc.ownInertia.resize(step.n);
    sc.mountX.resize(step.n);
    for (size_t i = 0; i < step.n; ++i) {
        const WheelSimulation& w = *wheelList[i];
        ENG_DEBUG_CHECK(SettingsHold(w.settings), "a wheel's settings reached the step unchecked (VehicleSimulation::CheckSettings)");
        sc.rimRadius[i] = w.settings.radius;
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
    // Finds the mean z of the wheels that no group steers. One group with a non-zero coefficient
    // is enough to make a wheel a steered one.
    for (size_t i = 0; i < step.n; ++i) {
        const WheelSimulation& w = *wheelList[i];
        allZ += w.settings.mountPoint.z;
        bool steered = false;
        for (const WheelGroup& g : groups)
            if ((g.left == &w || g.right == &w) && g.steerCoefficient != 0.0f) steered = true;
        if (!steered) pivotZ += w.settings.mountPoint.z, pivotCount += 1.0f;
    }
    pivotZ = pivotCount > 0.0f ? pivotZ / pivotCount : (step.n > 0 ? allZ / static_cast<float>(step.n) : 0.0f);
    const float ackermann = settings.ackermann;
    for (const WheelGroup& g : groups) {
        ENG_DEBUG_CHECK(SettingsHold(g), "a wheel group's settings reached the step unchecked (VehicleSimulation::CheckSettings)");
        const float coefficient = g.steerCoefficient;
        const int l = IndexOf(g.left), r = IndexOf(g.right);
        float left = 0.0f, right = 0.0f;
        if (l >= 0) left = steerInput * g.left->settings.maxSteerAngleDeg * coefficient;
        if (r >= 0) right = steerInput * g.right->settings.maxSteerAngleDeg * coefficient;
        if (l >= 0 && r >= 0 && ackermann > 0.0f) {
            // Positive angles turn right: the right wheel is then the inner one.
            const bool rightInner = (right + left) * (g.right->settings.mountPoint.z - pivotZ) > 0.0f;
            const WheelSimulation& inner = rightInner ? *g.right : *g.left;
            const WheelSimulation& outer = rightInner ? *g.left : *g.right;
            const float innerDeg = rightInner ? right : left;
            const float zi = inner.settings.mountPoint.z - pivotZ, zo = outer.settings.mountPoint.z - pivotZ;
            const float t = std::tan(glm::radians(innerDeg));
            if (std::fabs(t) > 1e-4f && std::fabs(zi) > 1e-3f) {
                // Inner wheel at x 0.75, 2.6 m ahead of the pivot line, turned 30°: the centre
                // lies at 0.75 + 2.6 / 0.577, about 5.25. The outer wheel at x -0.75 then needs
                // atan(2.6 / 6.0), about 23.4°.
                const float centreX = inner.settings.mountPoint.x + zi / t;
                const float outerDeg = glm::degrees(std::atan(zo / (centreX - outer.settings.mountPoint.x)));
                float& o = rightInner ? left : right;
                // An angle that is not finite or points the other way is dropped, leaving the
                // plain one. A setting of 0.5 goes halfway, from 30° to about 26.7°.
                if (std::isfinite(outerDeg) && outerDeg * o > 0.0f) o += (outerDeg - o) * ackermann;
            }
        }
        // A wheel named by two groups keeps the later group's angle.
        if (l >= 0) sc.steerDeg[static_cast<size_t>(l)] = left;
        if (r >= 0) sc.steerDeg[static_cast<size_t>(r)] = right;
    }
}

void VehicleSimulation::WriteBack(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    Scratch& sc = *scratch;
    const BodyState& bs = step.bs;
    // The solver sums impulses over the step; dividing by dt gives the mean torque or force, here
    // and below.
    lastClutchTorqueNm = step.accClutch / dt;
    for (size_t l = 0; l < step.lockCount; ++l) sc.locks[l].diff->SetLockTorque(sc.locks[l].acc / dt);
    for (size_t i = 0; i < n; ++i) {
        Row& row = sc.rows[i];
        // A body under the wheel receives the opposite of the tyre's and suspension's push, at the
        // contact point.
        if (row.groundBody)
            row.groundBody->AddImpulseAtPosition(
                -(row.fwd * row.accLong + row.side * row.accLat + row.support * (row.accSupport + row.accStop)), row.p);
    }
    const Vector3 linear = bs.linearImpulse, angular = bs.angularImpulse;
    // If either sum is not finite both are dropped, since one NaN would spoil the body's motion
    // for good.
    if (FiniteVec(linear) && FiniteVec(angular)) {
        body.AddImpulse(linear);
        body.AddAngularImpulse(angular);
    }
    if (tracks.Active()) tracks.Finish(sc.omega, dt);
    engine.SetAngularVelocity(step.engineOmega);
    // In kW, from the speed set just above: 200 N m at 300 rad/s is 60. Fuel is updated
    // afterwards, once this step's speed and power are in place.
    engine.SetOutputPower(step.engineTorque * engine.AngularVelocity() / 1000.0f);
    if (fuel.enabled) fuel.Update(*this, dt);

    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        const Row& row = sc.rows[i];
        wc.angularVelocity = std::isfinite(sc.omega[i]) ? Scalar::Clamp(sc.omega[i], -600.0f, 600.0f) : 0.0f;
        // The clutch torque is signed as the engine feels it, hence the minus: -60 N m at a ratio
        // of 14 and a weight of 0.5 puts 420 N m on the wheel.
        wc.motorTorque = -step.ratio * driveWeights[i] * step.accClutch / dt;
        if (row.grounded) {
            wc.suspensionForce = (row.accSupport + row.accStop) / dt;
            wc.load = wc.suspensionForce;
            // Measured against the ground body where there is one, so a wheel standing on a moving
            // platform shows no slip.
            const Vector3 vp = bs.PointVelocity(row.p) -
                               (row.groundBody ? row.groundBody->PointVelocity(row.p) : Vector3(0.0f));
            const float vf = glm::dot(vp, row.fwd);
            const float surface = wc.angularVelocity * row.radius;
            // Negative when the tread outruns the ground (driving), positive in braking: 10 m/s
            // over a tread at 12 gives -0.167. The floor of 1 m/s keeps the ratio bounded near
            // standstill.
            wc.forwardSlip = (vf - surface) / std::max({std::fabs(vf), std::fabs(surface), 1.0f});
            wc.sidewaysSlip = glm::dot(vp, row.side);
            const float slipRatio = row.peakSlipRatio, slipAngle = row.peakSlipTan;
            // Each slip is divided by its own peak, so a combined value of 1 means the tyre is at
            // its peak grip and more means it is past it.
            const float sx = (vf - surface) / std::max({std::fabs(vf), std::fabs(surface), 1.0f}) / slipRatio;
            const float sy = wc.sidewaysSlip / std::max(std::fabs(vf), 1.0f) / slipAngle;
            memory[i].combinedSlip = std::isfinite(sx * sx + sy * sy) ? std::sqrt(sx * sx + sy * sy) : 0.0f;
            const float lateral = row.accLat / dt;
            // Smooths the side force over about 0.05 s: at a dt of 0.02 it closes 40% of the gap,
            // so 0 heading for 1000 N reads 400, then 640. The cap at 1 prevents overshoot when dt
            // is longer than that.
            memory[i].lateralForceN += (lateral - memory[i].lateralForceN) * std::min(1.0f, dt / 0.05f);
            memory[i].lateralDeflection = row.latStiffness > 0.0f ? -row.accLat / (dt * row.latStiffness) : 0.0f;
            memory[i].supportN = row.accSupport / dt;
            memory[i].longN = row.accLong / dt;
            memory[i].latN = row.accLat / dt;
            memory[i].brakeNm = row.accBrake / dt;
        } else {
            wc.forwardSlip = 0.0f;
            wc.sidewaysSlip = 0.0f;
            // In the air the tyre forgets its forces and bend, so a landing does not start from
            // those of the last contact.
            memory[i] = {};
        }
        // Wrapped to one turn, so the angle does not lose precision as the distance grows.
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
        // Mounts less than a millimetre apart across the vehicle give no meaningful lean angle.
        if (track < 1e-3f) continue;
        const float angle = std::atan2(g.right->springLength - g.left->springLength, track);
        sc.roll[static_cast<size_t>(l)] = sc.roll[static_cast<size_t>(r)] = angle;
    }
    for (size_t i = 0; i < n; ++i) {
        WheelSimulation& wc = *wheelList[i];
        // The rim offset points away from the vehicle's middle, so its sign follows the side; a
        // wheel on neither side gets none.
        const float outboard = wc.settings.side == WheelSide::Left ? -wc.settings.rimOffset
                               : wc.settings.side == WheelSide::Right ? wc.settings.rimOffset
                                                                       : 0.0f;
        wc.visualLocalPosition = wc.settings.mountPoint + Vector3(outboard, -wc.springLength, 0.0f);
        // The rightmost turn acts first: the wheel spins on its axle, is then steered, and is
        // leaned last. Another order would make a steered wheel wobble as it rolls.
        wc.visualLocalRotation = TurnAbout(sc.roll[i], Vector3(0, 0, 1)) *
                                 TurnAbout(glm::radians(sc.steerDeg[i]), Vector3(0, 1, 0)) *
                                 glm::angleAxis(glm::radians(wc.spinAngle), Vector3(1, 0, 0));
        // Uses the body's position and rotation as read at the step's start, before the world
        // moves the body.
        wc.visualPosition = step.origin + step.rotation * wc.visualLocalPosition;
        wc.visualRotation = step.rotation * wc.visualLocalRotation;
    }
}

}  // namespace eng
