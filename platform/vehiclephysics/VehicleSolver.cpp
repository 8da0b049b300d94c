// The step's solver: one small solver resolves together the suspensions, the clutch, the locked
// and limited-slip differentials, a tracked machine's belts and steering coupling, the brakes and
// every tyre's grip, against the body's velocity after gravity.
#include "platform/vehiclephysics/VehicleSimulation.h"

#include "platform/core/DebugCheck.h"
#include "platform/vehiclephysics/VehicleSettingsCheck.h"
#include "platform/vehiclephysics/VehicleStepState.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace vehiclestep;

namespace {
// Under this speed the brakes act in full, so that a vehicle comes to rest and is held.
constexpr float kAntiLockMinSpeedMps = 1.5f;
// Of the tyre's peak force the brake asks for: below it, on the curve's rising side, where a real
// anti-lock valve's cycling keeps a tyre on average (it reaches 80 to 90 % of the peak).
constexpr float kAntiLockPeakShare = 0.8f;
// Slip, in peak slips, past which a wheel's brake is released.
constexpr float kAntiLockReleaseSlips = 1.5f;
}  // namespace

void VehicleSimulation::PrepareSolverRows(Step& step) {
    const size_t n = step.n;
    const float dt = step.dt;
    Scratch& sc = *scratch;
    sc.invInertia.resize(n);
    for (size_t i = 0; i < n; ++i) sc.invInertia[i] = sc.rows[i].invInertia;
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& s = wheelList[i]->settings;
        float footNm = step.driveBrake * s.maxBrakeTorqueNm;
        if (settings.antiLockBrakes && s.antiLockBrakes && speed > kAntiLockMinSpeedMps && sc.springForce[i] > 0.0f) {
            const float load = sc.springForce[i];
            const FrictionPreset& preset = *wheelList[i]->activeFrictionPreset;
            // The tyre's own grip for this kind of ground counts, or a grippier tyre would brake
            // no harder than a plain one.
            const float peakNm = s.forwardFriction.forceCoefficient * s.TerrainGripOn(preset).forward *
                                 preset.PeakGripAt(load) * load * s.radius;
            footNm = std::min(footNm, kAntiLockPeakShare * peakNm);
            // A wheel already past its peak slip (locked in the step before) is let go for a
            // step, as an anti-lock valve does, or the brake would hold it against the slide.
            if (wheelList[i]->forwardSlip > kAntiLockReleaseSlips * sc.rows[i].peakSlipRatio) footNm = 0.0f;
        }
        const float brakeNm = footNm + step.handbrake * s.maxHandbrakeTorqueNm + sc.tcsBrake[i];
        wheelList[i]->brakeTorque = brakeNm;
        sc.rows[i].brakeLimit = brakeNm * dt;
    }
    step.lockCount = 0;
    for (Differential& d : differentials) {
        ENG_DEBUG_CHECK(SettingsHold(d.settings), "a differential's settings reached the step unchecked (VehicleSimulation::CheckSettings)");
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
            lr.limit = (d.settings.preloadNm + d.settings.stiffness * through) * dt;
        }
        ++step.lockCount;
    }
}

struct VehicleSimulation::Solver {
    VehicleSimulation& sim;
    Step& step;
    Scratch& sc;
    BodyState& bs;
    std::vector<Row>& rows;
    std::vector<float>& omega;
    const std::vector<float>& driveWeights;
    const TrackedDrive& tracks;
    const size_t n;
    const float dt;
    const float ratio;
    const Vector3 up;
    bool belts = false;
    float clutchLimit = 0.0f, clutchK = 0.0f;
    std::optional<float> heldYaw;
    float beltDifference = 0.0f, steerLimit = 0.0f;
    float accSteer = 0.0f, accYaw = 0.0f;
    Vector3 yawTurn{0.0f};
    float yawK = 0.0f;
    float accClutch = 0.0f;
    float engineOmega = 0.0f;
    // The body's velocities as the solver changes them; its impulse is summed from the rows after.
    Vector3 v{0.0f}, w{0.0f};
    float invMass = 0.0f;

    Solver(VehicleSimulation& s, Step& st)
        : sim(s), step(st), sc(*s.scratch), bs(st.bs), rows(sc.rows), omega(sc.omega), driveWeights(s.driveWeights),
          tracks(s.tracks), n(st.n), dt(st.dt), ratio(st.ratio), up(st.up) {}

