/*
 * Start finds the camera on the same object and hooks its draws, so each one begins in the reduced
 * picture and ends by being stretched back; OnDestroy undoes the hooks and the shader.
 */
#include "world/camera/CameraDepth.h"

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
    // Empty when Start found no camera, in which case nothing was hooked.
    if (eng::Camera* cam = camera.value.Get()) {
        cam->beforeDraw.Unsubscribe(beforeListener.value);
        cam->afterDraw.Unsubscribe(afterListener.value);
        cam->ResetReplacementShader();
    }
}

void CameraDepth::BeforeDraw(eng::Camera* cam) { scaled.value.Begin(*cam, renderScale); }

void CameraDepth::AfterDraw(eng::Camera* cam) { scaled.value.End(*cam, eng::FilterMode::Bilinear); }

}  // namespace offroad
