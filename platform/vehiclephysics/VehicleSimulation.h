#pragma once
// A vehicle on one rigid body, its wheels probing the ground. Each physics step (it registers
// itself with the world) runs these stages:
//   ActOnRequests: latched requests (engine, gears, flip-over, trailer);
//   UpdatePowertrain: steering, pedals, the gearbox's automatic choice, hill hold, the clutch and
//     the engine's torque;
//   LinkTrackBelts: a tracked machine's road wheels are tied into their belts;
//   ScanGroundAndSuspension: every wheel's probes find the ground now and where it will be at the
//     step's end; springs, dampers, anti-roll bars and the tyres' stiffness become solver rows;
//   Solve: one small solver resolves together the suspensions, the clutch, the locked and
//     limited-slip differentials, a tracked machine's belts and steering coupling, the brakes and
//     every tyre's grip (one budget for both
//     directions), against the body's velocity after gravity, so that a braked vehicle stands
//     still on a slope;
//   WriteBack: the impulses go to the body and the ground, the wheels spin, slips are kept;
//   PoseVisuals: the wheels' visuals are posed.
// Destroy the controller before its body.
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehiclephysics/Clutch.h"
#include "platform/vehiclephysics/Differential.h"
#include "platform/vehiclephysics/Engine.h"
#include "platform/vehiclephysics/FrictionPreset.h"
#include "platform/vehiclephysics/TrackedDrive.h"
#include "platform/vehiclephysics/TransferCase.h"
#include "platform/vehiclephysics/Transmission.h"
#include "platform/vehiclephysics/VehicleInput.h"
#include "platform/vehiclephysics/VehicleModules.h"
#include "platform/vehiclephysics/WheelSimulation.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

struct WheelGroup {
    std::string name;
    WheelSimulation* left = nullptr;
    WheelSimulation* right = nullptr;
    bool isSolidAxle = false;       // both wheels on one beam: they lean together
    float steerCoefficient = 0.0f;  // share of the steering this pair takes; negative steers opposite
    float antiRollStiffness = 0.0f; // N per m of difference between the two springs' compressions
};

struct VehicleSettings {
    float aeroDragNsPerM2 = 0.9f;   // N per (m/s)², 0.5 ρ Cd A; used unless both figures below are set
    float dragCoefficient = 0.0f;   // Cd, of the body's shape
    float frontalAreaM2 = 0.0f;     // A, m²
    // The drag factor the step uses: from Cd and A in sea-level air when both are set.
    float AeroDragFactor() const {
        return dragCoefficient > 0.0f && frontalAreaM2 > 0.0f ? 0.5f * kAirDensityKgPerM3 * dragCoefficient * frontalAreaM2
                                                              : aeroDragNsPerM2;
    }
    static constexpr float kAirDensityKgPerM3 = 1.225f;
    float steerSpeedDegPerS = 160.0f;  // how fast the wheels follow the input unless direct
    bool directSteering = false;    // wheels take the input at once
    int solverIterations = 4;  // at most; it stops early once the impulses settle
    // 1: each steered wheel points round the turn's centre on the unsteered axle's line, the
    // inner wheel taking the full angle; 0: both take the same angle.
    float ackermann = 1.0f;
    // Road-wheel angle the steering gives way by per kN of the tyres' side force (aligning
    // torque against the linkage's stiffness).
    float steerComplianceDegPerKN = 0.6f;
    // s the brakes keep holding on a slope after the foot brake is let go at rest, until the
    // drive takes the load (0: never).
    float hillHoldS = 1.5f;
    // Anti-lock: while the vehicle moves, no wheel's foot brake asks for more than its tyre can
    // carry at its peak grip under its load, so the braked wheels keep rolling (and steering)
    // near their peak slip. The handbrake is not held back.
    bool antiLockBrakes = true;
    ENG_FIELDS(VehicleSettings, aeroDragNsPerM2, dragCoefficient, frontalAreaM2, steerSpeedDegPerS, directSteering, solverIterations, ackermann,
               steerComplianceDegPerKN, hillHoldS, antiLockBrakes)
};

class VehicleSimulation {
    // First, so that they exist before the modules that are built with the controller.
    PhysicsWorld& world;
    PhysicsBody& body;

public:
    VehicleSimulation(PhysicsWorld& world, PhysicsBody& body, const VehicleSettings& settings = {});
    ~VehicleSimulation();
    VehicleSimulation(const VehicleSimulation&) = delete;
    VehicleSimulation& operator=(const VehicleSimulation&) = delete;

    VehicleSettings settings;

    // Drivetrain, each piece with its settings apart from its running state.
    Engine engine;
    Clutch clutch;
    Transmission transmission;
    TransferCase transferCase;
    // What the gearbox drives: a wheel or a differential (none: nothing is driven).
    DrivetrainLink drivetrainRoot;
    // A tracked machine's belts and skid steering (wheels by index); off unless enabled.
    TrackedDrive tracks;

    VehicleInputStates input;
    std::shared_ptr<const GroundDetectionPreset> groundDetectionPreset = GroundDetectionPreset::Standard();

    TractionControlModule tractionControl;
    FlipOverModule flipOver;
    TrailerHitchModule trailerHitch;
    TrailerModule trailer;
    FuelModule fuel;

