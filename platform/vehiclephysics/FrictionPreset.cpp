/*
 * Turns tyre slip and load into grip, and a touched collider into the preset that supplies the
 * figures. The friction coefficient at a moment is PeakGripAt for the load times ShareAt for the
 * combined slip. Resolution tries the rules, then the published ground map, then the fallback, so
 * a tag or material name overrides the map. The standard presets are constant objects built on
 * first use and shared by everyone who asks for them.
 */
#include "platform/vehiclephysics/FrictionPreset.h"

#include "platform/vehiclephysics/GroundSurfaceMap.h"

#include <algorithm>
#include <cmath>

namespace eng {

// A value outside the enum falls through to road, as in ForSurface, so the result is never null.
const char* SurfaceName(GroundSurface surface) {
    switch (surface) {
        case GroundSurface::Road: return "road";
        case GroundSurface::Gravel: return "gravel";
        case GroundSurface::Dirt: return "dirt";
        case GroundSurface::Grass: return "grass";
        case GroundSurface::Rock: return "rock";
        case GroundSurface::Sand: return "sand";
        case GroundSurface::Mud: return "mud";
    }
    return "road";
}

// The built-in curve is three straight pieces that meet at 0.4 and 1: 1.625 x 0.4 = 0.65, then
// 0.65 + 0.35 = 1. With grips of 0.9 and 0.7 the slide share is 0.778, so a slip of 2.5 gives 1 -
// 0.222 x 0.5 = 0.889, and from 4 upwards it stays at 0.778.
float FrictionPreset::ShareAt(float s) const {
    s = std::fabs(s);
    // A broken slip counts as a full slide, so a NaN does not spread into the tyre forces.
    if (!std::isfinite(s)) s = 1e6f;
    if (!slipCurve.Empty()) return std::max(0.0f, slipCurve.Evaluate(s));
    if (s <= 0.4f) return 1.625f * s;
    if (s <= 1.0f) return 0.65f + 0.35f * (s - 0.4f) / 0.6f;
    // Dividing by a peak near zero would blow up; the share then stays at 1 past the peak.
    const float slide = peakGrip > 1e-4f ? std::max(0.0f, slideGrip / peakGrip) : 1.0f;
    return 1.0f + (slide - 1.0f) * std::min(1.0f, (s - 1.0f) / 3.0f);
}

// Measured as a chord from zero to a slip of 0.1, which on the built-in curve gives 1.625. The
// floor keeps the slope above zero when a custom curve starts flat.
float FrictionPreset::InitialSlope() const {
    constexpr float kProbe = 0.1f;
    return std::max(0.1f, ShareAt(kProbe) / kProbe);
}

// The loss is linear in the load's distance from nominal: with the defaults, 7500 N gives a factor
// of 1 - 0.2 x 0.5 = 0.9 and a grip of 0.81. An unloaded tyre gets 1.2, and from 17500 N the
// factor rests on its lower bound of 0.5.
float FrictionPreset::PeakGripAt(float loadN) const {
    const float nominal = std::isfinite(nominalLoadN) && nominalLoadN > 1.0f ? nominalLoadN : 5000.0f;
    const float sensitivity = std::isfinite(loadSensitivity) ? std::clamp(loadSensitivity, 0.0f, 1.0f) : 0.0f;
    // A broken load is read as the nominal one, which leaves the peak unscaled.
    const float load = std::isfinite(loadN) ? std::max(0.0f, loadN) : nominal;
    const float factor = std::clamp(1.0f - sensitivity * (load - nominal) / nominal, 0.5f, 1.3f);
    return std::max(0.0f, std::isfinite(peakGrip) ? peakGrip : 0.0f) * factor;
}

namespace {
// Fields not passed here keep their defaults, so these presets use the built-in curve and a
// nominal load of 5000 N.
std::shared_ptr<const FrictionPreset> MakePreset(const char* name, float peak, float slide, float slipRatio,
                                                 float slipAngleDeg, float sensitivity, float rolling,
                                                 const char* terrain = "ground") {
    FrictionPreset p;
    p.terrain = terrain;
    p.name = name;
    p.peakGrip = peak;
    p.slideGrip = slide;
    p.peakSlipRatio = slipRatio;
    p.peakSlipAngleDeg = slipAngleDeg;
    p.loadSensitivity = sensitivity;
    p.rollingResistance = rolling;
    return std::make_shared<const FrictionPreset>(std::move(p));
}
}  // namespace

namespace {
// Returned by reference because ResolveHeld returns one too: a reference to the temporary that
// Default makes would dangle.
const std::shared_ptr<const FrictionPreset>& DefaultHeld() {
    static const std::shared_ptr<const FrictionPreset> preset = std::make_shared<const FrictionPreset>();
    return preset;
}
}  // namespace

std::shared_ptr<const FrictionPreset> FrictionPreset::Default() { return DefaultHeld(); }

// The figures of each surface and where they come from are in the package's README (surface
// table). Loose ground peaks at larger slips, and a locked tyre ploughs, so it keeps more of its
// peak than on a sealed road.
std::shared_ptr<const FrictionPreset> FrictionPreset::Road() {
    static const auto preset = MakePreset("RoadTireFrictionPreset", 0.9f, 0.7f, 0.12f, 7.0f, 0.2f, 0.013f);
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Gravel() {
    static const auto preset = MakePreset("GravelTireFrictionPreset", 0.65f, 0.55f, 0.18f, 9.0f, 0.15f, 0.02f);
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Dirt() {
    static const auto preset = MakePreset("DirtTireFrictionPreset", 0.65f, 0.55f, 0.2f, 10.0f, 0.15f, 0.04f);
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Grass() {
    static const auto preset = MakePreset("GrassTireFrictionPreset", 0.5f, 0.42f, 0.2f, 10.0f, 0.15f, 0.05f);
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Rock() {
    static const auto preset = MakePreset("RockTireFrictionPreset", 0.8f, 0.65f, 0.12f, 7.0f, 0.2f, 0.015f);
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Sand() {
    static const auto preset = MakePreset("SandTireFrictionPreset", 0.45f, 0.4f, 0.25f, 12.0f, 0.1f, 0.1f);
    return preset;
}

// Soft ground: the tyre digs in, so it grips less and peaks at larger slips. Its heavy drag is
// the game's own (the vehicle's mud tick takes speed off the body), so the preset's rolling drag
// is only the tyre's flexing: counted twice, mud would stop a truck like a wall.
std::shared_ptr<const FrictionPreset> FrictionPreset::Mud() {
    static const auto preset = MakePreset("MudTireFrictionPreset", 0.6f, 0.55f, 0.3f, 12.0f, 0.1f, 0.02f, "mud");
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Water() {
    static const auto preset = MakePreset("WaterTireFrictionPreset", 0.45f, 0.3f, 0.15f, 8.0f, 0.15f, 0.08f, "water");
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Ice() {
    static const auto preset = MakePreset("IceTireFrictionPreset", 0.1f, 0.07f, 0.06f, 3.0f, 0.1f, 0.01f, "ice");
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::ForSurface(GroundSurface surface) {
    switch (surface) {
        case GroundSurface::Road: return Road();
        case GroundSurface::Gravel: return Gravel();
        case GroundSurface::Dirt: return Dirt();
        case GroundSurface::Grass: return Grass();
        case GroundSurface::Rock: return Rock();
        case GroundSurface::Sand: return Sand();
        case GroundSurface::Mud: return Mud();
    }
    return Road();
}

std::array<std::shared_ptr<const FrictionPreset>, kGroundSurfaceCount> GroundDetectionPreset::StandardSurfaces() {
    std::array<std::shared_ptr<const FrictionPreset>, kGroundSurfaceCount> out;
    // Relies on the enumerators running from 0 without gaps, in step with kGroundSurfaceCount;
    // index 3, for one, is Grass.
    for (size_t i = 0; i < kGroundSurfaceCount; ++i) out[i] = FrictionPreset::ForSurface(static_cast<GroundSurface>(i));
    return out;
}

namespace {
// The first rule naming the collider's tag or its material's name; null when none does.
const std::shared_ptr<const FrictionPreset>* RuleFor(const std::vector<SurfaceRule>& rules, const PhysicsCollider& ground) {
    const std::string* material = ground.Material() ? &ground.Material()->name : nullptr;
    for (const SurfaceRule& r : rules) {
        // A rule without a preset is passed over, so it cannot hide a later match.
        if (!r.preset) continue;
        if (!r.colliderTag.empty() && ground.Tag() == r.colliderTag) return &r.preset;
        if (!r.materialName.empty() && material && *material == r.materialName) return &r.preset;
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<const FrictionPreset> GroundDetectionPreset::Resolve(const PhysicsCollider* ground,
                                                                     const Vector3& point) const {
    return ResolveHeld(ground, point);
}

const std::shared_ptr<const FrictionPreset>& GroundDetectionPreset::ResolveHeld(const PhysicsCollider* ground,
                                                                                const Vector3& point) const {
    if (ground) {
        if (const auto* rule = RuleFor(rules, *ground)) return *rule;
        if (const GroundSurfaceMap* map = GroundSurfaceMap::Current())
            if (const auto surface = map->SurfaceAt(*ground, point)) {
                const size_t i = static_cast<size_t>(*surface);
                // An index out of range or an empty entry drops through to the fallback, which
                // keeps the result from being null.
                if (i < surfaces.size() && surfaces[i]) return surfaces[i];
            }
    }
    return fallback ? fallback : DefaultHeld();
}

// Without a point the map cannot be asked, so ground that only the map tells apart gets the
// fallback here.
std::shared_ptr<const FrictionPreset> GroundDetectionPreset::Resolve(const PhysicsCollider* ground) const {
    if (ground)
        if (const auto* rule = RuleFor(rules, *ground)) return *rule;
    return fallback ? fallback : FrictionPreset::Default();
}

// Rule order settles conflicts: a collider tagged RoadSurface whose material is named Mud resolves
// to mud, because the mud rule is tried first on both tag and name. Each call makes a new list,
// while the presets in it are shared.
std::shared_ptr<GroundDetectionPreset> GroundDetectionPreset::Standard() {
    auto p = std::make_shared<GroundDetectionPreset>();
    p->name = "StandardGroundDetection";
    p->rules.push_back({"MudSurface", "Mud", FrictionPreset::Mud()});
    p->rules.push_back({"WaterSurface", "Water", FrictionPreset::Water()});
    p->rules.push_back({"IceSurface", "Ice", FrictionPreset::Ice()});
    p->rules.push_back({"RoadSurface", "Road", FrictionPreset::Road()});
    p->rules.push_back({"GravelSurface", "Gravel", FrictionPreset::Gravel()});
    p->rules.push_back({"DirtSurface", "Dirt", FrictionPreset::Dirt()});
    p->rules.push_back({"GrassSurface", "Grass", FrictionPreset::Grass()});
    p->rules.push_back({"RockSurface", "Rock", FrictionPreset::Rock()});
    p->rules.push_back({"SandSurface", "Sand", FrictionPreset::Sand()});
    return p;
}

}  // namespace eng
