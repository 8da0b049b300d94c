/*
 * Computes the base map's share on the CPU and carries the same rule as GLSL, so both must change
 * together, the 24 m limit included.
 */
#include "world/ground/BaseMapFade.h"

#include <algorithm>

namespace offroad {

float BaseMapFade::At(float distance, float baseMapDistance) {
    // For 40 m the band is 10 m, so a distance of 35 m gives 0.5.
    const float band = std::clamp(baseMapDistance * 0.25f, 1.0f, kBandMetres);
    const float t = std::clamp((distance - (baseMapDistance - band)) / band, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

const char* const BaseMapFadeGlsl = R"(
float BaseMapFade(float distance) {
    float band = clamp(uBaseMapDistance * 0.25, 1.0, 24.0);
    return smoothstep(uBaseMapDistance - band, uBaseMapDistance, distance);
}
)";

}  // namespace offroad