    // The wheels' spins, a belt's road wheels at the one speed of their belt.
    void StartSpins() {
        omega.resize(n);
        for (size_t i = 0; i < n; ++i) omega[i] = FiniteOr(sim.wheelList[i]->angularVelocity, 0.0f);
        belts = tracks.Active();
        if (belts) tracks.ShareSpin(omega);
    }

    // An angular impulse on a wheel: a belt's road wheel passes it on to its whole belt.
    void Spin(size_t i, float angularImpulse) {
        const int belt = belts ? tracks.BeltOf(i) : -1;
        if (belt < 0) omega[i] += angularImpulse * rows[i].invInertia;
        else tracks.PushBelt(omega, belt, angularImpulse / rows[i].radius);
    }

    // The clutch's limit and its response to an impulse between the engine and the wheels.
    void ClutchRow() {
        clutchLimit = sim.clutch.Capacity(sim.engine.PeakTorque()) * dt;
        clutchK = 1.0f / step.engineInertia;
        for (size_t i = 0; i < n; ++i) clutchK += (ratio * driveWeights[i]) * (ratio * driveWeights[i]) / rows[i].inertia;
        if (belts) {
            sc.weightsA.resize(n);
            for (size_t i = 0; i < n; ++i) sc.weightsA[i] = ratio * driveWeights[i];
            clutchK = 1.0f / step.engineInertia + tracks.Response(sc.weightsA, sc.invInertia);
        }
    }

    // Skid steering: the belts asked for a speed difference; turning in place, the body is held to
    // its yaw and the belts run to match it.
    void SteeringRows() {
        heldYaw = tracks.HeldYawRate(sim.input.steeringInput);
        ENG_DEBUG_CHECK(SettingsHold(tracks.settings), "the tracks' settings reached the step unchecked (VehicleSimulation::CheckSettings)");
        const float turnRate = glm::radians(tracks.settings.turnRateDegPerS);
        beltDifference = (heldYaw ? *heldYaw : sim.steerInput * turnRate) * tracks.GaugeM();
        steerLimit = tracks.settings.steerForceN * dt;
        yawTurn = bs.invInertia * up;
        yawK = glm::dot(up, yawTurn);
    }

    // Fixed for the step, so each pass is dot products and adds: per direction, the lever, the
    // body's turn per unit impulse and the ground's speed along it.
    void ContactLevers() {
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
    }

    float SpeedAlong(const Vector3& dir, const Vector3& lever, float ground) const {
        return glm::dot(v, dir) + glm::dot(w, lever) - ground;
    }
    void Push(const Vector3& dir, const Vector3& turn, float impulse) {
        v += dir * (impulse * invMass);
        w += turn * impulse;
    }

    // Warm start: the rows begin from the last step's forces, within this step's limits, so the
    // passes below only correct them and settle in a few.
    void WarmStart() {
        for (size_t i = 0; i < n; ++i) {
            Row& row = rows[i];
            const WheelMemory& m = sim.memory[i];
            if (row.brakeLimit > 0.0f) {
                row.accBrake = Scalar::Clamp(m.brakeNm * dt, -row.brakeLimit, row.brakeLimit);
                Spin(i, row.accBrake);
            }
            if (!row.grounded || row.kSupport <= 0.0f || row.softness <= 0.0f) continue;
            row.accSupport = std::max(0.0f, m.supportN * dt);
            Push(row.support, row.turnSupport, row.accSupport);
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
            if (belts) Spin(i, -longImpulse * row.radius);
            else omega[i] -= longImpulse * row.radius * row.invInertia;
        }
        if (clutchLimit > 0.0f && ratio != 0.0f && std::isfinite(sim.lastClutchTorqueNm)) {
            accClutch = Scalar::Clamp(sim.lastClutchTorqueNm * dt, -clutchLimit, clutchLimit);
            engineOmega += accClutch / step.engineInertia;
            for (size_t i = 0; i < n; ++i)
                if (belts) Spin(i, -ratio * driveWeights[i] * accClutch);
                else omega[i] -= ratio * driveWeights[i] * accClutch / rows[i].inertia;
        }
    }