    // Game-side owner (the vehicle component), for code that meets the simulation first.
    void* userPointer = nullptr;
    // Names the vehicle in warnings about its settings.
    std::string name = "vehicle";

    // Holds every setting to what the step relies on (VehicleSettingsCheck.h): a bad value is
    // reported once and replaced. Wheels and differentials are checked as they are added and
    // everything on the first step; an owner that hands settings over later calls this after.
    void CheckSettings();

    PhysicsWorld& World() const { return world; }
    PhysicsBody& Body() const { return body; }

    // Wheels, in the order they were added.
    WheelSimulation& AddWheel(const WheelSettings& settings);
    // A wheel owned elsewhere (a wheel component), appended in order. The owner removes it with
    // RemoveWheel before it goes.
    void AttachWheel(WheelSimulation& wheel);
    const std::vector<WheelSimulation*>& Wheels() const { return wheelList; }
    int IndexOf(const WheelSimulation* wheel) const;
    // Takes one wheel out of the simulation (remote copies keep their wheel objects); the groups
    // and differentials that named it see none.
    void RemoveWheel(WheelSimulation* wheel);
    // Wheels the gearbox drives, in wheel order.
    std::vector<WheelSimulation*> PowertrainWheels() const;

    WheelGroup& AddWheelGroup(const std::string& name, WheelSimulation* left, WheelSimulation* right);
    std::vector<WheelGroup>& WheelGroups() { return groups; }
    WheelGroup* FindWheelGroup(const std::string& name);

    Differential& AddDifferential(const DifferentialSettings& settings);
    std::vector<Differential>& Differentials() { return differentials; }
    Differential* FindDifferential(const std::string& name);

    float Mass() const { return body.Mass(); }
    void SetMass(float kg) { body.SetMass(kg); }
    Vector3 MassCentre() const { return body.MassCentre(); }
    void SetMassCentre(const Vector3& local) { body.SetMassCentre(local); }
    void RecomputeInertiaTensor(const Vector3& factors) { body.RecomputeInertiaTensor(factors); }
    // x width, y height, z length, m. Measured from the colliders and wheels until set.
    Vector3 Dimensions() const;
    void SetDimensions(const Vector3& m) { dimensions = m; dimensionsSet = true; }

    float Speed() const { return speed; }                      // m/s
    Vector3 LocalVelocity() const { return localVelocity; }    // m/s, body axes
    float ForwardVelocity() const { return localVelocity.z; }  // m/s
    Vector3 LocalAcceleration() const { return localAcceleration; }  // m/s², body axes
    float TotalRatio() const;  // engine turns per wheel turn through gearbox, transfer case and final drive

    // Reads the input providers into the input states (see VehicleInput.h). Once per frame.
    void PollInput();
    // One physics step; called by the world.
    void FixedStep(float dt);

private:
    // The stages of one step, in order.
    struct Step;
    void ReadMotion(Step& step);
    void ActOnRequests(float dt);
    void UpdatePowertrain(Step& step);
    void PrepareBody(Step& step);
    void LinkTrackBelts(Step& step);
    void SteerWheels(Step& step);
    void ScanGroundAndSuspension(Step& step);
    void PrepareSolverRows(Step& step);
    void Solve(Step& step);
    // The ground scan's and the solver's own stages (VehicleGroundScan.cpp, VehicleSolver.cpp).
    struct GroundScan;
    struct Solver;
    void WriteBack(Step& step);
    void PoseVisuals(const Step& step);

    void CheckWheel(WheelSimulation& wheel, size_t index);
    void BuildDriveWeights();
    void AddLinkWeights(const DrivetrainLink& link, float weight, std::vector<float>& out, int depth) const;

    uint64_t stepHandle = 0;
    std::vector<std::unique_ptr<WheelSimulation>> wheels;
    std::vector<WheelSimulation*> wheelList;
    std::vector<WheelGroup> groups;
    std::vector<Differential> differentials;
    std::vector<float> driveWeights;  // per wheel: d(shaft speed)/d(wheel speed)
    // What a wheel's tyre carries from one step to the next.
    struct WheelMemory {
        float combinedSlip = 0.0f;   // over the peak slip
        float lateralForceN = 0.0f;  // for the steering's give
        float lateralDeflection = 0.0f;  // m the tread is bent sideways
        // The step's solved forces, N (and the brake's N m): the next step's solver starts from them.
        float supportN = 0.0f, longN = 0.0f, latN = 0.0f, brakeNm = 0.0f;
    };
    std::vector<WheelMemory> memory;
    Vector3 dimensions{0.0f};
    bool dimensionsSet = false;
    float speed = 0.0f;
    Vector3 localVelocity{0.0f};
    Vector3 localAcceleration{0.0f};
    Vector3 lastVelocity{0.0f};
    bool hasLastVelocity = false;
    float steerInput = 0.0f;   // smoothed, -1..1
    float lastClutchTorqueNm = 0.0f;
    bool easingAfterUpshift = false;
    bool hillHoldArmed = false;
    float hillHoldTimer = 0.0f;
    struct Scratch;
    std::unique_ptr<Scratch> scratch;
    bool settingsChecked = false;
    std::unordered_set<std::string> reportedSettings;  // each bad setting and value, once
};

}  // namespace eng
