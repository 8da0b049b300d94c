// The step's ground scan: every wheel's probes find the ground now and where it will be at the
// step's end; springs, dampers, anti-roll bars and the tyres' stiffness become solver rows.
#include "platform/vehiclephysics/VehicleSimulation.h"

#include "platform/vehiclephysics/VehicleStepState.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace vehiclestep;

namespace {

// Where the tyre's force peaks, as the preset and the wheel's slip coefficients set it.
struct PeakSlips {
    float ratio;     // slip ratio
    float tanAngle;  // tangent of the slip angle
};

PeakSlips PeakSlipsOf(const FrictionPreset& preset, const WheelSettings& s) {
    const float forward = s.forwardFriction.slipCoefficient, sideways = s.sidewaysFriction.slipCoefficient;
    return {std::max(1e-3f, FiniteOr(preset.peakSlipRatio, 0.12f) * forward),
            std::tan(glm::radians(Scalar::Clamp(FiniteOr(preset.peakSlipAngleDeg, 7.0f) * sideways, 0.1f, 60.0f)))};
}

// What one wheel's two probe passes found: the spring length now (infinite when nothing is
// under it) and where the body will be at the step's end.
struct WheelScan {
    float maxLen = 0.0f;
    Vector3 travel{0.0f};
    float spring = INFINITY;  // m, now
    float ahead = INFINITY;   // m, at the step's end
    bool hitNow = false;
    bool hitAny = false;      // now, or reached within the step
};

// How the contact point moves against the ground along the suspension.
struct ContactMotion {
    Vector3 groundVelocity{0.0f};
    Vector3 velocity{0.0f};  // the contact point's, against the ground
    float compressSpeed = 0.0f;
};

}  // namespace

struct VehicleSimulation::GroundScan {
    VehicleSimulation& sim;
    Step& step;
    Scratch& sc;
    BodyState& bs;
    const size_t n;
    const float dt;
    const Vector3 up;

    GroundScan(VehicleSimulation& s, Step& st)
        : sim(s), step(st), sc(*s.scratch), bs(st.bs), n(st.n), dt(st.dt), up(st.up) {}

    void ResetContacts() {
        sc.rows.assign(n, Row{});
        sc.hits.resize(n);
        sc.springForce.assign(n, 0.0f);
        sc.predictedSpring.assign(n, 0.0f);
        sc.patterns.resize(n);
    }

    // What lies under a tyre's sweep down its travel, now and at the step's end (the box both of
    // its probe passes look into).
    void SweepBox(const WheelSimulation& wc, Vector3& lo, Vector3& hi) const {
        const WheelSettings& s = wc.settings;
        const float radius = s.radius, maxLen = s.springMaxLength;
        const Vector3 mount = step.origin + step.rotation * s.mountPoint;
        const Vector3 travel = bs.PointVelocity(mount) * dt;  // gravity's share of the step included
        const Vector3 bottom = mount - up * (maxLen + radius);
        const float reach = radius + 0.5f * s.width + 0.05f;
        lo = glm::min(glm::min(mount, bottom), glm::min(mount, bottom) + travel) - Vector3(reach);
        hi = glm::max(glm::max(mount, bottom), glm::max(mount, bottom) + travel) + Vector3(reach);
    }

    // Wheels that look for the same ground share one gathering: a big triangle under several
    // wheels is then read once, and each wheel's probes look only at what lies under its own box.
    bool GatherSharedGround() {
        const std::vector<WheelSimulation*>& wheels = sim.wheelList;
        bool shared = n > 1;
        Vector3 allLo(INFINITY), allHi(-INFINITY);
        for (size_t i = 0; i < n && shared; ++i) {
            shared = wheels[i]->settings.groundMask.bits == wheels[0]->settings.groundMask.bits;
            Vector3 lo, hi;
            SweepBox(*wheels[i], lo, hi);
            allLo = glm::min(allLo, lo);
            allHi = glm::max(allHi, hi);
        }
        if (!shared || !FiniteVec(allLo) || !FiniteVec(allHi)) return false;
        sc.probe.Gather(sim.world, allLo, allHi, wheels[0]->settings.groundMask, &sim.body);
        sc.probe.PrepareAlong(-up);
        return true;
    }

