/*
 * Switches a camera's shadows and two named render features by level, and wraps the camera's
 * drawing in a scaled draw when renderScale is below 1. The level setters all go through Apply,
 * which refreshes the cached feature indices before using them. The scaling hangs on the camera's
 * beforeDraw and afterDraw events, subscribed on waking and removed on destruction.
 */
#include "frame/settings/CameraQuality.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace offroad {

void CameraQuality::Awake() {
    if (!camera) camera = FindComponent<eng::Camera>();
    eng::Camera* cam = camera.Get();
    if (!cam) return;
    // The ids belong to this camera, so it is remembered apart from the camera field, which may
    // name another one by the time OnDestroy unsubscribes.
    hooked = cam;
    eng::Handle<CameraQuality> self(this);
    preId = cam->beforeDraw.Subscribe([self](eng::Camera* c) {
        if (auto* q = self.Get()) q->BeforeDraw(c);
    });
    postId = cam->afterDraw.Subscribe([self](eng::Camera* c) {
        if (auto* q = self.Get()) q->AfterDraw(c);
    });
}

void CameraQuality::OnDestroy() {
    if (eng::Camera* cam = hooked.Get()) {
        cam->beforeDraw.Unsubscribe(preId);
        cam->afterDraw.Unsubscribe(postId);
    }
}

void CameraQuality::SetLow() { Apply(false, false, false); }
void CameraQuality::SetMedium() { Apply(false, false, false); }
void CameraQuality::SetHigh() { Apply(false, false, true); }
void CameraQuality::SetUltra() { Apply(true, true, true); }

// The lower bound keeps the reduced image from shrinking to nothing. A NaN passes through clamp
// unchanged and is caught in BeforeDraw.
void CameraQuality::SetRenderScale(float scale) { renderScale = std::clamp(scale, 0.01f, 1.0f); }

void CameraQuality::SetShadowResolution(int pixels) { eng::SceneLighting::shadowResolution = std::clamp(pixels, 64, 8192); }

void CameraQuality::SetShadowDistance(float metres) {
    // Zero, negative, infinite and NaN distances leave the previous value in place.
    if (std::isfinite(metres) && metres > 0.0f) eng::SceneLighting::shadowDistance = metres;
}

void CameraQuality::Apply(bool ambientOcclusion, bool postProcessing, bool shadows) {
    FindFeatures();
    // A feature the camera lacks is passed over, and the rest of the level still applies.
    if (eng::RenderFeature* f = ambientOcclusionFeature()) f->isActive = ambientOcclusion;
    if (eng::RenderFeature* f = postProcessingFeature()) f->isActive = postProcessing;
    if (eng::Camera* cam = camera.Get()) cam->shadows = shadows;
}

// A cached index counts only while the entry there still bears the name. If the list is reordered
// or shortened, this gives null and FindFeatures searches again, instead of the wrong pass being
// switched.
eng::RenderFeature* CameraQuality::FeatureAt(int index, const std::string& name) {
    eng::Camera* list = camera.Get();
    if (!list || index < 0 || index >= static_cast<int>(list->features.size())) return nullptr;
    eng::RenderFeature& f = list->features[static_cast<size_t>(index)];
    return f.name == name ? &f : nullptr;
}

eng::RenderFeature* CameraQuality::ambientOcclusionFeature() { return FeatureAt(aoIndex, ambientOcclusionFeatureName); }
eng::RenderFeature* CameraQuality::postProcessingFeature() { return FeatureAt(postIndex, postProcessingFeatureName); }

void CameraQuality::FindFeatures() {
    if (ambientOcclusionFeature() && postProcessingFeature()) return;
    eng::Camera* list = camera.Get();
    if (!list) return;
    const int n = static_cast<int>(list->features.size());
    if (!ambientOcclusionFeature()) {
        aoIndex = -1;
        // The first feature of that name wins; with no match the index stays -1, which FeatureAt
        // turns into null.
        for (int i = 0; i < n && aoIndex < 0; ++i)
            if (list->features[static_cast<size_t>(i)].name == ambientOcclusionFeatureName) aoIndex = i;
    }
    if (!postProcessingFeature()) {
        postIndex = -1;
        for (int i = 0; i < n && postIndex < 0; ++i)
            if (list->features[static_cast<size_t>(i)].name == postProcessingFeatureName) postIndex = i;
    }
}

void CameraQuality::BeforeDraw(eng::Camera* drawn) {
    // Written as a negated range test so that NaN also counts as no scaling; at exactly 1 the
    // camera draws directly.
    if (!drawn || !IsEnabledAndActive() || !(renderScale > 0.0f && renderScale < 1.0f)) return;
    scaled.Begin(*drawn, renderScale);
}

void CameraQuality::AfterDraw(eng::Camera* drawn) {
    if (drawn) scaled.End(*drawn, filterMode);
}

}  // namespace offroad
