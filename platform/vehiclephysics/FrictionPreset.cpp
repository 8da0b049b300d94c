#include "platform/vehiclephysics/FrictionPreset.h"

#include <algorithm>
#include <cmath>

namespace eng {

float FrictionPreset::GripAt(float slip) const {
    slip = std::fabs(slip);
    if (!std::isfinite(slip)) return std::max(0.0f, slideGrip);
    if (slip <= peakSlipMps) return std::max(0.0f, peakGrip);
    const float span = slideSlipMps - peakSlipMps;
    const float t = span > 1e-4f ? std::clamp((slip - peakSlipMps) / span, 0.0f, 1.0f) : 1.0f;
    return std::max(0.0f, peakGrip + (slideGrip - peakGrip) * t);
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Default() {
    static const auto preset = std::make_shared<const FrictionPreset>();
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Mud() {
    static const auto preset = std::make_shared<const FrictionPreset>(
        FrictionPreset{"MudTireFrictionPreset", 0.55f, 0.4f, 0.8f, 4.0f, 0.06f});
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Water() {
    static const auto preset = std::make_shared<const FrictionPreset>(
        FrictionPreset{"WaterTireFrictionPreset", 0.45f, 0.3f, 0.5f, 3.0f, 0.08f});
    return preset;
}

std::shared_ptr<const FrictionPreset> FrictionPreset::Ice() {
    static const auto preset = std::make_shared<const FrictionPreset>(
        FrictionPreset{"IceTireFrictionPreset", 0.1f, 0.07f, 0.3f, 2.0f, 0.01f});
    return preset;
}

std::shared_ptr<const FrictionPreset> GroundDetectionPreset::Resolve(const PhysicsCollider* ground) const {
    const auto fallbackOrDefault = fallback ? fallback : FrictionPreset::Default();
    if (!ground) return fallbackOrDefault;
    const std::string* material = ground->Material() ? &ground->Material()->name : nullptr;
    for (const SurfaceRule& r : rules) {
        if (!r.preset) continue;
        if (!r.colliderTag.empty() && ground->Tag() == r.colliderTag) return r.preset;
        if (!r.materialName.empty() && material && *material == r.materialName) return r.preset;
    }
    return fallbackOrDefault;
}

std::shared_ptr<GroundDetectionPreset> GroundDetectionPreset::Standard() {
    auto p = std::make_shared<GroundDetectionPreset>();
    p->name = "StandardGroundDetection";
    p->rules.push_back({"MudSurface", "Mud", FrictionPreset::Mud()});
    p->rules.push_back({"WaterSurface", "Water", FrictionPreset::Water()});
    p->rules.push_back({"IceSurface", "Ice", FrictionPreset::Ice()});
    return p;
}

}  // namespace eng
