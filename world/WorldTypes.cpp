/*
 * Hands the component system the world's component types, together with the methods that can be
 * reached by name, and has the ground's shaders registered. It is one straight list run by a
 * single function: shaders first, then the game setup and task modes, the ground, the cameras, the
 * on-screen controls, the HUD and last the finds of free roam. A type registered with no Method
 * entries gets no callable names here. The function keeps no state of its own.
 */
#include "world/WorldTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/InstanceDrawer.h"
#include "world/controls/AnalogGauge.h"
#include "world/camera/CabDashboard.h"
#include "world/camera/CameraControl.h"
#include "world/camera/CameraControlInterior.h"
#include "world/camera/CameraDepth.h"
#include "world/camera/CameraPivot.h"
#include "world/camera/CameraPivotControl.h"
#include "world/camera/CameraReplacementShader.h"
#include "world/camera/FollowTargetPosition.h"
#include "world/camera/LookAtTarget.h"
#include "world/camera/LookAtY.h"
#include "world/ground/MapAtmosphere.h"
#include "world/ground/MapLimits.h"
#include "world/ground/MapLimitsWall.h"
#include "world/ground/MapWater.h"
#include "platform/core/SplineContainer.h"
#include "world/ground/RoadMesh.h"
#include "world/ground/RoadShader.h"
#include "world/ground/Mud.h"
#include "world/ground/MudShader.h"
#include "world/ground/SceneryRotators.h"
#include "world/ground/SurfacePatch.h"
#include "world/ground/TerrainManager.h"
#include "world/ground/TerrainShader.h"
#include "world/controls/UIPressEvents.h"
#include "world/controls/UIVehicleControls.h"
#include "world/controls/UIWinchControls.h"
#include "world/hud/Crate.h"
#include "world/hud/FloatingNotificationsManager.h"
#include "world/hud/GameHUD.h"
#include "world/hud/UIGame.h"
#include "world/hud/UIMap.h"
#include "world/modes/GameSetup.h"
#include "world/modes/TaskModeTypes.h"
#include "world/finds/CratesManager.h"
#include "world/finds/Interactable.h"
#include "world/finds/PickUpItemEffect.h"
#include "world/finds/PickUpsManager.h"
#include "world/finds/SatCom.h"
#include "world/finds/SpawnableSurface.h"
#include "world/finds/SupplyDrop.h"

