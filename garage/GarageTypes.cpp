#include "garage/GarageTypes.h"

#include "garage/GarageManager.h"
#include "garage/UIMenu.h"
#include "garage/VehicleInfoPanel.h"
#include "platform/core/ComponentFields.h"

namespace offroad {

void RegisterGarageTypes() {
    using eng::ComponentFields::Register;
    Register<GarageManager>()
        .Method("GoToWorkshop", &GarageManager::GoToWorkshop)
        .Method("GoToDealer", &GarageManager::GoToDealer);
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
