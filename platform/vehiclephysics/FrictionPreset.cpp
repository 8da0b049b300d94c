/*
 * Turns slip and load into tyre grip, and picks the preset for the ground under a wheel. ShareAt
 * gives the shape of the grip over slip and PeakGripAt its height under a load. The built-in
 * presets are created on first use and then shared as constants, so rules and wheels can hold them
 * at no extra cost.
 */
#include "platform/vehiclephysics/FrictionPreset.h"

#include <algorithm>
#include <cmath>

namespace eng {

float FrictionPreset::ShareAt(float s) const {
    s = std::fabs(s);
    // A non-finite slip counts as a full slide, far past the peak.
    if (!std::isfinite(s)) s = 1e6f;
    if (!slipCurve.Empty()) return std::max(0.0f, slipCurve.Evaluate(s));
    // The pieces meet without a jump: 1.625 x 0.4 = 0.65, and the next one reaches 1 at a slip of
    // 1.
    if (s <= 0.4f) return 1.625f * s;
    if (s <= 1.0f) return 0.65f + 0.35f * (s - 0.4f) / 0.6f;
    const float slide = peakGrip > 1e-4f ? std::max(0.0f, slideGrip / peakGrip) : 1.0f;
    // With the default grips slide is 0.75, so a slip of 2.5 is halfway down and gives 1 - 0.25 x
    // 0.5 = 0.875. From a slip of 4 on the share stays at 0.75.
    return 1.0f + (slide - 1.0f) * std::min(1.0f, (s - 1.0f) / 3.0f);
}

float FrictionPreset::InitialSlope() const {
    constexpr float kProbe = 0.1f;
    // The built-in curve gives 1.625 here. The floor keeps the slope above zero for a custom curve
    // that starts flat.
    return std::max(0.1f, ShareAt(kProbe) / kProbe);
}

float FrictionPreset::PeakGripAt(float loadN) const {
    const float nominal = std::isfinite(nominalLoadN) && nominalLoadN > 1.0f ? nominalLoadN : 5000.0f;
    const float sensitivity = std::isfinite(loadSensitivity) ? std::clamp(loadSensitivity, 0.0f, 1.0f) : 0.0f;
    const float load = std::isfinite(loadN) ? std::max(0.0f, loadN) : nominal;
    // At 7500 N with the default settings the factor is 1 - 0.2 x 0.5 = 0.9. The limits stop
    // extreme loads from removing the grip or raising it without bound.
    const float factor = std::clamp(1.0f - sensitivity * (load - nominal) / nominal, 0.5f, 1.3f);
    return std::max(0.0f, std::isfinite(peakGrip) ? peakGrip : 0.0f) * factor;
}

namespace {
std::shared_ptr<const FrictionPreset> MakePreset(const char* name, float peak, float slide, float slipRatio,
                                                 float slipAngleDeg, float sensitivity, float rolling) {
    FrictionPreset p;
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

std::shared_ptr<const FrictionPreset> FrictionPreset::Default() {
    static const auto preset = std::make_shared<const FrictionPreset>();
    return preset;
}

// Soft ground: the tyre digs in, so it grips less, peaks at larger slips and rolls heavily.
std::shared_ptr<const FrictionPreset> FrictionPreset::Mud() {
    static const auto preset = MakePreset("MudTireFrictionPreset", 0.55f, 0.4f, 0.3f, 12.0f, 0.1f, 0.06f);
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Water() {
    static const auto preset = MakePreset("WaterTireFrictionPreset", 0.45f, 0.3f, 0.15f, 8.0f, 0.15f, 0.08f);
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Ice() {
    static const auto preset = MakePreset("IceTireFrictionPreset", 0.1f, 0.07f, 0.06f, 3.0f, 0.1f, 0.01f);
    return preset;
}

std::shared_ptr<const FrictionPreset> GroundDetectionPreset::Resolve(const PhysicsCollider* ground) const {
    const auto fallbackOrDefault = fallback ? fallback : FrictionPreset::Default();
    if (!ground) return fallbackOrDefault;
    const std::string* material = ground->Material() ? &ground->Material()->name : nullptr;
    for (const SurfaceRule& r : rules) {
        // A rule without a preset is skipped even if it would match, which keeps the result
        // non-null.
        if (!r.preset) continue;
        // Either match is enough, and rule order decides between rules: in the standard set, a
        // collider tagged "IceSurface" with the material "Mud" gets mud.
        if (!r.colliderTag.empty() && ground->Tag() == r.colliderTag) return r.preset;
        if (!r.materialName.empty() && material && *material == r.materialName) return r.preset;
    }
    return fallbackOrDefault;
}

// Each call returns a new object that the caller may change; only the friction presets inside are
// shared.
std::shared_ptr<GroundDetectionPreset> GroundDetectionPreset::Standard() {
    auto p = std::make_shared<GroundDetectionPreset>();
    p->name = "StandardGroundDetection";
    p->rules.push_back({"MudSurface", "Mud", FrictionPreset::Mud()});
    p->rules.push_back({"WaterSurface", "Water", FrictionPreset::Water()});
    p->rules.push_back({"IceSurface", "Ice", FrictionPreset::Ice()});
    return p;
}

}  // namespace eng
