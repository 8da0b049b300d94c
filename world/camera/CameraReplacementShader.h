#pragma once
// Switches a camera to draw with a replacement shader keyed by "RenderType" while enabled.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/render/Components.h"

namespace offroad {

class CameraReplacementShader : public eng::Component {
    ENG_COMPONENT(CameraReplacementShader)

    eng::Handle<eng::Camera> cam;
    std::string replacementShader;
    ENG_FIELDS(CameraReplacementShader, cam, replacementShader)

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace offroad
