#pragma once
// The GL back end's shader sources (LinkGlProgram builds them). Each program has its pair here; a
// material's own program is added to MaterialPrograms by the layer whose materials use it.
#include <string>

namespace eng::gl {

// Lit, shadowed meshes with the standard material values ("_Color", "_MainTex", "_EmissionColor",
// "_Glossiness").
// The shared part of lit fragment stages (no version line): inputs, light and shadow values, and
// the shadow-map lookup ShadowFactor(normal).
extern const char* const kLitFragmentCommon;
// A lit fragment stage with the shadow lookup taken out (ShadowFactor gives 1), for what receives
// no shadow: the software renderer runs both sides of a branch, so a switched-off lookup still
// costs its reads in every pixel unless it is not compiled at all.
std::string UnshadowedSource(const std::string& fragmentSource);
extern const char* const kStandardVs;
extern const char* const kStandardFs;
// Depth only, for the shadow map.
extern const char* const kDepthVs;
extern const char* const kDepthFs;
// 2D draw lists.
extern const char* const kCanvasVs;
extern const char* const kCanvasFs;
// Over the screen triangle: the sky gradient and the sun.
extern const char* const kSkyFs;
// Full-screen passes of the camera features: the vertex stage, ambient occlusion, and the pass
// that puts the picture on the camera's target with occlusion, tone mapping and grading.
extern const char* const kScreenVs;
extern const char* const kOcclusionFs;
extern const char* const kCompositeFs;

}  // namespace eng::gl
