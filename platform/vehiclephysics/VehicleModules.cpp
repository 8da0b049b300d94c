/*
 * Runs a vehicle's add-on behaviours inside its physics step: wheelspin control, righting after a
 * roll-over, trailer coupling and fuel use. The powertrain stage takes a throttle factor and extra
 * brake torque from here, latched requests drive the flip-over and the hitch, and fuel is burnt
 * once the solver has set the engine's speed. Hitches and enabled trailers meet through a registry
 * kept per physics world. Attach() sets the pointers on both sides and Detach() alone clears them.
 */
#include "platform/vehiclephysics/VehicleModules.h"

#include "platform/vehiclephysics/VehicleSimulation.h"

#include <algorithm>
#include <map>

namespace eng {

namespace {

// Hitches and trailers of each world, so that either side finds the other whatever came first.
struct HitchRegistry {
    std::vector<TrailerHitchModule*> hitches;
    std::vector<TrailerModule*> trailers;
};

std::map<const PhysicsWorld*, HitchRegistry>& Registries() {
    static std::map<const PhysicsWorld*, HitchRegistry> registries;
    return registries;
}

template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

float TractionControlModule::Apply(VehicleSimulation& vehicle, std::vector<float>& extraBrakeNm) const {
    const auto driven = vehicle.PowertrainWheels();
    if (driven.empty()) {
        lastThrottleFactor = 1.0f;
        return 1.0f;
    }
    int spinning = 0;
    const float range = std::max(0.01f, slipRange);
    for (WheelSimulation* w : driven) {
        // An airborne wheel is neither braked nor counted, so one driven wheel off the ground is
        // enough to keep the throttle uncut.
        if (!w->isGrounded) continue;
        // Negative slip is a tyre turning faster than the ground under it.
        const float excess = -w->forwardSlip - slipThreshold;
        if (excess <= 0.0f) continue;
        ++spinning;
        // With the defaults, a slip of -0.325 is 0.175 over the threshold: the action is 0.5, and
        // a brake share of 0.5 then adds a quarter of the wheel's full brake torque.
        const float action = Scalar::Clamp01(excess / range);
        const int index = vehicle.IndexOf(w);
        if (index >= 0 && static_cast<size_t>(index) < extraBrakeNm.size())
            extraBrakeNm[static_cast<size_t>(index)] += action * Scalar::Clamp01(brakeShare) * w->settings.maxBrakeTorqueNm;
    }
    lastThrottleFactor = spinning == static_cast<int>(driven.size()) ? 1.0f - Scalar::Clamp01(throttleCut) : 1.0f;
    return lastThrottleFactor;
}

void FlipOverModule::RightVehicle(VehicleSimulation& vehicle) const {
    PhysicsBody& body = vehicle.Body();
    Vector3 forward = body.LocalToWorldDirection(Vector3(0, 0, 1));
    forward.y = 0.0f;
    if (Vec3::SqrMagnitude(forward) < 1e-6f) {
        // Pointing straight up or down: the roof or floor tells the heading instead.
        forward = body.LocalToWorldDirection(Vector3(0, 1, 0));
        forward.y = 0.0f;
    }
    body.SetPose(body.Position() + Vector3(0.0f, std::max(0.0f, liftHeightM), 0.0f),
                 Quat::RotationLookingAlong(forward, Vector3(0, 1, 0)));
    body.SetVelocity(Vector3(0.0f));
    body.SetAngularVelocity(Vector3(0.0f));
}

void FlipOverModule::Update(VehicleSimulation& vehicle, float dt, bool request) {
    const PhysicsBody& body = vehicle.Body();
    const float upDot = body.LocalToWorldDirection(Vector3(0, 1, 0)).y;
    // upDot is the cosine of the tilt, so it falls as the vehicle leans: the default 60 degrees
    // compares with 0.5, and a vehicle on its side gives 0.
    const bool tilted = upDot < std::cos(flipAngleDeg * Scalar::Deg2Rad);
    const bool slow = glm::length(body.Velocity()) < maxSpeedMps;
    // A single step upright or moving fast restarts the count; the default 0.5 s is about 25 steps
    // of 0.02 s.
    timer = tilted && slow ? timer + dt : 0.0f;
    flippedOver = timer >= detectDelayS;
    // The caller clears the request each step, so one made before the delay is up is dropped, not
    // kept.
    if (request && flippedOver) {
        RightVehicle(vehicle);
        flippedOver = false;
        timer = 0.0f;
    }
}

TrailerHitchModule::TrailerHitchModule(VehicleSimulation& v) : vehicle(&v) {
    Registries()[&v.World()].hitches.push_back(this);
    ResyncTrailers();
}

TrailerHitchModule::~TrailerHitchModule() {
    Detach();
    auto& reg = Registries();
    auto it = reg.find(&vehicle->World());
    if (it == reg.end()) return;
    Erase(it->second.hitches, this);
    if (it->second.hitches.empty() && it->second.trailers.empty()) reg.erase(it);
}

void TrailerHitchModule::ResyncTrailers() {
    trailers.clear();
    for (TrailerModule* t : Registries()[&vehicle->World()].trailers)
        if (t->enabled && &t->Vehicle() != vehicle) trailers.push_back(t);
}

Vector3 TrailerHitchModule::WorldAttachmentPoint() const { return vehicle->Body().LocalToWorldPoint(attachmentPoint); }

TrailerModule* TrailerHitchModule::TrailerInRange() const {
    TrailerModule* best = nullptr;
    float bestDistance = attachRangeM;
    const Vector3 here = WorldAttachmentPoint();
    for (TrailerModule* t : trailers) {
        if (t->IsAttached()) continue;
        const float d = Vec3::Distance(here, t->WorldAttachmentPoint());
        // Starting from attachRangeM, this accepts a trailer exactly at the limit, and of two
        // equally near the later in the list wins.
        if (d <= bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}

bool TrailerHitchModule::Attach(TrailerModule& t) {
    if (attached || t.IsAttached() || &t.Vehicle() == vehicle) return false;
    PhysicsWorld& world = vehicle->World();
    joint = world.CreateHitchJoint(vehicle->Body(), attachmentPoint, t.Vehicle().Body(), t.attachmentPoint);
    if (!joint) return false;
    attached = &t;
    t.hitch = this;
    t.Vehicle().input.handbrakeInput = 0.0f;
    if (onTrailerAttached) onTrailerAttached(t);
    if (t.onAttached) t.onAttached(*this);
    return true;
}

void TrailerHitchModule::Detach() {
    if (!attached) return;
    TrailerModule* t = attached;
    // Both links are cleared before the joint goes and the callbacks run, so these see the pair as
    // parted and a nested Detach() returns at once.
    attached = nullptr;
    t->hitch = nullptr;
    vehicle->World().Destroy(joint);
    joint = nullptr;
    t->Vehicle().input.brakeInput = 0.0f;
    if (onTrailerDetached) onTrailerDetached(*t);
    if (t->onDetached) t->onDetached(*this);
}

void TrailerHitchModule::Update(bool request) {
    if (!request) return;
    if (attached) {
        Detach();
        return;
    }
    if (TrailerModule* t = TrailerInRange()) Attach(*t);
}

TrailerModule::TrailerModule(VehicleSimulation& v) : vehicle(&v) {}

TrailerModule::~TrailerModule() { SetEnabled(false); }

Vector3 TrailerModule::WorldAttachmentPoint() const { return vehicle->Body().LocalToWorldPoint(attachmentPoint); }

void TrailerModule::SetEnabled(bool value) {
    if (value == enabled) return;
    enabled = value;
    auto& reg = Registries();
    HitchRegistry& mine = reg[&vehicle->World()];
    if (enabled) {
        mine.trailers.push_back(this);
        for (TrailerHitchModule* h : mine.hitches)
            if (&h->Vehicle() != vehicle) h->trailers.push_back(this);
        return;
    }
    // Leaving the lists alone would not do: the hitch would still hold this trailer and its joint,
    // even when the destructor is the caller.
    if (hitch) hitch->Detach();
    Erase(mine.trailers, this);
    for (TrailerHitchModule* h : mine.hitches) Erase(h->trailers, this);
    // This frees what mine refers to, so nothing may use mine after it.
    if (mine.hitches.empty() && mine.trailers.empty()) reg.erase(&vehicle->World());
}

void TrailerModule::Update() {
    if (!hitch) return;
    const VehicleInputStates& tow = hitch->Vehicle().input;
    vehicle->input.brakeInput = tow.brakesEngaged ? std::max(tow.brakeInput, tow.handbrakeInput) : 0.0f;
}

void FuelModule::Update(VehicleSimulation& vehicle, float dt) {
    if (!enabled) return;
    const Engine& engine = vehicle.engine;
    if (!engine.IsRunning()) return;
    // Power times litres per kWh is litres per hour, hence the 3600: 100 kW at the defaults burns
    // 100 * 0.3 + 1 = 31 L an hour, about 0.0086 L a second.
    const float burnt = (engine.OutputPowerKW() * std::max(0.0f, litresPerKWh) + std::max(0.0f, idleLitresPerHour)) * dt / 3600.0f;
    amountL = Scalar::Clamp(amountL - burnt, 0.0f, std::max(0.0f, capacityL));
}

}  // namespace eng
