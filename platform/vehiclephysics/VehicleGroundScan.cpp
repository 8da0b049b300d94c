// The step's ground scan: every wheel's probes find the ground now and where it will be at the
// step's end; springs, dampers, anti-roll bars and the tyres' stiffness become solver rows.
#include "platform/vehiclephysics/VehicleSimulation.h"

#include "platform/vehiclephysics/VehicleStepState.h"

#include <algorithm>
#include <cmath>

namespace eng {

using namespace vehiclestep;

namespace {

// Where the tyre's force peaks, as the preset and the wheel's slip coefficients set it; worked out
// again only when one of those changes (a wheel's ground stays the same from step to step).
PeakSlips PeakSlipsOf(const FrictionPreset& preset, const WheelSettings& s, PeakSlips& kept) {
    const float forward = s.forwardFriction.slipCoefficient, sideways = s.sidewaysFriction.slipCoefficient;
    if (kept.presetRatio == preset.peakSlipRatio && kept.presetAngleDeg == preset.peakSlipAngleDeg &&
        kept.forward == forward && kept.sideways == sideways)
        return kept;
    kept.presetRatio = preset.peakSlipRatio;
    kept.presetAngleDeg = preset.peakSlipAngleDeg;
    kept.forward = forward;
    kept.sideways = sideways;
    kept.ratio = std::max(1e-3f, FiniteOr(preset.peakSlipRatio, 0.12f) * forward);
    kept.tanAngle = std::tan(glm::radians(Scalar::Clamp(FiniteOr(preset.peakSlipAngleDeg, 7.0f) * sideways, 0.1f, 60.0f)));
    return kept;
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
    bool shared = false;  // the probe holds the ground under every wheel

    GroundScan(VehicleSimulation& s, Step& st)
        : sim(s), step(st), sc(*s.scratch), bs(st.bs), n(st.n), dt(st.dt), up(st.up) {}

    void ResetContacts() {
        sc.rows.assign(n, Row{});
        sc.hits.resize(n);
        sc.springForce.assign(n, 0.0f);
        sc.predictedSpring.assign(n, 0.0f);
        sc.patterns.resize(n);
        sc.kept.resize(n);
        sc.peakSlips.resize(n);
        sc.sweepLo.resize(n);
        sc.sweepHi.resize(n);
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

    // The static ground is kept from step to step over the sweep and where it is heading, and
    // gathered again once the sweep leaves it or the static ground changes.
    static constexpr float kKeptSteps = 16.0f;   // of travel ahead
    static constexpr float kKeptMarginM = 0.3f;  // all round, for the body's bounce and turn

    void Widen(const Vector3& lo, const Vector3& hi, const Vector3& travel, Vector3& wideLo, Vector3& wideHi) const {
        const Vector3 ahead = travel * kKeptSteps;
        wideLo = glm::min(wideLo, glm::min(lo, lo + ahead) - Vector3(kKeptMarginM));
        wideHi = glm::max(wideHi, glm::max(hi, hi + ahead) + Vector3(kKeptMarginM));
    }

    // Every wheel's sweep. When the wheels look for the same ground, it is gathered once for them
    // all: the kept static ground and the bodies (a body's shapes are gathered every step: it may
    // have moved); each wheel's rays then look only at what lies under their own box.
    void GatherSharedGround() {
        const std::vector<WheelSimulation*>& wheels = sim.wheelList;
        bool same = n > 0;
        Vector3 allLo(INFINITY), allHi(-INFINITY), wideLo(INFINITY), wideHi(-INFINITY);
        for (size_t i = 0; i < n; ++i) {
            const WheelSimulation& wc = *wheels[i];
            same = same && wc.settings.groundMask.bits == wheels[0]->settings.groundMask.bits;
            SweepBox(wc, sc.sweepLo[i], sc.sweepHi[i]);
            allLo = glm::min(allLo, sc.sweepLo[i]);
            allHi = glm::max(allHi, sc.sweepHi[i]);
            const Vector3 mount = step.origin + step.rotation * wc.settings.mountPoint;
            Widen(sc.sweepLo[i], sc.sweepHi[i], bs.PointVelocity(mount) * dt, wideLo, wideHi);
        }
        shared = same && FiniteVec(allLo) && FiniteVec(allHi) && FiniteVec(wideLo) && FiniteVec(wideHi);
        if (!shared) return;
        const LayerMask mask = wheels[0]->settings.groundMask;
        sc.keptShared.Cover(sim.world, allLo, allHi, wideLo, wideHi, mask);
        sc.moving.Clear();
        sc.moving.Gather(sim.world, allLo, allHi, mask, &sim.body, GroundShapes::Part::Moving);
        sc.probe.GatherFrom({&sc.keptShared.Shapes(), &sc.moving}, allLo, allHi);
        sc.probe.PrepareAlong(-up);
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
    void PlaceProbes(size_t i, const WheelSettings& s, float radius, const Vector3& wheelForward) {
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
        // In locals: the stores into the grid could otherwise reach any of them.
        const Vector3 forward = wheelForward, side = glm::cross(up, wheelForward);
        const size_t count = pattern.probes.size();
        const ProbePattern::Probe* probes = pattern.probes.data();
        sc.probeGrid.resize(count);
        GroundProbe::GridRay* grid = sc.probeGrid.data();
        Vector3 lo(INFINITY), hi(-INFINITY);
        for (size_t k = 0; k < count; ++k) {
            const ProbePattern::Probe p = probes[k];
            const Vector3 offset = forward * p.along + side * p.across;
            // Member by member: a whole-struct copy goes through the stack in pieces that are
            // then read back wider, which stalls.
            grid[k].offset.x = offset.x;
            grid[k].offset.y = offset.y;
            grid[k].offset.z = offset.z;
            grid[k].extra = p.drop;
            lo = glm::min(lo, offset);
            hi = glm::max(hi, offset);
        }
        sc.probesLo = lo;
        sc.probesHi = hi;
    }

    // The box the probes' rays from both origins run through, a centimetre wider than their
    // rounding: only ground reaching into it can be hit.
    void RayBox(const Vector3 (&origins)[2], float rayLength, Vector3& lo, Vector3& hi) const {
        const Vector3 down = up * rayLength;
        lo = glm::min(glm::min(origins[0], origins[1]), glm::min(origins[0] - down, origins[1] - down));
        hi = glm::max(glm::max(origins[0], origins[1]), glm::max(origins[0] - down, origins[1] - down));
        const Vector3 slack = Vector3(1e-2f) + 1e-6f * glm::max(glm::abs(lo), glm::abs(hi));
        lo += sc.probesLo - slack;
        hi += sc.probesHi + slack;
    }

    // The ground the wheel's rays may meet: of the shared ground what lies under their box, else
    // the wheel's own, its static part kept for it alone.
    void GatherGround(size_t i, const Vector3& travel, const Vector3 (&origins)[2], float rayLength) {
        Vector3 rayLo, rayHi;
        RayBox(origins, rayLength, rayLo, rayHi);
        if (shared) {
            sc.probe.Narrow(rayLo, rayHi);
            return;
        }
        const WheelSettings& s = sim.wheelList[i]->settings;
        const Vector3& lo = sc.sweepLo[i];
        const Vector3& hi = sc.sweepHi[i];
        if (!FiniteVec(lo) || !FiniteVec(hi)) {
            sc.probe.Gather(sim.world, lo, hi, s.groundMask, &sim.body);
        } else {
            Vector3 wideLo(INFINITY), wideHi(-INFINITY);
            Widen(lo, hi, travel, wideLo, wideHi);
            sc.kept[i].Cover(sim.world, lo, hi, wideLo, wideHi, s.groundMask);
            sc.moving.Clear();
            sc.moving.Gather(sim.world, lo, hi, s.groundMask, &sim.body, GroundShapes::Part::Moving);
            sc.probe.GatherFrom({&sc.kept[i].Shapes(), &sc.moving}, rayLo, rayHi);
        }
        sc.probe.PrepareAlong(-up);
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
    WheelScan CastWheelRays(size_t i, const Vector3& wheelForward) {
        const WheelSimulation& wc = *sim.wheelList[i];
        const Row& row = sc.rows[i];
        const WheelSettings& s = wc.settings;
        WheelScan scan;
        scan.maxLen = s.springMaxLength;
        const Vector3 mount = step.origin + step.rotation * s.mountPoint;
        PhysicsRayHit& best = sc.hits[i];
        const float rayLength = scan.maxLen + row.radius;
        scan.travel = bs.PointVelocity(mount) * dt;  // gravity's share of the step included
        // Both casts in one pass over the ground.
        const Vector3 origins[2] = {mount, mount + scan.travel};
        PlaceProbes(i, s, row.radius, wheelForward);
        GatherGround(i, scan.travel, origins, rayLength);
        sc.probe.ReadyGrid(sc.probeGrid, sc.readyGrid);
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
        if (sim.groundDetectionPreset) {
            // A share is taken only when the ground's preset changes, not every step.
            const std::shared_ptr<const FrictionPreset>& preset = sim.groundDetectionPreset->ResolveHeld(best.collider, best.point);
            if (wc.activeFrictionPreset != preset) wc.activeFrictionPreset = preset;
        } else {
            wc.activeFrictionPreset = FrictionPreset::Default();
        }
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

    void ScanWheel(size_t i, float compliance) {
        WheelSpinRow(i);
        const Vector3 wheelForward = TyreHeading(i, compliance);
        const WheelScan scan = CastWheelRays(i, wheelForward);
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
        const PeakSlips peak = PeakSlipsOf(preset, s, sc.peakSlips[i]);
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
    scan.GatherSharedGround();
    for (size_t i = 0; i < step.n; ++i) scan.ScanWheel(i, compliance);
    scan.ApplyAntiRollBars();
    for (size_t i = 0; i < step.n; ++i) scan.SuspensionAndTyreRows(i);
}

}  // namespace eng