    // Suspensions first: the tyres' budgets follow their loads.
    void SolveSuspensions(float& change) {
        for (size_t i = 0; i < n; ++i) {
            Row& row = rows[i];
            if (!row.grounded || row.kSupport <= 0.0f) continue;
            if (row.softness > 0.0f) {
                const float u = SpeedAlong(row.support, row.leverSupport, row.groundSupport);
                const float d = -(u + (row.accSupport - row.springImpulse) * row.softness) * row.invSupport;
                const float next = std::max(0.0f, row.accSupport + d);
                Push(row.support, row.turnSupport, next - row.accSupport);
                change = std::max(change, std::fabs(next - row.accSupport));
                row.accSupport = next;
            }
            if (row.stopSpeed > -INFINITY) {
                const float u2 = SpeedAlong(row.support, row.leverSupport, row.groundSupport);
                const float next = std::max(0.0f, row.accStop + (row.stopSpeed - u2) / row.kSupport);
                Push(row.support, row.turnSupport, next - row.accStop);
                change = std::max(change, std::fabs(next - row.accStop));
                row.accStop = next;
            }
        }
    }

    // The clutch holds the engine to the gearbox's speed within what it can carry.
    void SolveClutch(float& change) {
        if (!(clutchLimit > 0.0f && ratio != 0.0f)) return;
        float shaft = 0.0f;
        for (size_t i = 0; i < n; ++i) shaft += driveWeights[i] * omega[i];
        const float c = engineOmega - ratio * shaft;
        const float next = Scalar::Clamp(accClutch - c / clutchK, -clutchLimit, clutchLimit);
        const float d = next - accClutch;
        accClutch = next;
        change = std::max(change, std::fabs(d));
        engineOmega += d / step.engineInertia;
        for (size_t i = 0; i < n; ++i)
            if (belts) Spin(i, -ratio * driveWeights[i] * d);
            else omega[i] -= ratio * driveWeights[i] * d / rows[i].inertia;
    }

    // Locked and limited-slip differentials hold their outputs together within their limits.
    void SolveLocks(float& change) {
        for (size_t l = 0; l < step.lockCount; ++l) {
            LockRow& lr = sc.locks[l];
            float c = 0.0f;
            for (size_t i = 0; i < n; ++i) c += lr.j[i] * omega[i];
            const float next = Scalar::Clamp(lr.acc - c / lr.k, -lr.limit, lr.limit);
            const float d = next - lr.acc;
            lr.acc = next;
            change = std::max(change, std::fabs(d));
            for (size_t i = 0; i < n; ++i)
                if (belts) Spin(i, lr.j[i] * d);
                else omega[i] += lr.j[i] * d / rows[i].inertia;
        }
    }

    void SolveBrake(size_t i, float& change) {
        Row& row = rows[i];
        if (!(row.brakeLimit > 0.0f)) return;
        const float next = Scalar::Clamp(row.accBrake - omega[i] * row.inertia, -row.brakeLimit, row.brakeLimit);
        if (belts) Spin(i, next - row.accBrake);
        else omega[i] += (next - row.accBrake) * row.invInertia;
        change = std::max(change, std::fabs(next - row.accBrake));
        row.accBrake = next;
    }

    // Along the tyre. A braked wheel at (nearly) rest is part of the ground: its brake carries the
    // tyre's force up to the brake's torque. Solving that against the body alone, not through the
    // light wheel, is what lets a parked vehicle stand still on a slope.
    float LongitudinalSlip(size_t i, bool held) const {
        const Row& row = rows[i];
        const float cLong = SpeedAlong(row.fwd, row.leverFwd, row.groundFwd) - omega[i] * row.radius;
        if (!held) return row.accLong - (cLong + row.gammaLong * row.accLong) * row.invLong;
        float nextLong = row.accLong - cLong * row.invKBody;
        const float brakeNeeded = row.accBrake + (nextLong - row.accLong) * row.radius;
        const float brakeAllowed = Scalar::Clamp(brakeNeeded, -row.brakeLimit, row.brakeLimit);
        if (brakeAllowed != brakeNeeded) nextLong = row.accLong + (brakeAllowed - row.accBrake) / row.radius;
        return nextLong;
    }

    // Across the tyre: the tread's spring against the contact's side speed.
    float LateralSlip(size_t i) const {
        const Row& row = rows[i];
        const float cLat = SpeedAlong(row.side, row.leverSide, row.groundSide);
        return row.accLat - (cLat + row.gammaLat * (row.accLat - row.latBias)) * row.invLat;
    }

