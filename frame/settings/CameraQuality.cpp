#include "frame/settings/CameraQuality.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"

namespace offroad {

void CameraQuality::Awake() {
    if (!camera) camera = FindComponent<eng::Camera>();
    eng::Camera* cam = camera.Get();
    if (!cam) return;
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

void CameraQuality::SetRenderScale(float scale) { renderScale = std::clamp(scale, 0.01f, 1.0f); }

void CameraQuality::Apply(bool ambientOcclusion, bool postProcessing, bool shadows) {
    FindFeatures();
    if (eng::RenderFeature* f = ambientOcclusionFeature()) f->isActive = ambientOcclusion;
    if (eng::RenderFeature* f = postProcessingFeature()) f->isActive = postProcessing;
    if (eng::Camera* cam = camera.Get()) cam->shadows = shadows;
}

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
    scaledThisDraw = false;
    if (!drawn || !IsEnabledAndActive() || renderScale >= 1.0f || renderScale <= 0.0f) return;
    rememberedRect = drawn->rect;
    drawn->rect.width *= renderScale;
    drawn->rect.height *= renderScale;
    scaledThisDraw = true;
}

void CameraQuality::AfterDraw(eng::Camera* drawn) {
    if (!scaledThisDraw || !drawn) return;
    scaledThisDraw = false;
    const eng::Vector4 small = drawn->pixelRect();
    drawn->rect = rememberedRect;
    const eng::Vector4 full = drawn->pixelRect();
    eng::RenderDevice& device = eng::Graphics::device();
    if (device.isNull()) return;
    eng::Image target;
    if (!device.ReadBackPixels(drawn->renderTarget.get(), target)) return;
    // Pixel rectangles count from the bottom; the picture's rows from the top.
    const int sw = std::max(1, static_cast<int>(small.z)), sh = std::max(1, static_cast<int>(small.w));
    eng::Image reduced(sw, sh);
    const int x0 = static_cast<int>(small.x), yTop = target.height() - static_cast<int>(small.y) - sh;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            eng::ColorBytes c = target.GetPixel(x0 + x, yTop + y);
            c.a = 255;
            reduced.SetPixel(x, y, c);
        }
    auto texture = eng::Texture::FromImage(std::move(reduced));
    texture->filter = filterMode;
    texture->wrap = eng::WrapMode::Clamp;
    texture->mipmaps = false;
    static eng::Canvas2D* canvas = new eng::Canvas2D();  // kept: building its font atlas is costly
    canvas->Begin({static_cast<float>(target.width()), static_cast<float>(target.height())});
    const float top = target.height() - full.y - full.w;
    canvas->DrawImage(texture, {full.x, top}, {full.x + full.z, top + full.w});
    canvas->End();
    canvas->Submit(drawn->renderTarget.get());
}

}  // namespace offroad
