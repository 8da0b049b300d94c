/*
 * Runs a winch cable from tap to release. Initialize creates a slack spring joint on the vehicle
 * and a kinematic body to stand for a point on the ground. An accepted tap starts a routine that
 * connects the joint to that body or to the tapped one; from then on FixedUpdate changes the
 * length, sets the joint's limit and moves the rope points, and Update draws them. Releasing only
 * slackens the joint, so the same one serves the next tap.
 */
#include "vehicle/towing/VehicleWinch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/towing/WinchButtons.h"

namespace offroad {

VehicleWinch::VehicleWinch(const VehicleWinch& other) = default;

namespace {
constexpr float kSlackShare = 0.11f;
constexpr float kMinSlack = 0.4f;
constexpr float kJointTolerance = 1.5f;
constexpr float kSpringPerKg = 20.0f;
constexpr float kDamperPerKg = 15.0f;
constexpr int kConstraintPasses = 20;

bool Finite(const eng::Vector3& v) { return eng::Vec3::IsFinite(v); }
}  // namespace

float VehicleWinch::Slack(float length, float maxLength) {
    float slack = length * kSlackShare;
    if (slack < kMinSlack) slack = kMinSlack;
    return std::min(slack, maxLength * kSlackShare);
}

eng::Vector3 VehicleWinch::StartPosition() const {
    const eng::Transform* p = startPoint.Get();
    return p ? p->position() : transform()->position();
}

// Without an end point both ends of the rope sit at the winch.
eng::Vector3 VehicleWinch::EndPosition() const {
    const eng::Transform* p = endPoint.Get();
    return p ? p->position() : StartPosition();
}

eng::Rigidbody* VehicleWinch::VehicleBody() const {
    VehicleMain* v = vehicle.Get();
    if (!v) return nullptr;
    if (eng::Rigidbody* rb = v->rb.Get()) return rb;
    return v->FindComponent<eng::Rigidbody>();
}

void VehicleWinch::Awake() {
    VehiclePart::Awake();
    lineRenderer = FindComponent<eng::PolylineDrawer>();
}

void VehicleWinch::Start() {
    // Installed, the winch waits for the player to switch it on.
    if (!modeChosen) SetEnabled(false);
    if (!isAnchored)
        if (auto* line = lineRenderer.Get()) line->SetEnabled(false);
}

void VehicleWinch::Initialize(VehicleMain* vehicleMain) {
    VehiclePart::Initialize(vehicleMain);
    if (!vehicleMain) return;
    // Installing again replaces the joint and the ground anchor, so a vehicle does not gather
    // several from one winch.
    if (auto* old = springJoint.Get()) eng::Destroy(old);
    if (auto* old = dummyRigidbody.Get()) eng::Destroy(old->gameObject);
    eng::SpringJoint* joint = vehicleMain->gameObject->AttachComponent<eng::SpringJoint>();
    joint->anchor = vehicleMain->transform()->WorldToLocalPoint(StartPosition());
    // With no spring or damper the joint pulls nothing until Connect gives it strength.
    joint->spring = 0.0f;
    joint->damper = 0.0f;
    joint->minDistance = 0.0f;
    joint->maxDistance = maxCableLength;
    joint->tolerance = kJointTolerance;
    springJoint = joint;

    // At least two points are needed, since the rope pins its first and last separately.
    cableSections.assign(static_cast<size_t>(std::max(sectionsAmount, 2)), CableSection{});
    eng::Vector3 at = StartPosition();
    for (CableSection& s : cableSections) {
        s.posNow = s.posOld = at;
        at.y -= sectionLength;
    }

    eng::GameObject* dummy = eng::GameObject::Create("DummyAnchorPoint");
    auto* body = dummy->AttachComponent<eng::Rigidbody>();
    // Kinematic, so the cable's pull cannot drag the ground anchor along.
    body->kinematicBody = true;
    dummyRigidbody = body;
    isAnchored = false;
    anchoredToBody = false;
}

void VehicleWinch::Update() {
    eng::SpringJoint* joint = springJoint.Get();
    if (!joint || !isAnchored) return;
    eng::PolylineDrawer* line = lineRenderer.Get();
    if (line) {
        line->startWidth = cableWidth;
        line->endWidth = cableWidth;
    }
    // The hook end rides on the connected body even when there is no line to draw, because the
    // rope simulation reads its end from here.
    if (eng::Rigidbody* other = joint->connectedBody.Get())
        if (auto* end = endPoint.Get()) end->SetPosition(other->transform()->LocalToWorldPoint(joint->connectedAnchor));
    if (!line) return;
    std::vector<eng::Vector3> points;
    points.reserve(cableSections.size());
    for (const CableSection& s : cableSections) points.push_back(s.posNow);
    line->SetPositions(std::move(points));
}

void VehicleWinch::FixedUpdate() {
    const float dt = eng::Time::fixedStepSeconds;
    if (state == WinchState::Increasing) {
        // At 3 m/s a 0.02 s step changes the length by 0.06 m.
        cableLength += dt * winchSpeed;
        if (cableLength >= maxCableLength) StopAtLimit();
    } else if (state == WinchState::Reducing) {
        cableLength -= dt * winchSpeed;
        if (cableLength <= minCableLength) StopAtLimit();
    }
    // A cable hooked nearer than the minimum is lengthened here: 1.2 m becomes 2. The inner max
    // keeps the bounds in order, as clamp requires, if the maximum is set below the minimum.
    cableLength = std::clamp(cableLength, minCableLength, std::max(minCableLength, maxCableLength));

    eng::SpringJoint* joint = springJoint.Get();
    if (!joint || !isAnchored) return;
    eng::Rigidbody* other = joint->connectedBody.Get();
    if (!other || !other->Body()) {
        // What the cable was hooked to has gone: the cable comes free instead of pulling the
        // vehicle towards wherever the lost anchor would now read.
        ConnectedBodyGone();
        return;
    }
    SimulateRope(dt);
}

// Expects a joint, a connected body and at least two points; FixedUpdate checks the first two and
// Initialize provides the points.
void VehicleWinch::SimulateRope(float dt) {
    eng::SpringJoint& joint = *springJoint.Get();
    const int n = static_cast<int>(cableSections.size());
    sectionLength = cableLength / static_cast<float>(std::max(sectionsAmount, 1));
    // The spring begins to pull past this distance: 10 m of cable gives 11.1.
    joint.maxDistance = cableLength + Slack(cableLength, maxCableLength);
    if (eng::Rigidbody* other = joint.connectedBody.Get())
        if (other->IsAsleep()) other->WakeUp();

    for (int i = 1; i < n; ++i) {
        CableSection& s = cableSections[static_cast<size_t>(i)];
        // Speed is not stored: it is the distance moved since the last step. The drop below
        // therefore builds up, 0.02 in the first 0.02 s step and 0.04 in the second, until the
        // constraints hold it. Point 0 is left out because it is pinned to the winch.
        const eng::Vector3 velocity = s.posNow - s.posOld;
        s.posOld = s.posNow;
        s.posNow += velocity;
        s.posNow.y -= dt;
    }
    const eng::Vector3 start = StartPosition(), end = EndPosition();
    for (int pass = 0; pass < kConstraintPasses; ++pass) {
        // Pinned again in every pass, because correcting the last pair moves the end point.
        cableSections.front().posNow = start;
        cableSections.back().posNow = end;
        for (int i = 0; i + 1 < n; ++i) {
            eng::Vector3& a = cableSections[static_cast<size_t>(i)].posNow;
            eng::Vector3& b = cableSections[static_cast<size_t>(i + 1)].posNow;
            const float d = eng::Vec3::Distance(a, b);
            // For a section length of 0.5, points 0.7 apart have an error of 0.2 and each moves
            // 0.1 towards the other; points too close are pushed apart in the same way.
            const float e = std::fabs(d - sectionLength);
            eng::Vector3 direction(0.0f);
            if (d > sectionLength) direction = glm::normalize(a - b);
            else if (d < sectionLength) direction = glm::normalize(b - a);
            // Points in the same place have no direction and normalise to NaN, as happens right
            // after a tap when the whole rope lies at the winch. A pair at exactly the right
            // distance is skipped here too.
            if (!Finite(direction) || glm::length(direction) < 0.00001f) continue;
            const eng::Vector3 correction = direction * e;
            if (i == 0) {
                // The first point is fixed, so its neighbour takes the whole correction.
                b += correction;
            } else {
                a -= correction * 0.5f;
                b += correction * 0.5f;
            }
        }
    }
}

// A null body means a tap on the ground. One cable at a time is allowed, the winch cannot hook its
// own vehicle, and a body must be on the anchor layer. A point exactly at the maximum length is
// still accepted.
bool VehicleWinch::AcceptsTap(const eng::Vector3& pos, eng::Rigidbody* rigidbody) const {
    if (!IsWinchMode() || isAnchored || !springJoint) return false;
    if (!Finite(pos)) return false;
    if (rigidbody) {
        if (rigidbody == VehicleBody()) return false;
        if (rigidbody->gameObject->layer != anchorLayer) return false;
    }
    const float reach = eng::Vec3::Distance(pos, StartPosition());
    return std::isfinite(reach) && reach <= maxCableLength;
}

void VehicleWinch::OnTapPoint(const eng::Vector3& pos, eng::Rigidbody* rigidbody) {
    if (!AcceptsTap(pos, rigidbody)) return;
    const eng::Vector3 start = StartPosition();
    // Equal old and new positions leave the points without speed, so the rope starts at rest from
    // the winch.
    for (CableSection& s : cableSections) s.posNow = s.posOld = start;
    if (auto* line = lineRenderer.Get()) line->SetPositionCount(0);
    if (auto* dummy = dummyRigidbody.Get()) dummy->SetPosition(pos);
    sectionLength = 0.0f;
    cableLength = 0.0f;
    // The hook bone is shrunk away while the cable is out; ReleaseCable brings it back to full
    // size.
    SetHookScale(0.0f);
    StartRoutine(TapRoutine(eng::Handle<eng::Rigidbody>(rigidbody), pos));
}

void VehicleWinch::StopAtLimit() {
    state = WinchState::Idle;
    EnableButtons();
}

void VehicleWinch::EnableButtons() const {
    if (WinchButtons* buttons = WinchButtons::Current()) buttons->EnableControlButtonsFor(*this);
}

eng::Routine VehicleWinch::TapRoutine(eng::Handle<eng::Rigidbody> body, eng::Vector3 pos) {
    // If the tapped body is gone by now, the cable is anchored to the ground at the same point.
    if (eng::Rigidbody* b = body.Get()) AnchorAtRigidbody(b, pos);
    else AnchorAtPosition(pos);
    EnableButtons();
    // The wait lets physics steps spread the rope out from the winch before it is shown.
    co_await eng::WaitSeconds{0.05f};
    // A cable released meanwhile stays hidden.
    if (isAnchored)
        if (auto* line = lineRenderer.Get()) line->SetEnabled(true);
    co_await eng::NextFrame{};
}

// The body must not be null, and the anchor is in that body's local space.
void VehicleWinch::Connect(eng::Rigidbody* body, const eng::Vector3& connectedAnchor) {
    eng::SpringJoint* joint = springJoint.Get();
    if (!joint) return;
    joint->connectedBody = body;
    joint->connectedAnchor = connectedAnchor;
    eng::Rigidbody* own = VehicleBody();
    const float mass = own ? own->mass : 0.0f;
    // Strength follows the vehicle's mass: 1500 kg gives a spring of 30000 and a damper of 22500.
    // Without a vehicle body both are zero and the cable does not pull.
    joint->damper = mass * kDamperPerKg;
    joint->spring = mass * kSpringPerKg;
    isAnchored = true;
    // Moved at once, so a physics step that comes before the next Update already finds the right
    // rope end.
    if (auto* end = endPoint.Get()) end->SetPosition(body->transform()->LocalToWorldPoint(connectedAnchor));
}

void VehicleWinch::AnchorAtPosition(const eng::Vector3& world_position) {
    eng::Rigidbody* dummy = dummyRigidbody.Get();
    if (!dummy || !springJoint || !Finite(world_position)) return;
    // Hooking a body switches the ground anchor off, so it has to be switched on again here.
    dummy->gameObject->SetActivation(true);
    cableLength = eng::Vec3::Distance(StartPosition(), world_position);
    dummy->SetPosition(world_position);
    anchoredToBody = false;
    Connect(dummy, eng::Vector3(0.0f));
}

void VehicleWinch::AnchorAtRigidbody(eng::Rigidbody* anchor_rigidbody, const eng::Vector3& anchor_point) {
    if (!anchor_rigidbody) return AnchorAtPosition(anchor_point);
    if (!springJoint || !Finite(anchor_point)) return;
    if (auto* dummy = dummyRigidbody.Get()) dummy->gameObject->SetActivation(false);
    cableLength = eng::Vec3::Distance(StartPosition(), anchor_point);
    anchoredToBody = true;
    Connect(anchor_rigidbody, anchor_rigidbody->transform()->WorldToLocalPoint(anchor_point));
    // Raised after Connect, so listeners find the cable already anchored.
    if (VehicleMain* other = anchor_rigidbody->FindComponentAbove<VehicleMain>()) OnAnchoredToVehicle.Invoke(other);
}

// Raises no event itself; callers invoke OnAnchoredOff afterwards, when the winch is already free.
void VehicleWinch::ReleaseCable() {
    state = WinchState::Idle;
    if (eng::SpringJoint* joint = springJoint.Get()) {
        joint->spring = 0.0f;
        joint->damper = 0.0f;
        joint->connectedBody = nullptr;
        joint->connectedAnchor = eng::Vector3(0.0f);
    }
    isAnchored = false;
    anchoredToBody = false;
    if (auto* line = lineRenderer.Get()) line->SetEnabled(false);
    SetHookScale(1.0f);
}

void VehicleWinch::ConnectedBodyGone() {
    ReleaseCable();
    OnAnchoredOff.Invoke();
}

void VehicleWinch::ToggleWinch() {
    // Set so that a choice made before Start is not undone by its switching off.
    modeChosen = true;
    SetEnabled(!IsEnabled());
    // The cable is dropped whichever way the mode changes, and the event is raised even if nothing
    // was hooked.
    ReleaseCable();
    OnAnchoredOff.Invoke();
}

void VehicleWinch::ToggleWinchOff() {
    modeChosen = true;
    SetEnabled(false);
    ReleaseCable();
    OnAnchoredOff.Invoke();
}

void VehicleWinch::SetHookScale(float s) {
    if (auto* hook = hookBone.Get()) hook->SetLocalScale(eng::Vector3(s));
}

void VehicleWinch::OnDestroy() {
    VehiclePart::OnDestroy();
    // The anchor is an object of its own and the joint sits on the vehicle, so neither would go
    // away with this part.
    if (auto* dummy = dummyRigidbody.Get()) eng::Destroy(dummy->gameObject);
    if (auto* joint = springJoint.Get()) eng::Destroy(joint);
}

}  // namespace offroad
