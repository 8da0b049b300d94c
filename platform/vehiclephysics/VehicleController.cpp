/*
 * Ties a vehicle's scene object to a VehicleSimulation and keeps the two in step. The public
 * fields are the master copy: they are pushed in before the physics step, the parts that the step
 * changes are pulled back after it, and then queued trailer events are raised and the wheel
 * visuals posed. The simulation exists only while the component is active and its rigidbody has a
 * body; without it the speed queries give zero. Wheel numbers in the settings count disabled
 * wheels too, whereas the simulation numbers only attached ones, so links are translated on each
 * push.
 */
#include "platform/vehiclephysics/VehicleController.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace eng {

namespace {
// The cast is unchecked: it relies on userPointer holding the controller that EnsureSimulation
// stored there.
VehicleController* OwnerOf(const VehicleSimulation& s) { return static_cast<VehicleController*>(s.userPointer); }
}  // namespace

VehicleController::~VehicleController() { Teardown(); }

void VehicleController::OnEnable() { EnsureSimulation(); }
void VehicleController::OnDisable() { Teardown(); }
void VehicleController::OnDestroy() { Teardown(); }

// Tries again because the rigidbody may not have had its body yet when OnEnable ran.
void VehicleController::FixedUpdate() { EnsureSimulation(); }

void VehicleController::Update() {
    EnsureSimulation();
    if (input.automaticInputFromProviders) PollInput();
}

// Does nothing when the simulation already exists. When a condition is missing it returns before
// storing anything, so a later call can simply try again; on success the callbacks registered here
// are the ones Teardown removes.
bool VehicleController::EnsureSimulation() {
    if (sim.value) return true;
    Rigidbody* rb = FindComponent<Rigidbody>();
    if (!rb || !rb->Body() || IsDestroyed() || !IsEnabledAndActive()) return false;
    body.value = rb;
    ApplyMassLayout(*rb);
    world.value = Physics::SharedWorld();
    PhysicsWorld& w = *world.value;
    // Settings go in before the simulation's own step and come back after the whole step.
    pushHandle.value = w.AddStepCallback(StepPhase::BeforeSimulation, [this](float) { PushToSimulation(); });
    sim.value = std::make_unique<VehicleSimulation>(w, *rb->Body(), settings);
    sim.value->userPointer = this;
    sim.value->name = gameObject->name;
    pullHandle.value = w.AddStepCallback(StepPhase::AfterSimulation, [this](float) { PullFromSimulation(); });
    poseListener.value = Physics::AddPostStepListener([this] { PoseWheels(); });
    // The simulation was built on this very body, so it has to go before the body does.
    // FixedUpdate or Update builds a new one once there is a body again.
    bodyListener.value = rb->onBodyDestroying.Subscribe([this] { Teardown(); });
    VehicleSimulation& s = *sim.value;
    // The modules' callbacks only note the event; PoseWheels raises it after the step, so
    // listeners do not run inside the hitch code. The other vehicle is kept as a handle because it
    // may be destroyed in between.
    auto queue = [this](bool attached, const VehicleSimulation& other) {
        trailerEvents.value.emplace_back(attached, Handle<VehicleController>(OwnerOf(other)));
    };
    s.trailerHitch.onTrailerAttached = [queue](TrailerModule& t) { queue(true, t.Vehicle()); };
    s.trailerHitch.onTrailerDetached = [queue](TrailerModule& t) { queue(false, t.Vehicle()); };
    s.trailer.onAttached = [queue](TrailerHitchModule& h) { queue(true, h.Vehicle()); };
    s.trailer.onDetached = [queue](TrailerHitchModule& h) { queue(false, h.Vehicle()); };
    // Attaching the wheels and pushing at once lets Wheels and the other queries answer before the
    // first step.
    wheelsDirty.value = true;
    RebuildWheels();
    PushToSimulation();
    return true;
}

