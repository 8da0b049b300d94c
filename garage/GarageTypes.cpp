#include "garage/GarageTypes.h"

#include "garage/menu/OnlineLobby.h"
#include "garage/menu/GameLoadManager.h"
#include "garage/menu/Main.h"
#include "garage/stand/GarageManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "platform/core/ComponentFields.h"

namespace offroad {

void RegisterHomeControllerType() {
    eng::ComponentFields::Register<Main>()
        .Method("ButtonPlay", &Main::ButtonPlay)
        .Method("SetNickname", &Main::SetNickname)
        .Method("OnCloseSettings", &Main::OnCloseSettings)
        .Method("OpenPrivacyURL", &Main::OpenPrivacyURL)
        .Method("OpenTermsURL", &Main::OpenTermsURL)
        .Method("OpenRateURL", &Main::OpenRateURL)
        .Method("OnReturnMenu", &Main::OnReturnMenu)
        .Method("OnClickFBTestEvent", &Main::OnClickFBTestEvent);
}

void RegisterGarageTypes() {
    using eng::ComponentFields::Register;
    RegisterHomeControllerType();
    Register<GarageManager>()
        .Method("GoToWorkshop", &GarageManager::GoToWorkshop)
        .Method("GoToDealer", &GarageManager::GoToDealer);
    Register<GameLoadManager>()
        .Method("OnClickGameMode", &GameLoadManager::OnClickGameMode)
        .Method("OnClickMapsBack", &GameLoadManager::OnClickMapsBack);
    Register<OnlineLobby>()
        .Method("OnClickMultiplayerBtn", &OnlineLobby::OnClickMultiplayerBtn)
        .Method("OnMultiplayerRegionChanged", &OnlineLobby::OnMultiplayerRegionChanged)
        .Method("OnClickBack", &OnlineLobby::OnClickBack)
        .Method("OnClickCloseError", &OnlineLobby::OnClickCloseError);
    Register<UIMenu>()
        .Method("ShowTopBar", &UIMenu::ShowTopBar)
        .Method("HideTopBar", &UIMenu::HideTopBar)
        .Method("UpdateCurrencyLabels", &UIMenu::UpdateCurrencyLabels);
    Register<VehicleInfoPanel>()
        .Method("ToggleInfoPanel", &VehicleInfoPanel::ToggleInfoPanel)
        .Method("ShowInfoPanel", &VehicleInfoPanel::ShowInfoPanel)
        .Method("HideInfoPanel", &VehicleInfoPanel::HideInfoPanel);
}

}  // namespace offroad
