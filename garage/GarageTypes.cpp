#include "garage/GarageTypes.h"

#include "garage/menu/GameLoadManager.h"
#include "garage/stand/GarageManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "platform/core/ComponentFields.h"

namespace offroad {

void RegisterGarageTypes() {
    using eng::ComponentFields::Register;
    Register<GarageManager>()
        .Method("GoToWorkshop", &GarageManager::GoToWorkshop)
        .Method("GoToDealer", &GarageManager::GoToDealer);
    Register<GameLoadManager>()
        .Method("OnClickGameMode", &GameLoadManager::OnClickGameMode)
        .Method("OnClickMapsBack", &GameLoadManager::OnClickMapsBack);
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
