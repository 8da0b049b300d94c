#pragma once
// A body finish written into a paint material, in the order the body and its parts both use.
#include "frame/catalogue/PaintsList.h"
#include "platform/render/Material.h"

namespace offroad {

inline void WriteBodyPaint(eng::Material& m, const BodyPaint& p) {
    m.SetFloat("_Metallic", p.metallic);
    m.SetFloat("_Glossiness", p.smoothness);
    m.SetFloat("_FresnelScale", p.fresnel_scale);
    m.SetFloat("_FresnelPower", p.fresnel_power);
    m.SetFloat("_FresnelBias", p.fresnel_bias);
    m.SetFloat("_CoatAmount", p.coat_amount);
    m.SetFloat("_CoatSmoothness", p.coat_smoothness);
    m.SetColor("_FresnelColor", p.fresnel_color);
    m.SetFloat("_FresnelAmount", p.fresnel_amount);
}

}  // namespace offroad
