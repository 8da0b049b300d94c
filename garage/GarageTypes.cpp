/*
 * Gives the engine's component registry the garage's component types and, for many of them, a
 * table from a text name to a member function. Each statement starts with Register for one type
 * and chains Method calls on what it returns, so the names belong to that type.
 * RegisterGarageTypes is the entry that covers the whole set: it runs the other two functions, one
 * before and one after its own list. No objects are created here; a pointer to a member names a
 * method without needing an instance.
 */
#include "garage/GarageTypes.h"

#include "garage/decals/DecalsEditorButton.h"
#include "garage/decals/DecalsInterface.h"
#include "garage/dealer/DealerManager.h"
#include "garage/depot/DepotManager.h"
#include "garage/menu/OnlineLobby.h"
#include "garage/menu/GameLoadManager.h"
#include "garage/menu/Main.h"
#include "garage/stand/GarageManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "garage/workshop/AxlesInterface.h"
#include "garage/workshop/GearsInterface.h"
#include "garage/workshop/TestDrive.h"
#include "garage/workshop/WeightInterface.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/ComponentFields.h"

namespace offroad {

// Also runs as the first step of RegisterGarageTypes, so calling both registers Main twice. The
// text and the member pointer are separate arguments: renaming a method in C++ breaks the build at
// the pointer, but nothing makes the text follow.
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

// Called at the end of RegisterGarageTypes. It has external linkage, so it can also be called
// alone, and then registers just the workshop types.
void RegisterWorkshopTypes() {
    using eng::ComponentFields::Register;
    // The texts repeat the spelling of the members exactly, OnClictTestDrive included. Whatever
    // looks a method up by its text has to use that same spelling.
    Register<WorkshopManager>()
        .Method("OnCustomButtonClick", &WorkshopManager::OnCustomButtonClick)
        .Method("OnHideInterface", &WorkshopManager::OnHideInterface)
        .Method("ShowList", &WorkshopManager::ShowList)
        .Method("OnTabTune", &WorkshopManager::OnTabTune)
        .Method("OnWheelsType", &WorkshopManager::OnWheelsType)
        .Method("Buy", &WorkshopManager::Buy)
        .Method("ApplyFree", &WorkshopManager::ApplyFree)
        .Method("Leave", &WorkshopManager::Leave)
        .Method("LeaveWithoutApplying", &WorkshopManager::LeaveWithoutApplying)
        .Method("StayInWorkshop", &WorkshopManager::StayInWorkshop)
        .Method("OnClictTestDrive", &WorkshopManager::OnClictTestDrive)
        .Method("OnClictStopTestDrive", &WorkshopManager::OnClictStopTestDrive);
    // Registered with no methods: the type becomes known, but no method of it gets a name here.
    Register<TestDrive>();
    Register<AxlesInterface>()
        .Method("OnTuneTab", &AxlesInterface::OnTuneTab)
        .Method("OnButtonReset", &AxlesInterface::OnButtonReset);
    // OnButtonReset is also registered for AxlesInterface and WeightInterface. The text alone does
    // not tell them apart; the type whose chain it hangs on does.
    Register<GearsInterface>().Method("OnButtonReset", &GearsInterface::OnButtonReset);
    Register<WeightInterface>().Method("OnButtonReset", &WeightInterface::OnButtonReset);
}

// A new garage component belongs in this list or in one of the two functions it calls, otherwise
// this call does not register it.
void RegisterGarageTypes() {
    using eng::ComponentFields::Register;
    RegisterHomeControllerType();
    Register<GarageManager>()
        .Method("GoToWorkshop", &GarageManager::GoToWorkshop)
        .Method("GoToDealer", &GarageManager::GoToDealer);
    Register<GameLoadManager>()
        .Method("OnClickGameMode", &GameLoadManager::OnClickGameMode)
        .Method("OnClickMapsBack", &GameLoadManager::OnClickMapsBack)
        .Method("OnClickGetTasksRewards", &GameLoadManager::OnClickGetTasksRewards)
        .Method("OnClickGetNewTasks", &GameLoadManager::OnClickGetNewTasks);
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
    Register<DecalsInterface>()
        .Method("OpenOnStand", &DecalsInterface::OpenOnStand)
        .Method("OnBackMenu", &DecalsInterface::OnBackMenu)
        .Method("OnButtonConfirm", &DecalsInterface::OnButtonConfirm)
        .Method("OnButtonDeleteLayer", &DecalsInterface::OnButtonDeleteLayer)
        .Method("OnButtonRemoveDecals", &DecalsInterface::OnButtonRemoveDecals);
    Register<DecalsEditorButton>();
    Register<VehiclePreviewManager>().Method("StressTestThumbnails", &VehiclePreviewManager::StressTestThumbnails);
    Register<DealerManager>()
        .Method("Open", &DealerManager::Open)
        .Method("OnButtonListing", &DealerManager::OnButtonListing)
        .Method("BuyVehicle", &DealerManager::BuyVehicle)
        .Method("ConfirmBuy", &DealerManager::ConfirmBuy)
        .Method("HideBuyPanel", &DealerManager::HideBuyPanel)
        .Method("OnBackMain", &DealerManager::OnBackMain)
        .Method("ReturnToGarage", &DealerManager::ReturnToGarage);
    // Selling and buying slots take three entries apiece: the request, its confirm and its cancel.
    // They are independent names, so adding one does not bring the others.
    Register<DepotManager>()
        .Method("Show", &DepotManager::Show)
        .Method("Hide", &DepotManager::Hide)
        .Method("SendVehicle", &DepotManager::SendVehicle)
        .Method("SellVehicle", &DepotManager::SellVehicle)
        .Method("SellVehicleConfirm", &DepotManager::SellVehicleConfirm)
        .Method("SellVehicleCancel", &DepotManager::SellVehicleCancel)
        .Method("BuySlots", &DepotManager::BuySlots)
        .Method("BuySlotsConfirm", &DepotManager::BuySlotsConfirm)
        .Method("BuySlotsCancel", &DepotManager::BuySlotsCancel);
    // No include here is named after this type; its declaration arrives through one of the garage
    // headers above.
    Register<VehicleDepotElement>().Method("OnClick", &VehicleDepotElement::OnClick);
    RegisterWorkshopTypes();
}

}  // namespace offroad
