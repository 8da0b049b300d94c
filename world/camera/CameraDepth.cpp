#include "world/camera/CameraDepth.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"

namespace offroad {

void CameraDepth::Start() {
    eng::Camera* cam = gameObject->FindComponent<eng::Camera>();
    if (!cam) return;
    camera.value = cam;
    cam->SetReplacementShader(depthShader, "RenderType");
    beforeListener.value = cam->beforeDraw.Subscribe([this](eng::Camera* c) { BeforeDraw(c); });
    afterListener.value = cam->afterDraw.Subscribe([this](eng::Camera* c) { AfterDraw(c); });
}

void CameraDepth::OnDestroy() {
    if (eng::Camera* cam = camera.value.Get()) {
        cam->beforeDraw.Unsubscribe(beforeListener.value);
        cam->afterDraw.Unsubscribe(afterListener.value);
        cam->ResetReplacementShader();
    }
}

void CameraDepth::BeforeDraw(eng::Camera* cam) {
    const eng::Vector4 pixels = cam->pixelRect();
    // A scale that is not a positive number would leave nothing to draw into.
    const float scale = std::isfinite(renderScale) && renderScale > 0.0f ? renderScale : 1.0f;
    const int w = std::max(1, static_cast<int>(std::lround(pixels.z * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(pixels.w * scale)));
    if (!scaled.value || scaled.value->width() != w || scaled.value->height() != h)
        scaled.value = std::make_shared<eng::RenderTarget>(w, h, true);
    destination.value = cam->renderTarget;
    viewport.value = cam->rect;
    destinationPixels.value = pixels;
    cam->renderTarget = scaled.value;
    cam->rect = eng::ViewportRect{};
}

void CameraDepth::AfterDraw(eng::Camera* cam) {
    if (cam->renderTarget != scaled.value) return;
    cam->renderTarget = destination.value;
    cam->rect = viewport.value;
    const eng::Vector4 p = destinationPixels.value;
    eng::Graphics::device().StretchCopy(*scaled.value, destination.value.get(), static_cast<int>(p.x), static_cast<int>(p.y),
                                        static_cast<int>(p.z), static_cast<int>(p.w));
    destination.value.reset();
}

}  // namespace offroad
