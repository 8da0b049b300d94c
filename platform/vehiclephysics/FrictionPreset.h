#pragma once
// Tyre grip per surface, and the ground-detection preset that picks one from what a wheel touches.
#include "platform/physics/PhysicsCollider.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

// Grip as a function of how fast the tyre slides over the ground: full grip up to peakSlipMps,
// falling to slideGrip by slideSlipMps and staying there.
struct FrictionPreset {
    std::string name = "DefaultTireFrictionPreset";
    float peakGrip = 1.0f;        // friction coefficient while gripping
    float slideGrip = 0.8f;       // friction coefficient while sliding
    float peakSlipMps = 0.5f;     // m/s of sliding still at full grip
    float slideSlipMps = 3.0f;    // m/s of sliding from which the grip is slideGrip
    float rollingResistance = 0.015f;  // rolling drag as a share of the wheel's load

    float GripAt(float slipMps) const;

    static std::shared_ptr<const FrictionPreset> Default();
    static std::shared_ptr<const FrictionPreset> Mud();
    static std::shared_ptr<const FrictionPreset> Water();
    static std::shared_ptr<const FrictionPreset> Ice();
};

struct SurfaceRule {
    std::string colliderTag;    // matches the collider's tag when not empty
    std::string materialName;   // matches the collider's material name when not empty
    std::shared_ptr<const FrictionPreset> preset;
};

struct GroundDetectionPreset {
    std::string name = "DefaultGroundDetection";
    std::shared_ptr<const FrictionPreset> fallback = FrictionPreset::Default();
    std::vector<SurfaceRule> rules;

    // The first matching rule's preset, else the fallback (never null).
    std::shared_ptr<const FrictionPreset> Resolve(const PhysicsCollider* ground) const;

    // Mud for "MudSurface" and water for "WaterSurface", by tag or by material name.
    static std::shared_ptr<GroundDetectionPreset> Standard();
};

}  // namespace eng
