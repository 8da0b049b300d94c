/*
 * Sets the override on enable, unless no shader is named, and resets the camera's override on
 * disable.
 */
#include "world/camera/CameraReplacementShader.h"

namespace offroad {

void CameraReplacementShader::OnEnable() {
    eng::Camera* camera = cam.Get();
    if (camera && !replacementShader.empty()) camera->SetReplacementShader(replacementShader, "RenderType");
}

void CameraReplacementShader::OnDisable() {
    if (eng::Camera* camera = cam.Get()) camera->ResetReplacementShader();
}

}  // namespace offroad