    // The rim and the spin a push on it meets: a belt's road wheel turns only with its whole belt.
    void WheelSpinRow(size_t i) {
        const WheelSimulation& wc = *sim.wheelList[i];
        Row& row = sc.rows[i];
        const WheelSettings& s = wc.settings;
        row.radius = s.radius;  // held to its floor by the check (asserted in LinkTrackBelts)
        const int belt = sim.tracks.BeltOf(i);
        row.inertia = belt >= 0 ? row.radius * row.radius * sim.tracks.BeltMassKg(belt) : wc.Inertia();
        row.invInertia = 1.0f / row.inertia;
    }

    // Where the tyre points: the wheel's steering less what the linkage gives to its side force.
    Vector3 TyreHeading(size_t i, float compliance) {
        WheelSimulation& wc = *sim.wheelList[i];
        wc.steerAngle = sc.steerDeg[i];
        float tyreDeg = sc.steerDeg[i];
        if (tyreDeg != 0.0f && compliance > 0.0f) {
            const float give = compliance * sim.memory[i].lateralForceN / 1000.0f;
            tyreDeg = tyreDeg > 0.0f ? std::max(0.0f, tyreDeg - give) : std::min(0.0f, tyreDeg - give);
        }
        return glm::angleAxis(glm::radians(tyreDeg), up) * step.bodyForward;
    }

    // The probes' grid over the tyre, cast from the mount point's level. The tyre is round: a
    // probe ahead or behind the centre meets the tread higher up, by its drop, so the ground there
    // holds the wheel only once it is that much higher. The pattern on the tyre is worked out once
    // per wheel; each step only turns it with the wheel.
    void ReadyProbeGrid(size_t i, const WheelSettings& s, float radius, const Vector3& wheelForward) {
        ProbePattern& pattern = sc.patterns[i];
        const int nf = s.scanResolutionForward, ns = s.scanResolutionSide;
        if (pattern.radius != radius || pattern.width != s.width || pattern.forward != nf || pattern.side != ns) {
            pattern.radius = radius;
            pattern.width = s.width;
            pattern.forward = nf;
            pattern.side = ns;
            pattern.probes.clear();
            for (int a = 0; a < nf; ++a) {
                const float fa = nf > 1 ? (static_cast<float>(a) / static_cast<float>(nf - 1) - 0.5f) : 0.0f;
                const float along = fa * 1.6f * radius;
                const float drop = radius - std::sqrt(std::max(0.0f, radius * radius - along * along));
                for (int b = 0; b < ns; ++b) {
                    const float fb = ns > 1 ? (static_cast<float>(b) / static_cast<float>(ns - 1) - 0.5f) : 0.0f;
                    pattern.probes.push_back({along, fb * s.width, drop});
                }
            }
        }
        const Vector3 wheelSide = glm::cross(up, wheelForward);
        sc.probeGrid.resize(pattern.probes.size());
        for (size_t k = 0; k < pattern.probes.size(); ++k) {
            const ProbePattern::Probe& p = pattern.probes[k];
            sc.probeGrid[k] = {wheelForward * p.along + wheelSide * p.across, p.drop};
        }
        sc.probe.ReadyGrid(sc.probeGrid, sc.readyGrid);
    }

    // The spring length the probes found from one origin (infinite when none hit).
    float SpringFrom(const Vector3& from, const GroundProbe::GridHit& hit, float radius, PhysicsRayHit* found) {
        if (hit.ray < 0) return INFINITY;
        const GroundProbe::GridRay& probe = sc.probeGrid[static_cast<size_t>(hit.ray)];
        if (found) sc.probe.Describe(from + probe.offset, hit.distance - probe.extra, hit.which, *found);
        return hit.distance - radius;
    }

