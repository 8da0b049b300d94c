#pragma once
// The dealer of "Home": the catalogue's vehicles and builds by listing, a preview on the dealer's
// own stand, and the purchase for cash, gold or blueprints. A bought vehicle is selected, saved,
// put on the garage stand and pictured, and the dealer goes back to the garage.
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/VehicleItem.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/render/Components.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "vehicle/body/VehicleMain.h"
#include "world/camera/CameraControl.h"

namespace offroad {

class DealerManager : public eng::Component {
    ENG_COMPONENT(DealerManager)

    // One entry of a listing.
    class VehicleElement {
    public:
        eng::Handle<eng::GameObject> element;
        std::shared_ptr<VehicleItem> vehicleItem;
        std::shared_ptr<VehicleBuildItem> vehicleBuildItem;
        std::string listing_id;
        eng::Handle<eng::ui::Text> label;
        eng::Handle<eng::ui::Text> price;
        eng::Handle<eng::ui::Image> icon;
        eng::Handle<eng::ui::Button> button;
        eng::Handle<eng::GameObject> select;

        // The build when there is one, otherwise the vehicle.
        const Item& PricedItem() const;
        // Rewrites the price label.
        void Update();
        void Select();
        void Unselect();
    };

    static eng::Handle<DealerManager> instance;

    eng::Handle<eng::Camera> dealerCamera;
    eng::Handle<eng::GameObject> environment;
    eng::Handle<eng::Transform> spawnPoint;
    eng::Handle<CameraControl> cameraControl;
    eng::Handle<eng::GameObject> mainPanel;
    eng::Handle<eng::GameObject> vehiclesPanel;
    eng::Handle<eng::GameObject> buyPanel;
    eng::Handle<eng::GameObject> buttonBuyCash;
    eng::Handle<eng::GameObject> buttonBuyGold;
    eng::Handle<eng::GameObject> buttonBlueprintsBuild;
    eng::Handle<eng::ui::Text> labelPriceCash;
    eng::Handle<eng::ui::Text> labelPriceGold;
    eng::Handle<eng::ui::Text> labelBlueprints;
    eng::TemplateRef vehicleElementPrefab;
    eng::Handle<eng::ui::RectTransform> vehicleElementsContainer;
    // The player's balances while the garage's top bar is out of sight.
    eng::Handle<eng::ui::Text> labelBalance;
    // Shown on the stand when a preview could not be made.
    eng::Handle<eng::GameObject> previewNotShown;
    ENG_FIELDS(DealerManager, dealerCamera, environment, spawnPoint, cameraControl, mainPanel, vehiclesPanel, buyPanel,
               buttonBuyCash, buttonBuyGold, buttonBlueprintsBuild, labelPriceCash, labelPriceGold, labelBlueprints,
               vehicleElementPrefab, vehicleElementsContainer, labelBalance, previewNotShown)

    eng::Handle<VehicleMain> vehicleSpawned;
    eng::Handle<eng::ui::Text> buyPanelTextLabel;
    std::string buyWithCurrency;
    std::vector<std::shared_ptr<VehicleElement>> vehicleElements;
    std::shared_ptr<VehicleElement> currentVehicleElement;
    bool isVehicleLoading = false;
    eng::Handle<eng::GameObject> fakeGroundShadow;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnGameStart();
    // The garage's way in: the main panel, then the view "dealer" behind a fade that swaps the
    // cameras.
    void Open();
    void Setup();
    void OnButtonListing(const std::string& listing_id);
    void OnVehicleSelected(const std::shared_ptr<VehicleElement>& entry);
    void LoadVehicle(const std::shared_ptr<VehicleElement>& entry);
    // item none hides every buy button.
    void SetBuyButtons(const Item* item);
    void HideBuyButtons();
    void BuyVehicle(const std::string& currencyType);
    void ConfirmBuy();
    void HideBuyPanel();
    void OnBackMain();
    void ReturnToGarage();

    // The listing of a catalogue entry: "stock" or "prototypes", with "_builds" for a build.
    static std::string ListingOf(const VehicleItem& vehicle, bool build);
    // The blueprints the player holds for a vehicle.
    static int BlueprintsOwned(const VehicleItem& vehicle);
    static bool GarageFull();

private:
    void OnPreviewReady(VehicleMain* vehicle, int request);
    void OnPreviewFailed(int request);
    void DestroyPreview();
    void RefreshBalance();
    std::shared_ptr<VehicleElement> MakeEntry(const std::shared_ptr<VehicleItem>& vehicle,
                                              const std::shared_ptr<VehicleBuildItem>& build);
    int gameStartListener = 0;
    int previewRequests = 0;
    // The confirmation panel is open for a purchase: a second press of its button buys nothing.
    bool confirming = false;
};

}  // namespace offroad
