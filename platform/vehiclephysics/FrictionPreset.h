#pragma once
// Tyre grip per surface, and the ground-detection preset that picks one from what a wheel touches.
#include "platform/physics/PhysicsCollider.h"
#include "platform/vehiclephysics/Curve.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The kinds of ground a map tells apart.
enum class GroundSurface { Road, Gravel, Dirt, Grass, Rock, Sand, Mud };
constexpr size_t kGroundSurfaceCount = 7;
// "road", "gravel", ...: the surface's name in lower case.
const char* SurfaceName(GroundSurface surface);

// How a tyre grips one surface. The tyre's force rises with slip (the slip ratio along it, the
// slip angle across it) to a peak at peakSlipRatio or peakSlipAngleDeg and falls past it towards
// slideGrip. Both directions share one budget: the combined slip is the length of the two slips,
// each over its peak slip, and the force is at most the grip at that combined slip times the load.
// Grip per unit load falls as the load rises above nominalLoadN.
struct FrictionPreset {
    std::string name = "DefaultTireFrictionPreset";
    float peakGrip = 0.9f;          // friction coefficient at the peak, at the nominal load
    float slideGrip = 0.7f;         // friction coefficient when sliding far past the peak
    float peakSlipRatio = 0.12f;    // slip ratio of the peak along the tyre
    float peakSlipAngleDeg = 7.0f;  // slip angle of the peak across the tyre
    // Combined slip over its peak (1 at the peak) -> share of peakGrip. Empty: rising through
    // 0.65 at 0.4 to 1 at the peak, then falling to slideGrip by four times the peak slip.
    Curve slipCurve;
    float loadSensitivity = 0.2f;   // share of grip lost per nominal load above it (gained below)
    float nominalLoadN = 5000.0f;   // N on one tyre
    float rollingResistance = 0.015f;  // rolling drag as a share of the wheel's load
    // The kind of ground a tyre's own grip table names: "ground" for firm and loose ground,
    // "mud", "water" or "ice".
    std::string terrain = "ground";

    // Share of the peak grip at a combined slip (over the peak slip), from the curve.
    float ShareAt(float combinedSlip) const;
    // Rise of that share per unit of combined slip near zero: with the peak slip it sets the
    // tyre's stiffness.
    float InitialSlope() const;
    // Peak friction coefficient under a load, N.
    float PeakGripAt(float loadN) const;

    static std::shared_ptr<const FrictionPreset> Default();
    static std::shared_ptr<const FrictionPreset> Road();
    static std::shared_ptr<const FrictionPreset> Gravel();
    static std::shared_ptr<const FrictionPreset> Dirt();
    static std::shared_ptr<const FrictionPreset> Grass();
    static std::shared_ptr<const FrictionPreset> Rock();
    static std::shared_ptr<const FrictionPreset> Sand();
    static std::shared_ptr<const FrictionPreset> Mud();
    static std::shared_ptr<const FrictionPreset> Water();
    static std::shared_ptr<const FrictionPreset> Ice();
    // The standard preset of a surface.
    static std::shared_ptr<const FrictionPreset> ForSurface(GroundSurface surface);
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
    // The preset of each surface a ground surface map tells (GroundSurfaceMap.h), by surface.
    std::array<std::shared_ptr<const FrictionPreset>, kGroundSurfaceCount> surfaces = StandardSurfaces();

    // The first matching rule's preset, else the fallback (never null).
    std::shared_ptr<const FrictionPreset> Resolve(const PhysicsCollider* ground) const;
    // As above, and where no rule matches, the surface the published ground surface map tells at
    // that point of the collider, before the fallback.
    std::shared_ptr<const FrictionPreset> Resolve(const PhysicsCollider* ground, const Vector3& point) const;
    // The same as this list (or the standard fallback) holds it: valid while the list is unchanged,
    // for a caller that takes a share of it only when it differs from the one it has.
    const std::shared_ptr<const FrictionPreset>& ResolveHeld(const PhysicsCollider* ground, const Vector3& point) const;

    // By tag or by material name: "MudSurface" or "Mud" mud, "WaterSurface"/"Water",
    // "IceSurface"/"Ice", and each ground surface ("RoadSurface"/"Road", "GravelSurface"/"Gravel",
    // "DirtSurface"/"Dirt", "GrassSurface"/"Grass", "RockSurface"/"Rock", "SandSurface"/"Sand").
    static std::shared_ptr<GroundDetectionPreset> Standard();
    static std::array<std::shared_ptr<const FrictionPreset>, kGroundSurfaceCount> StandardSurfaces();
};

}  // namespace eng