    // Contacts: a grid of probes over the tyre's lower half; the highest ground wins. Cast where
    // the body is and where it will be if it carries on as it moves: the step's spring force is
    // taken there, so that the curve of a bump is in it and cannot feed energy. A wheel that will
    // reach the ground within the step touches it already, fully extended.
    WheelScan CastWheelRays(size_t i, const Vector3& wheelForward, bool shared) {
        const WheelSimulation& wc = *sim.wheelList[i];
        const Row& row = sc.rows[i];
        const WheelSettings& s = wc.settings;
        WheelScan scan;
        scan.maxLen = s.springMaxLength;
        const Vector3 mount = step.origin + step.rotation * s.mountPoint;
        PhysicsRayHit& best = sc.hits[i];
        const float rayLength = scan.maxLen + row.radius;
        scan.travel = bs.PointVelocity(mount) * dt;  // gravity's share of the step included
        Vector3 lo, hi;
        SweepBox(wc, lo, hi);
        if (shared) {
            sc.probe.Narrow(lo, hi);
        } else {
            sc.probe.Gather(sim.world, lo, hi, s.groundMask, &sim.body);
            sc.probe.PrepareAlong(-up);
        }
        ReadyProbeGrid(i, s, row.radius, wheelForward);
        // Both casts in one pass over the ground.
        const Vector3 origins[2] = {mount, mount + scan.travel};
        GroundProbe::GridHit found[2];
        sc.probe.NearestAlong(origins, 2, sc.readyGrid, rayLength, found);
        scan.spring = SpringFrom(origins[0], found[0], row.radius, &best);
        scan.hitAny = std::isfinite(scan.spring) && scan.spring < scan.maxLen;
        scan.hitNow = scan.hitAny;
        PhysicsRayHit landing;
        scan.ahead = SpringFrom(origins[1], found[1], row.radius, scan.hitAny ? nullptr : &landing);
        if (!scan.hitAny && scan.ahead < scan.maxLen) {
            scan.hitAny = true;
            best = landing;
            scan.spring = scan.maxLen;
        }
        sc.predictedSpring[i] = scan.ahead < scan.maxLen ? std::max(0.0f, scan.ahead) : scan.maxLen;
        return scan;
    }

    // The ground under the wheel rises over the step by the mount's own rise less the spring's
    // extension.
    void MeasureTravelRise(size_t i, const WheelScan& scan) {
        Row& row = sc.rows[i];
        const float travelUp = glm::dot(scan.travel, up);
        const Vector3 across = scan.travel - up * travelUp;
        const float distance = glm::length(across);
        if (scan.hitNow && scan.ahead < scan.maxLen && distance > 1e-3f) {
            row.travelDir = across / distance;
            row.travelRise = (travelUp - (scan.ahead - scan.spring)) / distance;
            row.hasTravelRise = std::isfinite(row.travelRise);
        }
    }

    // The spring's length and compression from what the probes found; false with the wheel in the
    // air.
    bool MeasureCompression(size_t i, const WheelScan& scan) {
        WheelSimulation& wc = *sim.wheelList[i];
        Row& row = sc.rows[i];
        const PhysicsRayHit& best = sc.hits[i];
        const float maxLen = scan.maxLen;
        wc.isGrounded = scan.hitAny;
        wc.hitCollider = scan.hitAny ? best.collider : nullptr;
        if (!scan.hitAny) {
            wc.springLength = maxLen;
            wc.springCompression = 0.0f;
            wc.suspensionForce = 0.0f;
            wc.load = 0.0f;
            return false;
        }
        wc.activeFrictionPreset = sim.groundDetectionPreset ? sim.groundDetectionPreset->Resolve(best.collider, best.point)
                                                            : FrictionPreset::Default();
        wc.hitPoint = best.point;
        wc.hitNormal = best.normal;
        wc.springLength = Scalar::Clamp(scan.spring, 0.0f, maxLen);
        wc.springCompression = maxLen > 0.0f ? (maxLen - wc.springLength) / maxLen : 1.0f;
        row.grounded = true;
        row.p = best.point;
        row.stopSpeed = std::max(0.0f, -scan.spring);  // the overlap, until it becomes a speed below
        sc.springForce[i] = wc.settings.springMaxForce * wc.settings.springCurve.Evaluate(wc.springCompression);
        return true;
    }

    // The tyre's forward and side directions on the ground's plane.
    void ContactFrame(size_t i, const Vector3& wheelForward) {
        WheelSimulation& wc = *sim.wheelList[i];
        Row& row = sc.rows[i];
        const PhysicsRayHit& best = sc.hits[i];
        Vector3 fwd = Vec3::Normalize(Vec3::ProjectOnPlane(wheelForward, best.normal));
        if (fwd == Vector3(0.0f)) fwd = wheelForward;
        row.fwd = fwd;
        row.normal = best.normal;
        row.side = Vec3::Normalize(glm::cross(best.normal, fwd));
        wc.hitForwardDir = row.fwd;
        wc.hitSidewaysDir = row.side;
    }

