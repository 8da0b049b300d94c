/*
 * Enters this folder's components in the field registry, each with the methods that can be bound
 * by name. The strings are the names that bindings use, so renaming a C++ method must leave its
 * string as it is, or existing bindings no longer find it.
 */
#include "frame/settings/SettingsToolsTypes.h"

#include "frame/settings/BackgroundMusic.h"
#include "frame/settings/CameraQuality.h"
#include "frame/settings/IconCapture.h"
#include "frame/settings/QualityLevelListener.h"
#include "frame/settings/TerrainQualityManager.h"
#include "frame/settings/UISettingsPanel.h"
#include "platform/core/ComponentFields.h"

namespace offroad {

void RegisterSettingsToolsTypes() {
    // The flag lives as long as the program and is set before the first registration, so any later
    // call returns at once.
    static bool done = false;
    if (done) return;
    done = true;
    using eng::ComponentFields::Register;
    Register<UISettingsPanel>()
        .Method("SetSteering", &UISettingsPanel::SetSteering)
        .Method("SetSpeed", &UISettingsPanel::SetSpeed)
        .Method("SetThrottle", &UISettingsPanel::SetThrottle)
        .Method("SetTargetFPS", &UISettingsPanel::SetTargetFPS)
        .Method("SetQuality", &UISettingsPanel::SetQuality);
    Register<QualityLevelListener>().Method("QualityChanged", &QualityLevelListener::QualityChanged);
    // Names its base as the second type and lists only its own setters; QualityChanged is
    // registered with the base just above.
    Register<TerrainQualityManager, QualityLevelListener>()
        .Method("SetPixelError", &TerrainQualityManager::SetPixelError)
        .Method("SetBaseMapDistance", &TerrainQualityManager::SetBaseMapDistance)
        .Method("SetDetailDensity", &TerrainQualityManager::SetDetailDensity);
    Register<CameraQuality>()
        .Method("SetLow", &CameraQuality::SetLow)
        .Method("SetMedium", &CameraQuality::SetMedium)
        .Method("SetHigh", &CameraQuality::SetHigh)
        .Method("SetUltra", &CameraQuality::SetUltra)
        .Method("SetRenderScale", &CameraQuality::SetRenderScale)
        .Method("SetShadowResolution", &CameraQuality::SetShadowResolution)
        .Method("SetShadowDistance", &CameraQuality::SetShadowDistance);
    // PlayClip is not listed, as it needs a clip object; PlayTest takes no argument and plays the
    // menu clip.
    Register<BackgroundMusic>()
        .Method("PlayTest", &BackgroundMusic::PlayTest)
        .Method("StopTest", &BackgroundMusic::StopTest)
        .Method("StopClip", &BackgroundMusic::StopClip);
    Register<IconCapture>().Method("CaptureEditMode", &IconCapture::CaptureEditMode);
    // Has no methods to bind, but is still registered as a type, like the two placeholders at the
    // end.
    Register<BakingCamera>();
    Register<TestSpawnVehicles>().Method("SpawnVehicles", &TestSpawnVehicles::SpawnVehicles);
    Register<Test>();
    Register<TrailPathDebug>();
}

}  // namespace offroad
