#pragma once
// Optional behaviours of a vehicle. Every controller carries one of each; each is off until enabled
// (the flip-over module is on). They run inside the controller's physics step.
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

#include <functional>
#include <vector>

namespace eng {

class VehicleSimulation;
class PhysicsHitchJoint;
class TrailerModule;

// Brakes a driven wheel that spins faster than the ground and eases the throttle when they all do.
class TractionControlModule {
public:
    bool enabled = false;
    float slipThreshold = 0.15f;   // forward slip (magnitude) tolerated before it acts
    float slipRange = 0.35f;       // slip over the threshold at which it acts fully
    float brakeShare = 0.5f;       // share of a wheel's brake torque used at full action
    float throttleCut = 0.7f;      // share of the throttle removed when every driven wheel spins
    ENG_FIELDS(TractionControlModule, enabled, slipThreshold, slipRange, brakeShare, throttleCut)

    // Per driven wheel (by wheel index): extra brake torque, N m; returns the throttle factor.
    float Apply(VehicleSimulation& vehicle, std::vector<float>& extraBrakeNm) const;
    float LastThrottleFactor() const { return lastThrottleFactor; }

private:
    mutable float lastThrottleFactor = 1.0f;
};

// Notices a vehicle lying on its side or roof and puts it back on its wheels on request.
class FlipOverModule {
public:
    bool enabled = true;
    float flipAngleDeg = 60.0f;     // tilt from upright from which the vehicle counts as flipped
    float maxSpeedMps = 3.0f;       // only when nearly at rest
    float detectDelayS = 0.5f;      // s it must stay so
    float liftHeightM = 1.0f;       // m it is lifted when righted
    ENG_FIELDS(FlipOverModule, enabled, flipAngleDeg, maxSpeedMps, detectDelayS, liftHeightM)

    bool IsFlippedOver() const { return flippedOver; }
    // Level and heading-keeping pose, lifted; velocities cleared.
    void RightVehicle(VehicleSimulation& vehicle) const;
    void Update(VehicleSimulation& vehicle, float dt, bool request);

private:
    bool flippedOver = false;
    float timer = 0.0f;
};

// On a towing vehicle: finds trailers near its attachment point and hitches one.
class TrailerHitchModule {
public:
    bool enabled = false;
    Vector3 attachmentPoint{0.0f};  // body-local m
    float attachRangeM = 1.5f;      // m between the two attachment points

    std::function<void(TrailerModule&)> onTrailerAttached;
    std::function<void(TrailerModule&)> onTrailerDetached;

    // Trailers that this hitch considers: every enabled trailer of the same world, whether it was
    // made before or after the hitch. Kept up to date by the trailers; this finds them all again.
    void ResyncTrailers();
    const std::vector<TrailerModule*>& Trailers() const { return trailers; }
    // The nearest free trailer within range, or null.
    TrailerModule* TrailerInRange() const;
    bool IsAttached() const { return attached != nullptr; }
    TrailerModule* AttachedTrailer() const { return attached; }
    bool Attach(TrailerModule& trailer);
    void Detach();
    VehicleSimulation& Vehicle() const { return *vehicle; }
    Vector3 WorldAttachmentPoint() const;

    void Update(bool request);

    explicit TrailerHitchModule(VehicleSimulation& v);
    ~TrailerHitchModule();
    TrailerHitchModule(const TrailerHitchModule&) = delete;
    TrailerHitchModule& operator=(const TrailerHitchModule&) = delete;

private:
    friend class TrailerModule;
    VehicleSimulation* vehicle;
    std::vector<TrailerModule*> trailers;
    TrailerModule* attached = nullptr;
    PhysicsHitchJoint* joint = nullptr;
};

// On a trailer's own controller.
class TrailerModule {
public:
    bool Enabled() const { return enabled; }
    Vector3 attachmentPoint{0.0f};  // body-local m

    std::function<void(TrailerHitchModule&)> onAttached;
    std::function<void(TrailerHitchModule&)> onDetached;

    TrailerHitchModule* AttachedHitch() const { return hitch; }
    bool IsAttached() const { return hitch != nullptr; }
    VehicleSimulation& Vehicle() const { return *vehicle; }
    Vector3 WorldAttachmentPoint() const;
    // Enabling registers the trailer with the world, so hitches made before and after find it.
    void SetEnabled(bool value);
    // While attached, the trailer brakes with its tow vehicle.
    void Update();

    explicit TrailerModule(VehicleSimulation& v);
    ~TrailerModule();
    TrailerModule(const TrailerModule&) = delete;
    TrailerModule& operator=(const TrailerModule&) = delete;

private:
    friend class TrailerHitchModule;
    VehicleSimulation* vehicle;
    TrailerHitchModule* hitch = nullptr;
    bool enabled = false;
};

// Fuel carried and burnt in proportion to the engine's output. An empty tank stops the engine.
class FuelModule {
public:
    bool enabled = false;
    float capacityL = 80.0f;
    float amountL = 80.0f;
    float litresPerKWh = 0.3f;   // L burnt per kWh delivered
    float idleLitresPerHour = 1.0f;
    ENG_FIELDS(FuelModule, enabled, capacityL, amountL, litresPerKWh, idleLitresPerHour)

    bool IsEmpty() const { return enabled && amountL <= 0.0f; }
    void Update(VehicleSimulation& vehicle, float dt);
};

}  // namespace eng
