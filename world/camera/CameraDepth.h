#pragma once
// A camera that draws the depth of its view at a fraction of its size: it renders into a smaller
// picture with the depth shader in place of every material's own, then the picture is stretched
// back over the camera's part of its target with bilinear filtering.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Unshared.h"
#include "platform/render/Components.h"
#include "platform/render/ReplacementShaders.h"
#include "platform/render/ScaledDraw.h"
#include "platform/render/Texture.h"

namespace offroad {

class CameraDepth : public eng::Component {
    ENG_COMPONENT(CameraDepth)

    float renderScale = 0.5f;  // of the camera's width and height
    std::string depthShader{eng::kViewDepthShader};
    ENG_FIELDS(CameraDepth, renderScale, depthShader)

    void SetRenderScale(float scale) { renderScale = scale; }

    void Start() override;
    void OnDestroy() override;

    // The reduced picture of the last draw, or none before the first.
    const eng::RenderTarget* ScaledPicture() const { return scaled.value.picture(); }

private:
    void BeforeDraw(eng::Camera* camera);
    void AfterDraw(eng::Camera* camera);

    eng::Unshared<eng::Handle<eng::Camera>> camera;
    eng::Unshared<eng::ListenerId> beforeListener, afterListener;
    eng::Unshared<eng::ScaledDraw> scaled;
};

}  // namespace offroad
