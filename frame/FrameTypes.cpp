/*
 * Registers the game's components after the render, audio and interface types. A chained Method
 * pairs a text name with a member function so that documents can bind it, and a component without
 * a chain is registered here with no bindable methods. A new component that documents are to
 * create needs its own line here or in one of the group functions.
 */
#include "frame/FrameTypes.h"

#include "frame/ContentDirectoryManager.h"
#include "frame/FBManager.h"
#include "frame/FrameUiTypes.h"
#include "frame/GameDataController.h"
#include "frame/GameManager.h"
#include "frame/GameSetup.h"
#include "frame/Main.h"
#include "frame/MainStartLoad.h"
#include "frame/MapList.h"
#include "frame/PaintsList.h"
#include "frame/RimsList.h"
#include "frame/SceneLoadingManager.h"
#include "frame/SettingsToolsTypes.h"
#include "frame/SuspensionList.h"
#include "frame/TiresList.h"
#include "frame/VehicleList.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/ComponentFields.h"
#include "platform/render/RenderTypes.h"

namespace offroad {

void RegisterFrameTypes() {
    using eng::ComponentFields::Register;
    // These four calls each register a group of types; the interface group has its own guard
    // against a second run.
    eng::RegisterRenderTypes();
    eng::RegisterAudioTypes();
    RegisterFrameUiTypes();
    RegisterSettingsToolsTypes();
    Register<GameData>();
    Register<GameDataController>().Method("SaveData", &GameDataController::SaveData);
    Register<GameManager>();
    // The text is what documents refer to: a member function can be renamed while its text stays,
    // but changing the text breaks the bindings that use it.
    Register<GameSetup>()
        .Method("ReturnGarage", &GameSetup::ReturnGarage)
        .Method("SaveGameData", &GameSetup::SaveGameData);
    Register<FBManager>();
    Register<VehicleList>();
    Register<RimsList>();
    Register<TiresList>();
    Register<PaintsList>();
    Register<SuspensionList>();
    Register<MapList>();
    Register<ContentDirectoryManager>();
    Register<SceneLoadingManager>();
    Register<MainStartLoad>()
        .Method("AcceptPrivacy", &MainStartLoad::AcceptPrivacy)
        .Method("OpenPrivacyURL", &MainStartLoad::OpenPrivacyURL)
        .Method("OpenTermsURL", &MainStartLoad::OpenTermsURL);
    Register<Main>()
        .Method("ButtonPlay", &Main::ButtonPlay)
        .Method("SetNickname", &Main::SetNickname)
        .Method("OnCloseSettings", &Main::OnCloseSettings)
        .Method("OpenPrivacyURL", &Main::OpenPrivacyURL)
        .Method("OpenTermsURL", &Main::OpenTermsURL)
        .Method("OpenRateURL", &Main::OpenRateURL)
        .Method("OnReturnMenu", &Main::OnReturnMenu)
        .Method("OnClickFBTestEvent", &Main::OnClickFBTestEvent);
}

}  // namespace offroad