// Reached from disabling, destruction, the destructor and the loss of the body, so a second call
// must return at once. The step callbacks capture this and have to be removed before the
// simulation and the world pointer are let go.
void VehicleController::Teardown() {
    if (!sim.value) return;
    for (const auto& slot : slots.value) {
        // Raw through the weak pointer: a wheel being destroyed with the vehicle still needs letting go.
        if (auto w = slot.Weak().lock()) w->vehicle.value = nullptr;
    }
    slots.value.clear();
    simIndex.value.clear();
    // When the rigidbody is already gone there is no event left to unsubscribe from.
    if (Rigidbody* rb = body.value.Weak().lock().get()) rb->onBodyDestroying.Unsubscribe(bodyListener.value);
    Physics::RemovePostStepListener(poseListener.value);
    world.value->RemoveStepCallback(pushHandle.value);
    world.value->RemoveStepCallback(pullHandle.value);
    // The coupling is undone while this simulation still exists, in both roles: as the towing
    // vehicle through its own hitch, as a trailer through the hitch that pulls it.
    if (sim.value->trailerHitch.IsAttached()) sim.value->trailerHitch.Detach();
    if (TrailerHitchModule* h = sim.value->trailer.AttachedHitch()) h->Detach();
    sim.value.reset();
    world.value.reset();
    body.value = nullptr;
}

// All slots become unmapped, not just this wheel's, because simulation numbers follow the order of
// attached wheels and a removal shifts the later ones. Until they are renumbered, MapLink gives no
// link for a wheel.
void VehicleController::DetachWheel(WheelController* wheel) {
    if (sim.value) sim.value->RemoveWheel(wheel);
    wheel->vehicle.value = nullptr;
    for (int& i : simIndex.value) i = -1;  // rebuilt before the next step
}

void VehicleController::RebuildWheels() {
    if (!sim.value || !wheelsDirty.value) return;
    wheelsDirty.value = false;
    VehicleSimulation& s = *sim.value;
    // Walks a copy, since RemoveWheel changes the list being read.
    for (WheelSimulation* w : std::vector<WheelSimulation*>(s.Wheels())) s.RemoveWheel(w);
    slots.value.clear();
    simIndex.value.clear();
    int next = 0;
    for (WheelController* w : gameObject->FindComponentsBelow<WheelController>(true)) {
        // A wheel under a nested vehicle (a trailer carried as a child) belongs to that one.
        if (w->FindComponentAbove<VehicleController>() != this) continue;
        // Disabled wheels keep a slot so that the numbers used in the settings do not move when a
        // wheel is switched off. With three wheels and the second disabled, simIndex becomes 0,
        // -1, 1.
        slots.value.emplace_back(w);
        if (w->IsEnabledAndActive()) {
            s.AttachWheel(*w);
            w->vehicle.value = this;
            simIndex.value.push_back(next++);
        } else {
            simIndex.value.push_back(-1);
        }
    }
}

// Turns a settings wheel number into a simulation one. With simIndex 0, -1, 1, wheel 2 becomes
// wheel 1, while wheel 1 and numbers out of range become an empty link. Links to differentials
// pass unchanged, as both sides number those alike.
DrivetrainLink VehicleController::MapLink(const DrivetrainLink& link) const {
    if (link.kind != DrivetrainLink::Kind::Wheel) return link;
    const auto& map = simIndex.value;
    if (link.index < 0 || static_cast<size_t>(link.index) >= map.size() || map[static_cast<size_t>(link.index)] < 0)
        return DrivetrainLink{};
    return DrivetrainLink::Wheel(map[static_cast<size_t>(link.index)]);
}

// Keeps the front-to-back order and drops unattached wheels: with simIndex 0, -1, 1 a belt of 0,
// 1, 2 becomes 0, 1.
TrackBeltSettings VehicleController::MapBelt(const TrackBeltSettings& belt) const {
    TrackBeltSettings out;
    for (int w : belt.wheels) {
        const DrivetrainLink link = MapLink(DrivetrainLink::Wheel(w));
        if (link.kind == DrivetrainLink::Kind::Wheel) out.wheels.push_back(link.index);
    }
    return out;
}

