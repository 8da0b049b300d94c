#pragma once
// The depot of "Home": every owned vehicle as a row and the free garage slots as empty places;
// from it a vehicle is sent to the garage stand or sold, and five more slots are bought.
#include <memory>
#include <vector>

#include "garage/depot/VehicleDepotElement.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/ui/ElementGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace offroad {

class DepotManager : public eng::Component {
    ENG_COMPONENT(DepotManager)

    static eng::Handle<DepotManager> instance;

    static constexpr int kSlotsPerPurchase = 5;
    static constexpr int kSlotsPrice = 250;
    static constexpr int kMostSlots = 100;

    eng::Handle<eng::ui::Text> amountText;
    eng::Handle<eng::GameObject> buttonBuySlots;
    eng::Handle<eng::GameObject> vehicleListPanel;
    eng::Handle<eng::ui::ElementGroup> vehiclePanel;
    eng::Handle<eng::ui::Image> vehicleImage_raw;
    eng::Handle<eng::ui::Image> vehicleImage_sprite;
    eng::Handle<eng::ui::Text> vehicleName;
    eng::Handle<eng::ui::Text> sellText;
    eng::Handle<eng::ui::Text> sellTextButton;
    eng::TemplateRef vehicleElementPrefab;
    eng::TemplateRef emptySlotPrefab;
    eng::Handle<eng::Transform> vehicleElementsHolder;
    eng::Handle<eng::ui::ScrollView> scrollRect;
    ENG_FIELDS(DepotManager, amountText, buttonBuySlots, vehicleListPanel, vehiclePanel, vehicleImage_raw,
               vehicleImage_sprite, vehicleName, sellText, sellTextButton, vehicleElementPrefab, emptySlotPrefab,
               vehicleElementsHolder, scrollRect)

    std::vector<eng::Handle<VehicleDepotElement>> depotElements;
    std::vector<eng::Handle<eng::GameObject>> emptySlotElements;
    eng::Handle<VehicleDepotElement> currentVehicleDepotElement;
    int calculated_price = 0;

    void Awake() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    void OnDepotElementClick(VehicleDepotElement* row);
    void SendVehicle();
    void SellVehicle();
    void SellVehicleConfirm();
    void SellVehicleCancel();
    void BuySlots();
    void BuySlotsConfirm();
    void BuySlotsCancel();

    // The vehicle the open sale popup is about; none when no sale waits for its confirmation.
    const std::shared_ptr<VehicleData>& PendingSale() const { return pendingSale; }

private:
    eng::Routine ScroolToCenter(eng::Handle<eng::ui::RectTransform> row);
    void SetDetailInteractable(bool interactable);
    static bool IsGarageVehicle(const VehicleData& record);
    std::shared_ptr<VehicleData> pendingSale;
};

}  // namespace offroad
