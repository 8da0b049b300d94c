#pragma once
// How the near ground's splat layers give way to the base map with distance. A tile past the
// base-map distance draws the base map alone, so the layered tiles reach the base map's colour
// before that distance, over a band a quarter of it wide (at most kBandMetres): the change shows
// no line where a layered tile meets a base-map one. The tile program runs the same rule
// (BaseMapFadeGlsl).
namespace offroad {

struct BaseMapFade {
    static constexpr float kBandMetres = 24.0f;
    // How much of the base map shows at that distance from the eye: 0 up to the band, 1 from the
    // base-map distance on.
    static float At(float distance, float baseMapDistance);
};

// GLSL: float BaseMapFade(float distance), reading uniform uBaseMapDistance.
extern const char* const BaseMapFadeGlsl;

}  // namespace offroad