void VehicleController::PushToSimulation() {
    if (!sim.value) return;
    // Has to come before the links are mapped, which read the indices it renews.
    RebuildWheels();
    VehicleSimulation& s = *sim.value;
    s.settings = settings;
    s.engine = engine;
    s.clutch = clutch;
    s.transmission = transmission;
    s.transferCase = transferCase;
    s.input = input;
    s.groundDetectionPreset = groundDetectionPreset;
    s.tractionControl = tractionControl;
    s.flipOver = flipOver;
    s.fuel = fuel;

    auto& diffs = s.Differentials();
    // Only a change of count rebuilds the list. Otherwise the settings alone are overwritten, so
    // each differential keeps the lock torque of its last step.
    if (diffs.size() != differentials.size()) {
        diffs.clear();
        for (const DifferentialSettings& d : differentials) s.AddDifferential(d);
    }
    for (size_t i = 0; i < differentials.size(); ++i) {
        diffs[i].settings = differentials[i];
        diffs[i].settings.outputA = MapLink(differentials[i].outputA);
        diffs[i].settings.outputB = MapLink(differentials[i].outputB);
    }
    s.drivetrainRoot = MapLink(drivetrainRoot);
    // Only the settings go in: the belts' speed and travel belong to the simulation and come back
    // in PullFromSimulation.
    s.tracks.settings = tracks.settings;
    s.tracks.settings.left = MapBelt(tracks.settings.left);
    s.tracks.settings.right = MapBelt(tracks.settings.right);

    // A group may name a wheel that is disabled or belongs to another vehicle; its side is then
    // left null.
    auto attached = [this](const Handle<WheelController>& h) -> WheelSimulation* {
        WheelController* w = h.Get();
        return w && w->vehicle.value == this ? w : nullptr;
    };
    auto& groups = s.WheelGroups();
    groups.resize(wheelGroups.size());
    for (size_t i = 0; i < wheelGroups.size(); ++i) {
        const VehicleWheelGroup& g = wheelGroups[i];
        groups[i].name = g.name;
        groups[i].left = attached(g.left);
        groups[i].right = attached(g.right);
        groups[i].isSolidAxle = g.isSolidAxle;
        groups[i].steerCoefficient = g.steerCoefficient;
        groups[i].antiRollStiffness = g.antiRollStiffness;
    }

    // Mount points from the wheel objects, relative to the body's object.
    const Transform* root = transform();
    const Vector3 origin = root->position();
    // Undoes position and rotation but not scale, so offsets stay in world lengths. For an
    // unrotated root at (10, 0, 0), a wheel at (11, 0, 2) is mounted at (1, 0, 2).
    const Quaternion inverse = glm::inverse(root->rotation());
    for (WheelSimulation* w : s.Wheels()) {
        auto* wc = static_cast<WheelController*>(w);
        w->settings.mountPoint = inverse * (wc->transform()->position() - origin);
    }

    s.trailerHitch.enabled = trailerHitchEnabled;
    s.trailerHitch.attachRangeM = hitchRangeM;
    const Transform* point = hitchPoint.Get();
    s.trailerHitch.attachmentPoint = point ? inverse * (point->position() - origin) : hitchPointLocal;
    if (s.trailer.Enabled() != isTrailer) s.trailer.SetEnabled(isTrailer);
    s.trailer.attachmentPoint = trailerPointLocal;
    if (dimensions) s.SetDimensions(*dimensions);
    // Comes last so that it sees the values just copied in; Differential::Split counts on this
    // check.
    s.CheckSettings();
}

