#pragma once
// The vehicle as a component, on the object that carries its Rigidbody. Its wheels are the
// WheelController components below it, in hierarchy order (inactive ones keep their place in
// that order, so drivetrain links by wheel index stay valid); wheel groups and differentials name
// wheels by that order.
//
// The fields are the vehicle's settings and the drivetrain pieces with their running state; they
// are the ones the simulation uses: before every physics step they are handed to it, after the
// step its state comes back into them, so code reads engine.Rpm() or transmission.Gear() and
// writes engine.settings.maxPowerKW or transmission.ShiftInto(2) on the component at any time.
//
// Input: providers are polled once per frame in Update (when input.automaticInputFromProviders);
// requests stay latched in `input` until a physics step has acted on them.
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehiclephysics/VehicleSimulation.h"
#include "platform/vehiclephysics/WheelController.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct VehicleWheelGroup {
    std::string name;
    Handle<WheelController> left;
    Handle<WheelController> right;
    bool isSolidAxle = false;
    float steerCoefficient = 0.0f;  // share of the steering; negative steers opposite
    float antiRollStiffness = 0.0f; // N per m of difference between the pair's spring compressions
    ENG_FIELDS(VehicleWheelGroup, name, left, right, isSolidAxle, steerCoefficient, antiRollStiffness)
};

// Where the vehicle's mass sits, when it is not to follow the colliders (a chassis box is hollow:
// engine, axles and frame put a real vehicle's centre of mass far lower than the box's middle).
struct VehicleMassLayout {
    bool enabled = false;
    Vector3 centreOfMass{0.0f};    // body-local m
    // Radii of gyration about the centre of mass, m, per body axis (x pitch, y yaw, z roll): the
    // inertia is the mass times their squares, so it follows the mass when that changes.
    Vector3 gyrationRadiiM{0.0f};
    ENG_FIELDS(VehicleMassLayout, enabled, centreOfMass, gyrationRadiiM)
};

class VehicleController : public Component {
    ENG_COMPONENT(VehicleController)

    VehicleSettings settings;
    Engine engine;
    Clutch clutch;
    Transmission transmission;
    TransferCase transferCase;
    // Outputs are wheels (by wheel order) or other differentials (by index here).
    std::vector<DifferentialSettings> differentials;
    DrivetrainLink drivetrainRoot;  // what the gearbox drives
    // A tracked machine's belts (road wheels by wheel order) and skid steering; off unless enabled.
    TrackedDrive tracks;
    std::vector<VehicleWheelGroup> wheelGroups;
    VehicleInputStates input;
    std::shared_ptr<const GroundDetectionPreset> groundDetectionPreset = GroundDetectionPreset::Standard();

    TractionControlModule tractionControl;
    FlipOverModule flipOver;
    FuelModule fuel;
    // Towing: the hitch sits at hitchPoint when it is set, else at hitchPointLocal (body-local m).
    bool trailerHitchEnabled = false;
    Handle<Transform> hitchPoint;
    Vector3 hitchPointLocal{0.0f};
    float hitchRangeM = 1.5f;
    // Being towed: this vehicle is a trailer, attached at trailerPointLocal (body-local m).
    bool isTrailer = false;
    Vector3 trailerPointLocal{0.0f};
    VehicleMassLayout massLayout;

    ENG_FIELDS(VehicleController, settings, engine, clutch, transmission, transferCase, differentials, drivetrainRoot,
               tracks, wheelGroups, tractionControl, flipOver, fuel, trailerHitchEnabled, hitchPoint, hitchPointLocal,
               hitchRangeM, isTrailer, trailerPointLocal, massLayout)

    // Raised after the step in which a trailer was attached to or detached from this hitch, or
    // this trailer to or from a hitch.
    Event<VehicleController*> onTrailerAttached;
    Event<VehicleController*> onTrailerDetached;

    VehicleController() = default;
    // A copy takes every field; the running simulation and its links (Unshared) stay behind.
    VehicleController(const VehicleController& other) = default;
    ~VehicleController() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

    // The running simulation; none until the body exists (at the latest, the next physics step).
    VehicleSimulation* Simulation() const { return sim.value.get(); }
    Rigidbody* rigidbody() const { return FindComponent<Rigidbody>(); }

    // Wheels being simulated, in order.
    std::vector<WheelController*> Wheels() const;
    std::vector<WheelController*> PowertrainWheels() const;
    VehicleWheelGroup* FindWheelGroup(const std::string& name);
    DifferentialSettings* FindDifferential(const std::string& name);

    // The body's, through its Rigidbody.
    float Mass() const;
    void SetMass(float kg);
    // Until the body has one of its own, the mass layout's centre when it is enabled.
    Vector3 MassCentre() const;
    void SetMassCentre(const Vector3& local);
    // With the mass layout enabled, from its radii of gyration (scaled per axis), else from the
    // colliders.
    void RecomputeInertiaTensor(const Vector3& factors);
    // x width, y height, z length, m; measured until set.
    Vector3 Dimensions() const;
    void SetDimensions(const Vector3& m);

    float Speed() const;                // m/s
    Vector3 LocalVelocity() const;      // m/s, body axes
    float ForwardVelocity() const;      // m/s
    Vector3 LocalAcceleration() const;  // m/s², body axes

    bool IsFlippedOver() const;
    bool TrailerInRange() const;
    bool IsTrailerAttached() const;
    // The trailer on this hitch, or the vehicle this trailer hangs on.
    VehicleController* AttachedVehicle() const;
    // Finds again every trailer of the world, also those made before this hitch.
    void ResyncTrailers();

    // Reads the providers into `input` now (Update does it once per frame).
    void PollInput();

private:
    friend class WheelController;
    bool EnsureSimulation();
    void Teardown();
    void WheelsChanged() { wheelsDirty.value = true; }
    void DetachWheel(WheelController* wheel);
    void RebuildWheels();
    DrivetrainLink MapLink(const DrivetrainLink& link) const;
    TrackBeltSettings MapBelt(const TrackBeltSettings& belt) const;
    void PushToSimulation();
    void PullFromSimulation();
    void PoseWheels();
    void ApplyMassLayout(Rigidbody& rb);

    detail::Unshared<std::unique_ptr<VehicleSimulation>> sim;
    detail::Unshared<std::shared_ptr<PhysicsWorld>> world;
    detail::Unshared<Handle<Rigidbody>> body;
    detail::Unshared<ListenerId> bodyListener;
    detail::Unshared<uint64_t> pushHandle;
    detail::Unshared<uint64_t> pullHandle;
    detail::Unshared<int> poseListener;
    detail::Unshared<bool> wheelsDirty;
    // Every wheel component below, in order (slots), and each one's index in the simulation.
    detail::Unshared<std::vector<Handle<WheelController>>> slots;
    detail::Unshared<std::vector<int>> simIndex;
    // Trailer events of the step, raised after it.
    detail::Unshared<std::vector<std::pair<bool, Handle<VehicleController>>>> trailerEvents;
    std::optional<Vector3> dimensions;
    // The layout's centre is put on the body once; later moves (the stance fix-up) are kept.
    detail::Unshared<bool> massCentrePlaced;
};

}  // namespace eng
