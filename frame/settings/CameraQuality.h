#pragma once
// Quality of one camera: its shadows and its renderer's named features by level, and a render
// scale that draws a reduced image and enlarges it to the camera's viewport on the device (what
// is drawn after the camera, the interface, stays at full size). The features are the
// camera's own list (eng::Camera::features); they are found by name, so a document decides which
// pass is the ambient occlusion and which the post-processing.
//
//   level      ambient occlusion  post-processing  shadows
//   SetLow     off                off              off
//   SetMedium  off                off              off
//   SetHigh    off                off              on
//   SetUltra   on                 on               on
//
// The shadow map's size and the distance its shadows reach are the scene's (eng::SceneLighting):
// SetShadowResolution and SetShadowDistance set them for the level in use.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Components.h"
#include "platform/render/ScaledDraw.h"
#include "platform/render/Texture.h"

namespace offroad {

// What a copy does not take along: the features found and the hooks on the camera drawn.
struct CameraQualityRunning {
    int aoIndex = -1;
    int postIndex = -1;
    eng::Handle<eng::Camera> hooked;
    eng::ListenerId preId = 0;
    eng::ListenerId postId = 0;
    eng::ScaledDraw scaled;
};

class CameraQuality : public eng::Component, private eng::RunningState<CameraQualityRunning> {
    ENG_COMPONENT(CameraQuality)

    CameraQuality() = default;
    CameraQuality(const CameraQuality& other) = default;

    // Fraction of the viewport's width and height drawn (0 to 1).
    float renderScale = 1.0f;
    // How the reduced image is enlarged.
    eng::FilterMode filterMode = eng::FilterMode::Bilinear;
    eng::Handle<eng::Camera> camera;
    std::string ambientOcclusionFeatureName = "AmbientOcclusion";
    std::string postProcessingFeatureName = "PostProcessing";
    ENG_FIELDS(CameraQuality, renderScale, filterMode, camera, ambientOcclusionFeatureName, postProcessingFeatureName)

    void Awake() override;
    void OnDestroy() override;

    void SetLow();
    void SetMedium();
    void SetHigh();
    void SetUltra();
    void SetRenderScale(float scale);
    // Pixels of the shadow map's side (64 to 8192) and metres from the camera shadows reach (> 0).
    void SetShadowResolution(int pixels);
    void SetShadowDistance(float metres);

    // The features found by name; none when the renderer has no such feature.
    eng::RenderFeature* ambientOcclusionFeature();
    eng::RenderFeature* postProcessingFeature();

private:
    void Apply(bool ambientOcclusion, bool postProcessing, bool shadows);
    void FindFeatures();
    eng::RenderFeature* FeatureAt(int index, const std::string& name);
    void BeforeDraw(eng::Camera* drawn);
    void AfterDraw(eng::Camera* drawn);
};

}  // namespace offroad