// Brings back only what a step may change. Differentials, wheel groups and the drivetrain root
// stay behind, because the simulation's copies hold translated links that would be translated
// again at the next push.
void VehicleController::PullFromSimulation() {
    if (!sim.value) return;
    const VehicleSimulation& s = *sim.value;
    engine = s.engine;
    clutch = s.clutch;
    transmission = s.transmission;
    transferCase = s.transferCase;
    tracks.left = s.tracks.left;
    tracks.right = s.tracks.right;
    // The simulation's belts go by its own wheel numbers, so the lists from the settings are put
    // back.
    tracks.left.settings = tracks.settings.left;
    tracks.right.settings = tracks.settings.right;
    input = s.input;
    tractionControl = s.tractionControl;
    flipOver = s.flipOver;
    fuel = s.fuel;
}

void VehicleController::PoseWheels() {
    if (!sim.value) return;
    std::vector<std::pair<bool, Handle<VehicleController>>> events;
    // Swapped out first, so that an event queued by a listener waits for the next call and does
    // not disturb this loop.
    events.swap(trailerEvents.value);
    for (const auto& [attached, other] : events) {
        if (attached) onTrailerAttached.Invoke(other.Get());
        else onTrailerDetached.Invoke(other.Get());
        // A listener may disable this vehicle, and Teardown then removes the simulation used
        // below.
        if (!sim.value) return;
    }
    const Transform* root = transform();
    const Vector3 origin = root->position();
    const Quaternion rotation = root->rotation();
    for (WheelSimulation* w : sim.value->Wheels()) {
        Transform* v = static_cast<WheelController*>(w)->visual.Get();
        if (!v) continue;
        v->SetPositionAndRotation(origin + rotation * w->visualLocalPosition, rotation * w->visualLocalRotation);
    }
}

// Sends only the input through the simulation and back. The result must land in the public field,
// since the next push overwrites the simulation's input with it.
void VehicleController::PollInput() {
    if (!sim.value) return;
    VehicleSimulation& s = *sim.value;
    s.input = input;
    s.PollInput();
    input = s.input;
}

// Lists attached wheels in simulation order, so an index here can differ from a wheel number in
// the settings. The cast holds because RebuildWheels attaches only WheelControllers.
std::vector<WheelController*> VehicleController::Wheels() const {
    std::vector<WheelController*> out;
    if (sim.value)
        for (WheelSimulation* w : sim.value->Wheels()) out.push_back(static_cast<WheelController*>(w));
    return out;
}

std::vector<WheelController*> VehicleController::PowertrainWheels() const {
    std::vector<WheelController*> out;
    if (sim.value)
        for (WheelSimulation* w : sim.value->PowertrainWheels()) out.push_back(static_cast<WheelController*>(w));
    return out;
}

// The first group of that name wins. The pointer leads into wheelGroups itself, so edits take
// effect at the next push, but it must not be kept while groups are added or removed.
VehicleWheelGroup* VehicleController::FindWheelGroup(const std::string& name) {
    for (VehicleWheelGroup& g : wheelGroups)
        if (g.name == name) return &g;
    return nullptr;
}

DifferentialSettings* VehicleController::FindDifferential(const std::string& name) {
    for (DifferentialSettings& d : differentials)
        if (d.name == name) return &d;
    return nullptr;
}