    void ScanWheel(size_t i, bool shared, float compliance) {
        WheelSpinRow(i);
        const Vector3 wheelForward = TyreHeading(i, compliance);
        const WheelScan scan = CastWheelRays(i, wheelForward, shared);
        MeasureTravelRise(i, scan);
        if (!MeasureCompression(i, scan)) return;
        ContactFrame(i, wheelForward);
    }

    // Anti-roll bars: each pair's springs pushed towards the same compression.
    void ApplyAntiRollBars() {
        for (const WheelGroup& g : sim.groups) {
            const float k = g.antiRollStiffness;
            const int l = sim.IndexOf(g.left), r = sim.IndexOf(g.right);
            if (k <= 0.0f || l < 0 || r < 0) continue;
            const WheelSimulation& wl = *g.left;
            const WheelSimulation& wr = *g.right;
            const float difference = wr.springLength - wl.springLength;  // left more compressed when positive
            if (wl.isGrounded) sc.springForce[static_cast<size_t>(l)] += k * difference;
            if (wr.isGrounded) sc.springForce[static_cast<size_t>(r)] -= k * difference;
        }
    }

    // The ground pushes along its normal; the suspension takes the part along its own axis, the
    // mount the rest (a bump ahead of the wheel pushes it back).
    void SupportDirection(size_t i) {
        Row& row = sc.rows[i];
        const PhysicsRayHit& hit = sc.hits[i];
        row.groundBody = hit.body && !hit.body->IsKinematic() ? hit.body : nullptr;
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
    }

    ContactMotion MeasureContactMotion(size_t i) const {
        const Row& row = sc.rows[i];
        const PhysicsRayHit& hit = sc.hits[i];
        ContactMotion m;
        m.groundVelocity = hit.body ? hit.body->PointVelocity(row.p) : Vector3(0.0f);
        m.velocity = bs.PointVelocity(row.p) - m.groundVelocity;
        m.compressSpeed = -glm::dot(m.velocity, row.support);
        return m;
    }

    // Spring and damper, taken at the step's end: an implicit step cannot gain energy.
    void SpringAndDamper(size_t i, const ContactMotion& motion) {
        const WheelSimulation& wc = *sim.wheelList[i];
        Row& row = sc.rows[i];
        const WheelSettings& s = wc.settings;
        const float maxLen = s.springMaxLength;
        const float compression = wc.springCompression;
        constexpr float h = 0.02f;
        const float slope = (s.springCurve.Evaluate(std::min(1.0f, compression + h)) -
                             s.springCurve.Evaluate(std::max(0.0f, compression - h))) /
                            (std::min(1.0f, compression + h) - std::max(0.0f, compression - h));
        const float springK = maxLen > 1e-4f ? std::max(0.0f, s.springMaxForce * slope / maxLen) : 0.0f;
        const float compressSpeed = motion.compressSpeed;
        const float speedAbs = std::max(0.05f, std::fabs(compressSpeed));
        const float damperC =
            compressSpeed >= 0.0f
                ? s.damperBumpForce * s.damperBumpCurve.Evaluate(speedAbs) / speedAbs
                : s.damperReboundForce * s.damperReboundCurve.Evaluate(speedAbs) / speedAbs;
        const float give = dt * (springK * dt + std::max(0.0f, damperC));
        // The spring at the end of the step: where the ground will hold it if nothing pushes,
        // less what the step's own speed change will take off (below, through the softness).
        const float springNow = s.springMaxForce * s.springCurve.Evaluate(compression);
        const float compressionAhead = maxLen > 0.0f ? (maxLen - sc.predictedSpring[i]) / maxLen : 1.0f;
        const float springAhead = s.springMaxForce * s.springCurve.Evaluate(compressionAhead);
        const float antiRoll = sc.springForce[i] - springNow;
        row.springImpulse = std::max(0.0f, springAhead + antiRoll - springK * dt * compressSpeed) * dt;
        row.softness = give > 1e-9f ? 1.0f / give : 0.0f;
        if (row.stopSpeed > 0.0f) {
            // The rim in the ground: the stop pushes a share of the overlap out each step.
            row.stopSpeed = s.depenetrationSpring * row.stopSpeed / dt;
            row.stopSpeed -= (1.0f - s.depenetrationDamping) * std::max(0.0f, compressSpeed);
        } else {
            row.stopSpeed = -INFINITY;
        }
    }

