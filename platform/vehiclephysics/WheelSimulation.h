#pragma once
// One ray-cast wheel: its suspension, its tyre against the ground and its own spin. Settings are
// what the game tunes; the rest is written by the vehicle controller every step.
#include "platform/core/Fields.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehiclephysics/Curve.h"
#include "platform/vehiclephysics/FrictionPreset.h"

namespace eng {

enum class WheelSide { Left, Right, Center };

struct WheelFriction {
    float slipCoefficient = 1.0f;   // scales how much sliding the tyre tolerates before losing grip
    float forceCoefficient = 1.0f;  // scales the grip of the active preset
    ENG_FIELDS(WheelFriction, slipCoefficient, forceCoefficient)
};

// A tyre's own grip on one kind of ground (a preset's `terrain`): a mud tyre bites in mud, a road
// tyre does not. Scales the grip on top of the wheel's friction coefficients.
struct TerrainGrip {
    std::string terrain;
    float forward = 1.0f;
    float sideways = 1.0f;
    ENG_FIELDS(TerrainGrip, terrain, forward, sideways)
};

struct WheelSettings {
    Vector3 mountPoint{0.0f};     // body-local m: wheel centre with the spring fully compressed
    WheelSide side = WheelSide::Left;
    float radius = 0.4f;          // m
    float width = 0.3f;           // m
    float massKg = 25.0f;         // kg, for the wheel's spin inertia
    float springMaxLength = 0.3f; // m of travel below the mount point
    float springMaxForce = 16000.0f;   // N at full compression (for a linear curve)
    Curve springCurve;                 // compression 0..1 -> share of springMaxForce (empty: linear)
    float damperBumpForce = 4000.0f;   // N at 1 m/s compressing (for a linear curve)
    Curve damperBumpCurve;             // m/s -> multiplier (empty: linear)
    float damperReboundForce = 2500.0f;// N at 1 m/s extending
    Curve damperReboundCurve;          // m/s -> multiplier (empty: linear)
    float depenetrationSpring = 0.01f; // share of the rim's penetration removed per step
    float depenetrationDamping = 0.5f; // share of the penetrating speed removed per step
    float rimOffset = 0.0f;            // m the visual sits outboard of the mount point
    float maxBrakeTorqueNm = 3000.0f;
    float maxHandbrakeTorqueNm = 0.0f;
    float maxSteerAngleDeg = 35.0f;    // at steer coefficient 1
    WheelFriction forwardFriction;
    WheelFriction sidewaysFriction;
    int scanResolutionForward = 1;     // ground rays along the tyre's length
    int scanResolutionSide = 1;        // ground rays across its width
    LayerMask groundMask = LayerMask::All();
    // Kinds of ground not listed grip as the preset and the friction coefficients say.
    std::vector<TerrainGrip> terrainGrip;
    // Off for a tyre made to dig: locked, it ploughs a wedge of loose ground ahead of it and stops
    // sooner there than one held rolling. Anti-lock acts only where the vehicle's switch is on too.
    bool antiLockBrakes = true;
    ENG_FIELDS(WheelSettings, mountPoint, side, radius, width, massKg, springMaxLength, springMaxForce, springCurve,
               damperBumpForce, damperBumpCurve, damperReboundForce, damperReboundCurve, depenetrationSpring,
               depenetrationDamping, rimOffset, maxBrakeTorqueNm, maxHandbrakeTorqueNm, maxSteerAngleDeg,
               forwardFriction, sidewaysFriction, scanResolutionForward, scanResolutionSide, groundMask, terrainGrip,
               antiLockBrakes)

    // The entry for the preset's kind of ground, or 1 and 1.
    const TerrainGrip& TerrainGripOn(const FrictionPreset& preset) const {
        static const TerrainGrip kNeutral;
        for (const TerrainGrip& g : terrainGrip)
            if (g.terrain == preset.terrain) return g;
        return kNeutral;
    }
};

class WheelSimulation {
public:
    WheelSimulation() = default;
    // Everything but the settings is running state of one simulation: a copy starts afresh.
    WheelSimulation(const WheelSimulation& other) : settings(other.settings) {}
    WheelSimulation& operator=(const WheelSimulation& other) {
        settings = other.settings;
        return *this;
    }

    WheelSettings settings;

    // Contact, updated every step.
    bool isGrounded = false;
    Vector3 hitPoint{0.0f};
    Vector3 hitNormal{0.0f, 1.0f, 0.0f};
    Vector3 hitForwardDir{0.0f, 0.0f, 1.0f};
    Vector3 hitSidewaysDir{1.0f, 0.0f, 0.0f};
    PhysicsCollider* hitCollider = nullptr;  // valid during the step that found it
    float forwardSlip = 0.0f;   // negative when the tyre spins faster than the ground, positive when it drags
    float sidewaysSlip = 0.0f;  // m/s across the tyre
    float load = 0.0f;          // N pressing the tyre down
    std::shared_ptr<const FrictionPreset> activeFrictionPreset = FrictionPreset::Default();
    const std::string& ActiveFrictionPresetName() const { return activeFrictionPreset->name; }

    // Suspension.
    float springLength = 0.0f;       // m, current length below the mount point
    float springCompression = 0.0f;  // 0 hanging .. 1 fully compressed
    float suspensionForce = 0.0f;    // N

    // Spin and torques.
    float angularVelocity = 0.0f;  // rad/s, positive rolling forward
    float Rpm() const { return angularVelocity * 9.5492966f; }
    float motorTorque = 0.0f;      // N m from the drivetrain at the last step
    float brakeTorque = 0.0f;      // N m the brakes were asked for at the last step
    float steerAngle = 0.0f;       // degrees, positive to the right
    float spinAngle = 0.0f;        // degrees, 0..360

    // The visual's pose, world and relative to the body. The game copies it to its wheel object.
    Vector3 visualPosition{0.0f};
    Quaternion visualRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 visualLocalPosition{0.0f};
    Quaternion visualLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};

    float Inertia() const;  // kg m²

    // Game-side id and pointer of the wheel object this controller belongs to.
    uint64_t userId = 0;
    void* userPointer = nullptr;
};

}  // namespace eng