namespace offroad {

// Nothing here guards against a second call, which would run every registration again.
void RegisterWorldTypes() {
    using eng::ComponentFields::Register;
    // These three calls and RegisterTaskModeTypes further down hand over to functions that do
    // their own registering, so a type or shader of those groups may not appear in this list by
    // name.
    RegisterTerrainShaders();
    RegisterRoadShader();
    RegisterMudShaders();
    // Method ties a text name to a member function. The compiler checks the pointer but not the
    // text, so renaming the C++ method leaves the string as it was, and a mistyped string still
    // builds.
    Register<GameSetup>()
        .Method("ReturnGarage", &GameSetup::ReturnGarage)
        .Method("SaveGameData", &GameSetup::SaveGameData);
    RegisterTaskModeTypes();
    Register<TerrainManager>();
    Register<CraneRotate>();
    Register<SkyRotate>();
    Register<WindRotate>();
    Register<MapAtmosphere>();
    Register<MapWater>();
    Register<SurfacePatch>();
    Register<eng::SplineContainer>();
    Register<RoadMesh>();
    Register<Mud>();
    Register<MapLimits>();
    Register<MapLimitsWall>();
    // Methods with different parameters can share one chain: the two resets take none, SetControls
    // takes a bool and ZoomPinch a float. TouchRotate gets no name; the drag gesture reaches it
    // through the listener made in OnEnable.
    Register<CameraControl>()
        .Method("ResetRotation", &CameraControl::ResetRotation)
        .Method("ResetRotationInstant", &CameraControl::ResetRotationInstant)
        .Method("SetControls", &CameraControl::SetControls)
        .Method("ZoomPinch", &CameraControl::ZoomPinch);
    // No method names are given, and drivenVehicle and initParent are left out of the class's
    // field list, so code has to set both: Awake the parent, the in-game controls the vehicle.
    Register<CameraControlInterior>();
    Register<CabDashboard>();
    Register<CameraPivotControl>();
    Register<CameraPivot>();
    // A new scale takes effect at the next draw, since BeforeDraw reads the field each time.
    Register<CameraDepth>().Method("SetRenderScale", &CameraDepth::SetRenderScale);
    Register<CameraReplacementShader>();
    Register<FollowTargetPosition>();
    Register<LookAtTarget>();
    Register<LookAtY>();
    Register<AnalogGauge>();
    Register<DigitalGauge>().Method("SetText", &DigitalGauge::SetText);
    // The second type argument names the base component, here the engine's Selectable.
    Register<UIPressEvents, eng::ui::Selectable>();
    Register<UIVehicleControls>()
        .Method("SetSteering", &UIVehicleControls::SetSteering)
        .Method("SetSpeed", &UIVehicleControls::SetSpeed)
        .Method("SetThrottle", &UIVehicleControls::SetThrottle)
        .Method("UseLowGear", &UIVehicleControls::UseLowGear)
        .Method("SelectTraction", &UIVehicleControls::SelectTraction)
        .Method("LockDifferential", &UIVehicleControls::LockDifferential)
        .Method("SelectTractionControl", &UIVehicleControls::SelectTractionControl)
        .Method("AttachDetachTrailer", &UIVehicleControls::AttachDetachTrailer)
        .Method("AdjustFlippedOver", &UIVehicleControls::AdjustFlippedOver)
        .Method("SwitchCameraView", &UIVehicleControls::SwitchCameraView)
        .Method("ResetCameraFollow", &UIVehicleControls::ResetCameraFollow)
        .Method("ActivateControls", &UIVehicleControls::ActivateControls)
        .Method("DeactivateControls", &UIVehicleControls::DeactivateControls);
    Register<UIWinchControls>()
        .Method("OnButtonWinch", &UIWinchControls::OnButtonWinch)
        .Method("EnableControlButtons", &UIWinchControls::EnableControlButtons)
        .Method("OnControlButton", &UIWinchControls::OnControlButton);
    // ReturnGarage is also a name on GameSetup; each entry points at its own class's method.
    Register<UIGame>()
        .Method("PauseMenu", &UIGame::PauseMenu)
        .Method("OnClickWashConfirm", &UIGame::OnClickWashConfirm)
        .Method("OnClickTrailFinish", &UIGame::OnClickTrailFinish)
        .Method("OnClickOkTaskCompleted", &UIGame::OnClickOkTaskCompleted)
        .Method("ReturnGarage", &UIGame::ReturnGarage)
        .Method("OpenCloseChatPanel", &UIGame::OpenCloseChatPanel)
        .Method("OnChatMessageSend", &UIGame::OnChatMessageSend);
    Register<UIMap>()
        .Method("ShowMap", &UIMap::ShowMap)
        .Method("HideMap", &UIMap::HideMap)
        .Method("ShowHideMinimap", &UIMap::ShowHideMinimap);
    Register<GameHUD>();
    Register<FloatingNotificationsManager>();
    Register<Crate>();
    // Free roam's finds.
    Register<SpawnableSurface>();
    Register<CratesManager>().Method("DestroyCrate", &CratesManager::DestroyCrate);
    Register<SupplyDrop>();
    Register<OverlapAction>();
    Register<PickUpsManager>();
    // Listed ahead of PickUpCash and PickUpBlueprint, which name it as their base.
    Register<PickUpItem>();
    Register<PickUpCash, PickUpItem>();
    Register<PickUpBlueprint, PickUpItem>();
    Register<PickUpItemEffect>();
    Register<Interactable>();
    Register<SatCom>()
        .Method("OnShowSatComUse", &SatCom::OnShowSatComUse)
        .Method("OnShowSatComMenu", &SatCom::OnShowSatComMenu)
        .Method("OnCloseSatComMenu", &SatCom::OnCloseSatComMenu)
        .Method("Scan", &SatCom::Scan);
}

}  // namespace offroad
