/*
 * Fills a list with one button per catalogue vehicle and per build that is not limited, and sells
 * the selected one. Control runs from Open to a listing, then to a selection, which starts
 * LoadVehicle; its task ends in OnPreviewReady or OnPreviewFailed, and both bring the buy buttons
 * back. BuyVehicle only asks for confirmation, while ConfirmBuy takes the payment, adds the record
 * and leaves for the garage. isVehicleLoading blocks selecting, buying and leaving while a preview
 * is being made, and previewRequests tells a late preview from the current one.
 */
#include "garage/dealer/DealerManager.h"

#include "frame/analytics/VehicleBuyEvent.h"
#include "frame/catalogue/GameMap.h"
#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/ui/UIPopupsManager.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/ComponentAt.h"
#include "garage/menu/Main.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/GarageManager.h"
#include "garage/stand/StandShadow.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Task.h"
#include "platform/core/Tween.h"
#include "platform/ui/NumberFormat.h"
#include "vehicle/assembly/VehiclesManager.h"

namespace offroad {

eng::Handle<DealerManager> DealerManager::instance;

namespace {

std::string Amount(int value) { return eng::ui::FormatNumber(static_cast<long long>(value), "n0"); }

// In the label markup sprite 0 stands for cash, sprite 1 for gold and sprite 2, used in
// VehicleElement::Update, for blueprints.
std::string CashText(int value) { return "<color=#EAEAEA><sprite index=0 color=#EAEAEA> " + Amount(value); }
std::string GoldText(int value) { return "<color=#FFFF58><sprite index=1 color=#FFFF58> " + Amount(value); }

// An empty handle is skipped, so a panel that the scene does not provide needs no check at the
// call.
void Show(const eng::Handle<eng::GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActivation(shown);
}

}  // namespace

// vehicleItem has to be set when there is no build; MakeEntry sets it for both kinds of entry.
const Item& DealerManager::VehicleElement::PricedItem() const {
    if (vehicleBuildItem) return *vehicleBuildItem;
    return *vehicleItem;
}

// A plain vehicle that needs blueprints shows its progress, such as "3 / 10", in place of a price.
// A build shows its own price even then. Cash goes before gold when an item has both, and an item
// with neither leaves the label's text as it is.
void DealerManager::VehicleElement::Update() {
    eng::ui::Text* text = price.Get();
    if (!text || !vehicleItem) return;
    if (!vehicleBuildItem && vehicleItem->blueprints != 0) {
        text->text = "<sprite index=2> " + std::to_string(BlueprintsOwned(*vehicleItem)) + " / " +
                     std::to_string(vehicleItem->blueprints);
        return;
    }
    const Item& item = PricedItem();
    if (item.price_cash >= 1) text->text = CashText(item.price_cash);
    else if (item.price_gold > 0) text->text = GoldText(item.price_gold);
}

void DealerManager::VehicleElement::Select() { Show(select, true); }
void DealerManager::VehicleElement::Unselect() { Show(select, false); }

// OnButtonListing compares this text with the id it is given, so the two must match exactly or the
// entry stays hidden. The purchase event carries it too.
std::string DealerManager::ListingOf(const VehicleItem& vehicle, bool build) {
    return std::string(ListIDName(vehicle.list_id)) + (build ? "_builds" : "");
}

// Takes the first record with the vehicle's name_id. Missing game data or a missing record counts
// as 0 blueprints.
int DealerManager::BlueprintsOwned(const VehicleItem& vehicle) {
    const GameData* data = GameData::instance.Get();
    if (!data) return 0;
    for (const auto& b : data->blueprintDatas)
        if (b && b->vehicle_name_id == vehicle.name_id) return b->blueprints_amount;
    return 0;
}

// Without game data the garage counts as full, which stops a purchase before anything is paid.
// With 5 slots, 4 vehicles leave room and 5 do not.
bool DealerManager::GarageFull() {
    const GameData* data = GameData::instance.Get();
    return !data || static_cast<long long>(data->vehicleDatas.size()) >= data->garageData.garage_slots_amount;
}

// The dealer camera stays off until the view change in Open turns it on.
void DealerManager::Awake() {
    instance = this;
    if (auto* camera = dealerCamera.Get()) camera->SetEnabled(false);
}

// The callback holds a handle instead of this, so an event that comes after the dealer is gone
// does nothing. Without a Main there is no subscription, and the list is then built by Open.
void DealerManager::Start() {
    eng::Handle<DealerManager> self(this);
    if (Main* main = Main::instance.Get())
        gameStartListener = main->onGameStart.Subscribe([self] {
            if (DealerManager* d = self.Get()) d->OnGameStart();
        });
}

// A listener id of 0 means that Start subscribed to nothing. The shared instance is cleared only
// if it still points here, so another dealer that has taken its place stays registered.
void DealerManager::OnDestroy() {
    if (Main* main = Main::instance.Get(); main && gameStartListener) main->onGameStart.Unsubscribe(gameStartListener);
    if (instance.Get() == this) instance = nullptr;
}

std::shared_ptr<DealerManager::VehicleElement> DealerManager::MakeEntry(const std::shared_ptr<VehicleItem>& vehicle,
                                                                        const std::shared_ptr<VehicleBuildItem>& build) {
    // Copies the template into the container and finds its widgets by child name; a widget that is
    // not found is left out. A null build makes the vehicle's own entry. Without a template or
    // container it returns null and adds nothing to vehicleElements.
    eng::ui::RectTransform* container = vehicleElementsContainer.Get();
    if (!vehicleElementPrefab || !container) return nullptr;
    eng::GameObject* object = eng::Instantiate(vehicleElementPrefab.Get(), container->transform());
    if (!object) return nullptr;
    auto entry = std::make_shared<VehicleElement>();
    entry->element = object;
    entry->vehicleItem = vehicle;
    entry->vehicleBuildItem = build;
    entry->listing_id = ListingOf(*vehicle, build != nullptr);
    object->name = build ? build->name_id : vehicle->name_id;
    entry->label = ComponentAt<eng::ui::Text>(object, "label");
    entry->price = ComponentAt<eng::ui::Text>(object, "price");
    entry->icon = ComponentAt<eng::ui::Image>(object, "icon");
    entry->button = object->FindComponent<eng::ui::Button>();
    if (eng::Transform* mark = object->transform()->Find("select")) entry->select = mark->gameObject;
    if (auto* label = entry->label.Get())
        label->text = build ? vehicle->display_name + "\n" + build->display_name : vehicle->display_name;
    if (auto* icon = entry->icon.Get()) {
        // A build without a picture of its own borrows the vehicle's.
        const eng::PictureRef& picture = build && !build->picture.empty() ? build->picture : vehicle->picture;
        icon->sprite = GameMap::SpriteOf(picture);
    }
    if (auto* button = entry->button.Get()) {
        eng::Handle<DealerManager> self(this);
        // The click callback holds the entry weakly, so the button does not keep it alive after
        // vehicleElements lets it go.
        std::weak_ptr<VehicleElement> weak = entry;
        button->onClick.Subscribe([self, weak] {
            auto e = weak.lock();
            if (DealerManager* d = self.Get(); d && e) d->OnVehicleSelected(e);
        });
    }
    entry->Update();
    entry->Unselect();
    vehicleElements.push_back(entry);
    return entry;
}

// Runs on the game's start and again on each Open, but fills the list only while it is empty. If
// the catalogue was not there the first time, the next Open tries again.
void DealerManager::OnGameStart() {
    if (!vehicleElements.empty()) return;
    if (auto* panel = buyPanel.Get())
        if (eng::Transform* t = panel->transform()->Find("Panel/Text")) buyPanelTextLabel = t->gameObject->FindComponent<eng::ui::Text>();
    if (!VehicleList::instance) return;
    for (const auto& vehicle : VehicleList::instance->vehicles) {
        if (!vehicle) continue;
        MakeEntry(vehicle, nullptr);
        // A vehicle's builds are added right after it, so they follow it in catalogue order.
        for (const auto& build : vehicle->custom_builds)
            if (build && !build->isLimited) MakeEntry(vehicle, build);
    }
}

// The entries must exist before the view appears, hence OnGameStart first. The cameras are swapped
// in the callback of the view change, which looks the dealer up again because it may be gone by
// then.
void DealerManager::Open() {
    OnGameStart();
    Setup();
    RefreshBalance();
    auto* views = UIViewsManager::instance.Get();
    if (!views) return;
    eng::Handle<DealerManager> self(this);
    views->ShowMenuView("dealer", true, [self] {
        DealerManager* d = self.Get();
        if (!d) return;
        if (auto* stand = GarageManager::instance.Get())
            if (auto* camera = stand->garageCamera.Get()) camera->SetEnabled(false);
        if (auto* camera = d->dealerCamera.Get()) camera->SetEnabled(true);
    }, nullptr);
}

// Puts the dealer back to its first panel. Clearing confirming makes ConfirmBuy ignore a
// confirmation left from an earlier visit.
void DealerManager::Setup() {
    confirming = false;
    Show(environment, true);
    Show(vehiclesPanel, false);
    Show(buyPanel, false);
    Show(mainPanel, true);
    if (auto* container = vehicleElementsContainer.Get()) container->anchorOffset = eng::Vector2(0.0f);
    if (auto* orbit = cameraControl.Get()) orbit->ResetRotationInstant();
}

// Shows the entries of one listing and selects the first that is active, so the listing opens with
// a preview already loading. The buy buttons stay hidden until that preview has come or failed.
void DealerManager::OnButtonListing(const std::string& listing_id) {
    Show(mainPanel, false);
    Show(vehiclesPanel, true);
    SetBuyButtons(nullptr);
    for (const auto& e : vehicleElements) Show(e->element, e->listing_id == listing_id);
    if (auto* container = vehicleElementsContainer.Get()) container->anchorOffset = eng::Vector2(0.0f);
    for (const auto& e : vehicleElements)
        if (auto* object = e->element.Get(); object && object->ActiveInScene()) {
            OnVehicleSelected(e);
            break;
        }
    if (auto* orbit = cameraControl.Get()) orbit->SetRotation(orbit->initXRotation, orbit->initYRotation, 0.0f);
}

// Clicks during a load are ignored, so the highlight, currentVehicleElement and the preview being
// made keep meaning the same entry. Choosing the current entry again loads it afresh.
void DealerManager::OnVehicleSelected(const std::shared_ptr<VehicleElement>& entry) {
    if (isVehicleLoading || !entry) return;
    if (currentVehicleElement) currentVehicleElement->Unselect();
    entry->Select();
    currentVehicleElement = entry;
    LoadVehicle(entry);
}

void DealerManager::DestroyPreview() {
    if (auto* v = vehicleSpawned.Get()) eng::Destroy(v->gameObject);
    vehicleSpawned = nullptr;
}

// Replaces the preview. The old one goes first, then the request gets its number, which the
// callbacks hand back so that a result can be matched with the latest call.
void DealerManager::LoadVehicle(const std::shared_ptr<VehicleElement>& entry) {
    DestroyPreview();
    isVehicleLoading = true;
    const int request = ++previewRequests;
    Show(previewNotShown, false);
    if (auto* menu = UIMenu::instance.Get()) menu->ShowVehicleLoadingPanel();
    const VehicleItem& vehicle = *entry->vehicleItem;
    if (auto* orbit = cameraControl.Get()) {
        orbit->minDistance = vehicle.minCameraDistance;
        orbit->maxDistance = vehicle.maxCameraDistance;
        eng::Handle<CameraControl> camera(orbit);
        // Moves the camera from its present distance to the vehicle's own within half a second.
        // The handle covers a camera that disappears while the tween runs.
        eng::Tweens::FromTo([camera](float d) {
            if (CameraControl* c = camera.Get()) c->distance = d;
        }, orbit->distance, vehicle.initCameraDistance, 0.5f);
    }
    Show(fakeGroundShadow, false);
    // Buying waits for the preview, so that the dealer can always close after a purchase.
    SetBuyButtons(nullptr);
    VehiclesManager* manager = VehiclesManager::instance.Get();
    if (!manager) return OnPreviewFailed(request);
    // A build is previewed from a record made out of its vehicle data; a plain vehicle passes a
    // null record.
    std::shared_ptr<VehicleData> record;
    if (entry->vehicleBuildItem) record = GameDataController::CreateVehicleDataInstance(entry->vehicleBuildItem->vehicle_data);
    eng::Handle<DealerManager> self(this);
    // The vehicle is made at a height of 10000, far from the stand, and OnPreviewReady brings it
    // down once it is complete.
    eng::Task<VehicleMain*> made = manager->InstantiateVehicle(
        entry->vehicleItem, record, eng::Vector3(0, 10000, 0), eng::Vector3(0, 180, 0), [self, request](VehicleMain* v) {
            if (DealerManager* d = self.Get()) d->OnPreviewReady(v, request);
        });
    // Covers the endings in which no vehicle arrives: a faulted task or a null result. Result is
    // read only when the task has not faulted.
    made.OnCompleted([self, made, request] {
        bool stood = false;
        if (!made.IsFaulted()) stood = made.Result() != nullptr;
        if (DealerManager* d = self.Get(); d && !stood) d->OnPreviewFailed(request);
    });
}

void DealerManager::OnPreviewReady(VehicleMain* vehicle, int request) {
    // A null vehicle is left to the task's completion callback, which reports the failure and ends
    // the loading state.
    if (!vehicle) return;
    // If request 3 arrives when previewRequests is already 4, its vehicle is destroyed here,
    // because vehicleSpawned will never point to it and DestroyPreview could not remove it.
    if (request != previewRequests) {
        eng::Destroy(vehicle->gameObject);
        return;
    }
    vehicleSpawned = vehicle;
    eng::Transform* stand = spawnPoint.Get();
    const eng::Vector3 standAt = stand ? stand->position() : eng::Vector3(0.0f);
    const eng::Quaternion turned = eng::Quat::Euler(eng::Vector3(0, 180, 0));
    // Clears any speed gained since the vehicle was made, so that it does not arrive on the stand
    // moving.
    if (auto* body = vehicle->rb.Get()) {
        body->SetVelocity(eng::Vector3(0.0f));
        body->SetAngularVelocity(eng::Vector3(0.0f));
    }
    vehicle->transform()->SetPositionAndRotation(standAt, turned);
    if (stand) vehicle->transform()->SetParent(stand, true);
    // The shadow is made for the first preview and fitted anew to each later vehicle.
    if (!fakeGroundShadow) fakeGroundShadow = MakeStandShadow(standAt);
    if (auto* shadow = fakeGroundShadow.Get()) FitStandShadow(*shadow, *vehicle);
    // Holds the vehicle in place sideways but leaves its height free, so it can still settle on
    // the stand.
    if (auto* body = vehicle->rb.Get()) {
        body->freezePositionX = true;
        body->freezePositionZ = true;
    }
    if (auto* info = VehicleInfoPanel::instance.Get()) info->UpdateInfo(vehicle);
    if (auto* menu = UIMenu::instance.Get()) menu->HideVehicleLoadingPanel();
    // The flag is cleared before the buttons return, since BuyVehicle refuses while it is set.
    isVehicleLoading = false;
    if (currentVehicleElement) SetBuyButtons(&currentVehicleElement->PricedItem());
}

// Ignores an outdated request and one that has already ended, so a failure is handled once per
// request at most.
void DealerManager::OnPreviewFailed(int request) {
    if (request != previewRequests || !isVehicleLoading) return;
    eng::Log::Error("Dealer: the preview of " +
                    (currentVehicleElement ? currentVehicleElement->vehicleItem->name_id : std::string("a vehicle")) +
                    " could not be made");
    if (auto* menu = UIMenu::instance.Get()) menu->HideVehicleLoadingPanel();
    isVehicleLoading = false;
    Show(previewNotShown, true);
    // The purchase does not need the preview.
    if (currentVehicleElement) SetBuyButtons(&currentVehicleElement->PricedItem());
}

void DealerManager::HideBuyButtons() {
    Show(buttonBuyCash, false);
    Show(buttonBuyGold, false);
    Show(buttonBlueprintsBuild, false);
}

void DealerManager::SetBuyButtons(const Item* item) {
    HideBuyButtons();
    if (!item) return;
    // A vehicle that needs blueprints offers only the blueprint button. Otherwise cash and gold
    // are judged separately: prices of 5000 cash and 0 gold show the cash button alone, and two
    // positive prices show both.
    const auto* vehicle = dynamic_cast<const VehicleItem*>(item);
    if (vehicle && vehicle->blueprints > 0) {
        Show(buttonBlueprintsBuild, true);
        if (auto* label = labelBlueprints.Get())
            label->text = "BLUEPRINTS\n" + std::to_string(BlueprintsOwned(*vehicle)) + " / " + std::to_string(vehicle->blueprints);
    } else {
        Show(buttonBuyCash, item->price_cash > 0);
        Show(buttonBuyGold, item->price_gold > 0);
    }
    if (auto* label = labelPriceCash.Get()) label->text = CashText(item->price_cash);
    if (auto* label = labelPriceGold.Get()) label->text = GoldText(item->price_gold);
}

void DealerManager::BuyVehicle(const std::string& currencyType) {
    // Opens the confirmation and spends nothing. The currency, "cash", "gold" or "blueprint", is
    // kept in buyWithCurrency for ConfirmBuy; with another word the panel does not open.
    if (!currentVehicleElement || isVehicleLoading) return;
    buyWithCurrency = currencyType;
    if (GarageFull()) {
        eng::Log::Info("Dealer: no free garage slot");
        if (auto* popups = UIPopupsManager::instance.Get()) popups->ShowPopup("no-garage-slots");
        return;
    }
    const Item& item = currentVehicleElement->PricedItem();
    const VehicleItem& vehicle = *currentVehicleElement->vehicleItem;
    std::string text;
    if (currencyType == "cash") {
        text = "BUY THIS VEHICLE FOR\n<size=24><sprite index=0 color=#EAEAEA><color=#EAEAEA> " + Amount(item.price_cash);
    } else if (currencyType == "gold") {
        text = "BUY THIS VEHICLE FOR\n<size=24><sprite index=1 color=#FFFF58><color=#FFFF58> " + Amount(item.price_gold);
    } else if (currencyType == "blueprint") {
        // With 7 of 10 blueprints the press is ignored.
        if (vehicle.blueprints <= 0 || BlueprintsOwned(vehicle) < vehicle.blueprints) return;
        text = "BUILD THIS VEHICLE FOR\n<size=24><color=#45A9FF>" + std::to_string(vehicle.blueprints) + " BLUEPRINTS";
    } else {
        return;
    }
    Show(vehiclesPanel, false);
    Show(buyPanel, true);
    if (auto* label = buyPanelTextLabel.Get()) label->text = text;
    confirming = true;
}

// Pays first and adds the vehicle afterwards, so a refused payment changes nothing and leaves the
// confirmation open. The loading check matters for the end as well, because ReturnToGarage would
// refuse to leave during a load.
void DealerManager::ConfirmBuy() {
    if (!confirming || !currentVehicleElement || isVehicleLoading) return;
    // Local pointers keep the entry and its vehicle alive through the calls below, whatever
    // happens to currentVehicleElement.
    const std::shared_ptr<VehicleElement> entry = currentVehicleElement;
    const Item& item = entry->PricedItem();
    const std::shared_ptr<VehicleItem> vehicle = entry->vehicleItem;
    // The garage may have filled since the confirmation opened.
    if (GarageFull()) {
        HideBuyPanel();
        if (auto* popups = UIPopupsManager::instance.Get()) popups->ShowPopup("no-garage-slots");
        return;
    }
    int spent = 0;
    if (buyWithCurrency == "cash") {
        if (item.price_cash <= 0 || !GameDataController::DecreaseCash(item.price_cash)) return;
        spent = item.price_cash;
    } else if (buyWithCurrency == "gold") {
        if (item.price_gold <= 0 || !GameDataController::DecreaseGold(item.price_gold)) return;
        spent = item.price_gold;
    } else if (buyWithCurrency == "blueprint") {
        // Taking blueprints never checks the balance, so it is checked here once more.
        if (vehicle->blueprints <= 0 || BlueprintsOwned(*vehicle) < vehicle->blueprints) return;
        GameDataController::DecreaseBlueprints(vehicle.get(), vehicle->blueprints);
        // The blueprint button shows the owned count, which has just dropped.
        SetBuyButtons(&item);
        spent = vehicle->blueprints;
    } else {
        return;
    }
    if (auto* menu = UIMenu::instance.Get()) menu->UpdateCurrencyLabels();
    RefreshBalance();
    // Clears confirming before the vehicle is added, so another press of the button ends at the
    // first check.
    HideBuyPanel();
    std::shared_ptr<VehicleData> record =
        GameDataController::AddVehicle(*vehicle, entry->vehicleBuildItem ? &entry->vehicleBuildItem->vehicle_data : nullptr);
    // The selection is set before SaveData, so that it is part of what is saved.
    if (GameData* data = GameData::instance.Get()) data->garageData.vehicle_selected_id = record->id;
    if (auto* controller = GameDataController::instance.Get()) controller->SaveData();
    // A blueprint purchase changes the owned count that the price labels show.
    for (const auto& e : vehicleElements) e->Update();
    // The stand receives the new vehicle before ReturnToGarage, whose callback reads the stand's
    // spawnedVehicle for the info panel.
    if (auto* stand = GarageManager::instance.Get()) stand->SpawnVehicle(record);
    if (auto* previews = VehiclePreviewManager::instance.Get()) previews->GenerateVehicleThumb(record);
    ReturnToGarage();
    eng::Log::Info("Dealer: bought " + vehicle->name_id + " for " + std::to_string(spent) + " " + buyWithCurrency);
    VehicleBuyEvent event;
    event.VehicleListId(entry->listing_id);
    event.VehicleNameId(vehicle->name_id);
    event.CurrencyType(buyWithCurrency);
    event.CurrencySpent(spent);
    eng::Analytics::Submit(event);
}

// Also serves a purchase that is called off: the selection and the preview stay, so the player is
// back at the same vehicle.
void DealerManager::HideBuyPanel() {
    confirming = false;
    Show(vehiclesPanel, true);
    Show(buyPanel, false);
}

// Drops the preview but keeps currentVehicleElement, so that the next selection can remove its
// highlight.
void DealerManager::OnBackMain() {
    if (isVehicleLoading) return;
    confirming = false;
    Show(buyPanel, false);
    Show(vehiclesPanel, false);
    Show(mainPanel, true);
    Show(fakeGroundShadow, false);
    Show(previewNotShown, false);
    DestroyPreview();
}

// Refused during a load, so that no preview reaches the stand after the dealer has closed. The
// garage is set up before the view change, and the cameras are swapped in its callback.
void DealerManager::ReturnToGarage() {
    if (isVehicleLoading) return;
    DestroyPreview();
    Show(previewNotShown, false);
    auto* stand = GarageManager::instance.Get();
    if (stand) stand->Setup();
    auto* views = UIViewsManager::instance.Get();
    if (!views) return;
    eng::Handle<DealerManager> self(this);
    views->ShowMenuView("garage", true, [self] {
        DealerManager* d = self.Get();
        GarageManager* g = GarageManager::instance.Get();
        // The info panel last described a dealer preview, so it is given the garage's vehicle
        // again. This needs only the garage and therefore comes before the check for the dealer.
        if (auto* info = VehicleInfoPanel::instance.Get(); info && g && g->spawnedVehicle)
            info->UpdateInfo(g->spawnedVehicle.Get());
        if (!d) return;
        Show(d->environment, false);
        if (auto* camera = d->dealerCamera.Get()) camera->SetEnabled(false);
        if (g)
            if (auto* camera = g->garageCamera.Get()) camera->SetEnabled(true);
    }, nullptr);
}

// Shows zeros while there is no game data.
void DealerManager::RefreshBalance() {
    const GameData* data = GameData::instance.Get();
    if (auto* label = labelBalance.Get()) label->text = UIMenu::CurrencyText(data ? data->cash : 0, data ? data->gold : 0);
}

}  // namespace offroad