float VehicleController::Mass() const {
    const Rigidbody* rb = FindComponent<Rigidbody>();
    return rb ? rb->mass : 0.0f;
}
void VehicleController::SetMass(float kg) {
    if (Rigidbody* rb = FindComponent<Rigidbody>()) {
        rb->mass = kg;
        if (rb->Body()) rb->Body()->SetMass(kg);
    }
}
// Until the layout's centre has been placed, the rigidbody still holds another one, so the pending
// value is reported.
Vector3 VehicleController::MassCentre() const {
    const Rigidbody* rb = FindComponent<Rigidbody>();
    if (massLayout.enabled && !massCentrePlaced.value) return massLayout.centreOfMass;
    return rb ? rb->massCentre() : Vector3(0.0f);
}
void VehicleController::SetMassCentre(const Vector3& local) {
    // Set even without a rigidbody, so that ApplyMassLayout does not later replace a centre chosen
    // by the caller.
    massCentrePlaced.value = true;
    if (Rigidbody* rb = FindComponent<Rigidbody>()) rb->SetMassCentre(local);
}
// With a complete layout the inertia per axis is mass x radius² x factor: 1000 kg, 1.5 m and a
// factor of 2 give 4500 kg m². Otherwise the rigidbody works it out.
void VehicleController::RecomputeInertiaTensor(const Vector3& factors) {
    Rigidbody* rb = FindComponent<Rigidbody>();
    if (!rb) return;
    const Vector3 r = massLayout.gyrationRadiiM;
    if (!massLayout.enabled || !(r.x > 0.0f && r.y > 0.0f && r.z > 0.0f)) {
        rb->RecomputeInertiaTensor(factors);
        return;
    }
    if (!massCentrePlaced.value) ApplyMassLayout(*rb);
    if (PhysicsBody* b = rb->Body())
        b->SetInertiaTensor(Vector3(r.x * r.x * factors.x, r.y * r.y * factors.y, r.z * r.z * factors.z) * b->Mass());
}

// The centre is placed once, so a later SetMassCentre survives re-enabling, while the inertia is
// set again on every call.
void VehicleController::ApplyMassLayout(Rigidbody& rb) {
    if (!massLayout.enabled) return;
    if (!massCentrePlaced.value) {
        massCentrePlaced.value = true;
        rb.SetMassCentre(massLayout.centreOfMass);
    }
    PhysicsBody* b = rb.Body();
    const Vector3 r = massLayout.gyrationRadiiM;
    // A zero radius would leave an axis without inertia: that axis keeps the colliders' figure.
    if (!b || !(r.x > 0.0f && r.y > 0.0f && r.z > 0.0f)) return;
    b->SetInertiaTensor(Vector3(r.x * r.x, r.y * r.y, r.z * r.z) * b->Mass());
}
// An explicit size wins over the simulation's own figure, and is pushed again before each step.
Vector3 VehicleController::Dimensions() const {
    if (dimensions) return *dimensions;
    return sim.value ? sim.value->Dimensions() : Vector3(0.0f);
}
void VehicleController::SetDimensions(const Vector3& m) {
    dimensions = m;
    if (sim.value) sim.value->SetDimensions(m);
}

float VehicleController::Speed() const { return sim.value ? sim.value->Speed() : 0.0f; }
Vector3 VehicleController::LocalVelocity() const { return sim.value ? sim.value->LocalVelocity() : Vector3(0.0f); }
float VehicleController::ForwardVelocity() const { return sim.value ? sim.value->ForwardVelocity() : 0.0f; }
Vector3 VehicleController::LocalAcceleration() const {
    return sim.value ? sim.value->LocalAcceleration() : Vector3(0.0f);
}

// Reads the copy pulled after the last step, so it still answers when there is no simulation.
bool VehicleController::IsFlippedOver() const { return flipOver.IsFlippedOver(); }
bool VehicleController::TrailerInRange() const {
    return sim.value && sim.value->trailerHitch.TrailerInRange() != nullptr;
}
bool VehicleController::IsTrailerAttached() const {
    return sim.value && (sim.value->trailerHitch.IsAttached() || sim.value->trailer.IsAttached());
}
// The towed vehicle is looked for first: one in the middle of a train reports its trailer, not the
// vehicle pulling it.
VehicleController* VehicleController::AttachedVehicle() const {
    if (!sim.value) return nullptr;
    if (TrailerModule* t = sim.value->trailerHitch.AttachedTrailer()) return OwnerOf(t->Vehicle());
    if (TrailerHitchModule* h = sim.value->trailer.AttachedHitch()) return OwnerOf(h->Vehicle());
    return nullptr;
}
void VehicleController::ResyncTrailers() {
    if (sim.value) sim.value->trailerHitch.ResyncTrailers();
}

}  // namespace eng