    // Both directions share one budget: the force stays within the ellipse of the grip.
    static void FrictionEllipse(const Row& row, float normal, float& nextLong, float& nextLat) {
        const float invNormal = 1.0f / normal;
        const float ql = nextLong * row.invMuLong * invNormal, qs = nextLat * row.invMuLat * invNormal;
        const float q = ql * ql + qs * qs;
        if (q > 1.0f) {
            const float scale = 1.0f / std::sqrt(q);
            nextLong *= scale;
            nextLat *= scale;
        }
    }

    void ApplyTyreImpulses(size_t i, bool held, float nextLong, float nextLat, float& change) {
        Row& row = rows[i];
        const float dLong = nextLong - row.accLong, dLat = nextLat - row.accLat;
        change = std::max(change, std::max(std::fabs(dLong), std::fabs(dLat)));
        row.accLong = nextLong;
        row.accLat = nextLat;
        v += (row.fwd * dLong + row.side * dLat) * invMass;
        w += row.turnFwd * dLong + row.turnSide * dLat;
        if (held) {
            const float brake = Scalar::Clamp(row.accBrake + dLong * row.radius, -row.brakeLimit, row.brakeLimit);
            if (belts) Spin(i, (brake - row.accBrake) - dLong * row.radius);
            else omega[i] += ((brake - row.accBrake) - dLong * row.radius) * row.invInertia;
            row.accBrake = brake;
        } else if (belts) {
            Spin(i, -dLong * row.radius);
        } else {
            omega[i] -= dLong * row.radius * row.invInertia;
        }
    }

    void SolveBrakesAndTyres(float& change) {
        for (size_t i = 0; i < n; ++i) {
            SolveBrake(i, change);
            const Row& row = rows[i];
            const float normal = row.accSupport + row.accStop;
            if (!row.grounded || normal <= 0.0f || row.muLong <= 0.0f || row.muLat <= 0.0f) continue;
            const bool held = row.brakeLimit > 0.0f && row.kBody > 0.0f && std::fabs(omega[i]) < 1.0f;
            float nextLong = LongitudinalSlip(i, held);
            float nextLat = LateralSlip(i);
            FrictionEllipse(row, normal, nextLong, nextLat);
            ApplyTyreImpulses(i, held, nextLong, nextLat, change);
        }
    }

    // Turning in place: the body's yaw rate held to the steering's.
    void SolveHeldYaw(float& change) {
        if (!heldYaw || !(yawK > 0.0f)) return;
        const float d = (*heldYaw - glm::dot(w, up)) / yawK;
        w += yawTurn * d;
        accYaw += d;
        change = std::max(change, std::fabs(d));
    }

    void Iterate() {
        const int iterations = sim.settings.solverIterations;
        // Impulse changes below this (N s, or N m s; a thousandth of the largest spring's) mean the
        // rows agree: the rest would be noise.
        float settled = 1e-3f;
        for (size_t i = 0; i < n; ++i) settled = std::max(settled, 1e-3f * rows[i].springImpulse);
        for (int it = 0; it < iterations; ++it) {
            float change = 0.0f;
            SolveSuspensions(change);
            SolveClutch(change);
            SolveLocks(change);
            if (belts) change = std::max(change, tracks.SteerPass(omega, beltDifference, steerLimit, accSteer));
            SolveBrakesAndTyres(change);
            SolveHeldYaw(change);
            if (change < settled) break;
        }
    }

    // The body's impulse, summed from the rows.
    void SumImpulses() {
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
};

// The stages are apart for reading; the step runs them as one function, so that the passes keep
// the body's running velocities and the impulses in registers rather than behind the stages' object.
[[gnu::flatten]] void VehicleSimulation::Solve(Step& step) {
    PrepareSolverRows(step);
    Solver solver(*this, step);
    solver.StartSpins();
    solver.ClutchRow();
    solver.SteeringRows();
    solver.engineOmega = step.engineOmega;
    solver.ContactLevers();
    solver.v = step.bs.v;
    solver.w = step.bs.w;
    solver.invMass = step.bs.invMass;
    solver.WarmStart();
    solver.Iterate();
    solver.SumImpulses();
}

}  // namespace eng