    // Tyre: its stiffness from the preset's curve at this load; softness grows with speed, so
    // that a slow tyre holds like a stiff one without sticking and slipping.
    void TyreGrip(size_t i, const ContactMotion& motion) {
        const WheelSimulation& wc = *sim.wheelList[i];
        Row& row = sc.rows[i];
        const WheelSettings& s = wc.settings;
        const WheelMemory& memory = sim.memory[i];
        const FrictionPreset& preset = *wc.activeFrictionPreset;
        const float load = std::max(0.0f, sc.springForce[i]);  // the spring's, N: the tyre's stiffness and grip follow it
        const float grip = preset.PeakGripAt(std::max(load, 1.0f));
        const float share = memory.combinedSlip <= 1.0f ? 1.0f : preset.ShareAt(memory.combinedSlip);
        const TerrainGrip& terrain = s.TerrainGripOn(preset);
        row.muLong = s.forwardFriction.forceCoefficient * terrain.forward * grip * share;
        row.muLat = s.sidewaysFriction.forceCoefficient * terrain.sideways * grip * share;
        const PeakSlips peak = PeakSlipsOf(preset, s);
        const float slipRatio = peak.ratio, slipAngle = peak.tanAngle;
        row.peakSlipRatio = slipRatio;
        row.peakSlipTan = slipAngle;
        const float slope0 = preset.InitialSlope();
        const float stiffLong = row.muLong * std::max(load, 1.0f) * slope0 / slipRatio;  // N per unit slip ratio
        const float stiffLat = row.muLat * std::max(load, 1.0f) * slope0 / slipAngle;    // N per unit tan(angle)
        const Vector3 vp = motion.velocity;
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
        row.latBias = -dt * row.latStiffness * keep * memory.lateralDeflection;
        row.kBody = bs.InverseMassAt(row.p, row.fwd);
        row.kLong = row.kBody + row.radius * row.radius / row.inertia;
        row.kLat = bs.InverseMassAt(row.p, row.side);
        row.invKBody = row.kBody > 0.0f ? 1.0f / row.kBody : 0.0f;
    }

    // Rolling drag acts on the vehicle's motion, smoothly through zero speed.
    void RollingResistance(size_t i, const ContactMotion& motion) {
        const WheelSimulation& wc = *sim.wheelList[i];
        Row& row = sc.rows[i];
        const FrictionPreset& preset = *wc.activeFrictionPreset;
        row.rollingImpulse = std::max(0.0f, FiniteOr(preset.rollingResistance, 0.0f)) * std::max(0.0f, sc.springForce[i]) * dt;
        if (row.rollingImpulse > 0.0f) {
            const float along = glm::dot(motion.velocity, row.fwd);
            const float impulse = -row.rollingImpulse * Scalar::Clamp(along / 0.3f, -1.0f, 1.0f);
            const float limit = std::fabs(along) * row.invKBody;  // never reverses the motion
            bs.Apply(row.fwd * Scalar::Clamp(impulse, -limit, limit), row.p);
        }
    }

    void SuspensionAndTyreRows(size_t i) {
        if (!sc.rows[i].grounded) return;
        SupportDirection(i);
        const ContactMotion motion = MeasureContactMotion(i);
        SpringAndDamper(i, motion);
        TyreGrip(i, motion);
        RollingResistance(i, motion);
    }
};

// The stages are apart for reading; the step runs them as one function.
[[gnu::flatten]] void VehicleSimulation::ScanGroundAndSuspension(Step& step) {
    GroundScan scan(*this, step);
    scan.ResetContacts();
    SteerWheels(step);
    const float compliance = settings.steerComplianceDegPerKN;
    const bool shared = scan.GatherSharedGround();
    for (size_t i = 0; i < step.n; ++i) scan.ScanWheel(i, shared, compliance);
    scan.ApplyAntiRollBars();
    for (size_t i = 0; i < step.n; ++i) scan.SuspensionAndTyreRows(i);
}

}  // namespace eng
