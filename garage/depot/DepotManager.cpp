/*
 * Shows the player's owned vehicles and free slots, and carries out the actions on the selected
 * one. Show rebuilds the rows from GameData; a click on a row comes back through
 * OnDepotElementClick, which stores it as the current row and fills the detail panel. SendVehicle
 * and SellVehicle then act on that current row. A sale takes two steps, with pendingSale carrying
 * the record from SellVehicle to SellVehicleConfirm. Changes are made in GameData first and then
 * saved, and a sale or a slot purchase ends with a fresh Show.
 */
#include "garage/depot/DepotManager.h"

#include <algorithm>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/ui/UIPopupsManager.h"
#include "frame/ui/UIUtility.h"
#include "frame/ui/UIViewsManager.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/GarageManager.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/NumberFormat.h"

namespace offroad {

eng::Handle<DepotManager> DepotManager::instance;

namespace {

void Save() {
    if (auto* controller = GameDataController::instance.Get()) controller->SaveData();
}

void HidePopup(const char* id) {
    if (auto* popups = UIPopupsManager::instance.Get()) popups->HidePopup(id);
}

// Compares pointers, not ids: the record must be the very object held in vehicleDatas. A row may
// still hold a record that has since left the list, and this is how the actions notice it. Null
// gives false.
bool Owned(const std::shared_ptr<VehicleData>& record) {
    const GameData* data = GameData::instance.Get();
    return data && record && std::find(data->vehicleDatas.begin(), data->vehicleDatas.end(), record) != data->vehicleDatas.end();
}

}  // namespace

void DepotManager::Awake() { instance = this; }

void DepotManager::OnDestroy() {
    // Cleared only when it still points here, so another manager that has registered itself
    // meanwhile stays reachable.
    if (instance.Get() == this) instance = nullptr;
}

bool DepotManager::IsGarageVehicle(const VehicleData& record) {
    const GameData* data = GameData::instance.Get();
    return data && record.id == data->garageData.vehicle_selected_id;
}

// Switches the whole detail panel at once. It is off while the garage's own vehicle is selected
// and while a sale waits for its answer.
void DepotManager::SetDetailInteractable(bool interactable) {
    if (auto* group = vehiclePanel.Get()) group->interactable = interactable;
}

// Throws away the old rows and slots and builds new ones, so any row pointer taken before this
// call is stale afterwards. Without GameData it stops with an empty list.
void DepotManager::Show() {
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("depot");
    for (auto& row : depotElements)
        if (auto* r = row.Get()) eng::Destroy(r->gameObject);
    for (auto& slot : emptySlotElements)
        if (auto* s = slot.Get()) eng::Destroy(s);
    depotElements.clear();
    emptySlotElements.clear();
    // Forgotten before the new rows are made, so the first OnClick below finds no earlier row to
    // unselect.
    currentVehicleDepotElement = nullptr;
    const GameData* data = GameData::instance.Get();
    eng::Transform* holder = vehicleElementsHolder.Get();
    if (!data) return;
    eng::Handle<VehicleDepotElement> home;
    for (const auto& record : data->vehicleDatas) {
        if (!record || !VehicleList::instance) continue;
        auto item = VehicleList::instance->GetVehicleByNameID(record->name_id);
        // A vehicle whose name_id is not in the catalogue gets no row, yet it still takes up a
        // slot in the count below.
        if (!item) continue;
        auto build = VehicleList::GetVehicleCustomBuildByNameID(item, record->cb_name_id);
        if (!vehicleElementPrefab || !holder) continue;
        eng::GameObject* object = eng::Instantiate(vehicleElementPrefab.Get(), holder);
        VehicleDepotElement* row = object ? object->FindComponent<VehicleDepotElement>() : nullptr;
        if (!row) continue;
        object->name = "Vehicle" + std::to_string(record->id);
        // Must come before OnClick, because OnDepotElementClick reads the row's vehicleData and
        // vehicleItem and leaves the details unfilled without them.
        row->UpdateElement(record, item, build);
        if (IsGarageVehicle(*record)) {
            // The garage's vehicle starts out selected, through the same path as a player's click.
            row->OnClick();
            if (auto* mark = row->homeMarker.Get()) mark->SetActivation(true);
            home = row;
        } else if (auto* mark = row->homeMarker.Get()) {
            mark->SetActivation(false);
        }
        depotElements.push_back(row);
    }
    if (auto* button = buttonBuySlots.Get()) button->SetActivation(data->garageData.garage_slots_amount < kMostSlots);
    // With 3 owned and 5 slots, i runs over 3 and 4, giving two empty places and the label "3 /
    // 5". When the owned vehicles fill or exceed the slots, the loop adds none.
    const long long owned = static_cast<long long>(data->vehicleDatas.size());
    if (emptySlotPrefab && holder)
        for (long long i = owned; i < data->garageData.garage_slots_amount; ++i)
            if (eng::GameObject* slot = eng::Instantiate(emptySlotPrefab.Get(), holder)) emptySlotElements.push_back(slot);
    if (auto* panel = vehicleListPanel.Get()) panel->SetActivation(true);
    if (auto* group = vehiclePanel.Get()) {
        group->gameObject->SetActivation(!depotElements.empty());
        // Either the garage's vehicle is selected, which can be neither sent nor sold, or nothing
        // is. Clicking another row turns the panel on.
        group->interactable = false;
    }
    if (auto* label = amountText.Get())
        label->text = std::to_string(owned) + " / " + std::to_string(data->garageData.garage_slots_amount);
    if (auto* row = home.Get())
        StartRoutine(ScroolToCenter(row->gameObject->FindComponent<eng::ui::RectTransform>()));
}

eng::Routine DepotManager::ScroolToCenter(eng::Handle<eng::ui::RectTransform> row) {
    co_await eng::WaitSeconds{0.1f};
    // Both are looked up after the wait, since the rows may have been rebuilt or the screen closed
    // during it.
    if (auto* scroll = scrollRect.Get(); scroll && row) UIUtility::ScrollToCeneter(scroll, row.Get());
}

void DepotManager::Hide() {
    // Leaving the depot drops an unanswered sale, so a later confirmation finds nothing to sell.
    pendingSale = nullptr;
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("garage");
}

void DepotManager::OnDepotElementClick(VehicleDepotElement* row) {
    // A second click on the same row must not unselect it, hence the comparison.
    if (auto* current = currentVehicleDepotElement.Get(); current && current != row) current->Unselect();
    currentVehicleDepotElement = row;
    if (!row || !row->vehicleData || !row->vehicleItem) return;
    SetDetailInteractable(!IsGarageVehicle(*row->vehicleData));
    if (auto* label = vehicleName.Get()) label->text = row->vehicleItem->display_name;
    VehicleDepotElement::ShowPicture(vehicleImage_raw.Get(), vehicleImage_sprite.Get(), *row->vehicleData, *row->vehicleItem,
                                     row->vehicleBuildItem.get());
    // This price is for display; SellVehicleConfirm works it out again from the record at the
    // moment of sale.
    calculated_price = GameDataController::GetVehiclePriceValue(*row->vehicleData);
    const std::string price = eng::ui::FormatNumber(static_cast<long long>(calculated_price), "n0");
    if (auto* label = sellText.Get()) label->text = "Sell this vehicle for\n<sprite index=0 color=#EAEAEA> " + price;
    if (auto* label = sellTextButton.Get()) label->text = "<sprite index=0 color=#EAEAEA> " + price;
}

void DepotManager::SendVehicle() {
    VehicleDepotElement* row = currentVehicleDepotElement.Get();
    GameData* data = GameData::instance.Get();
    // Sending the vehicle already on the stand, or a record no longer owned, changes nothing and
    // leaves the view open.
    if (!row || !data || !Owned(row->vehicleData) || IsGarageVehicle(*row->vehicleData)) return;
    // From here on IsGarageVehicle is true for this row, which is why the panel is switched off
    // and the home mark moves to it.
    data->garageData.vehicle_selected_id = row->vehicleData->id;
    for (auto& r : depotElements)
        if (auto* e = r.Get())
            if (auto* mark = e->homeMarker.Get()) mark->SetActivation(false);
    SetDetailInteractable(false);
    if (auto* mark = row->homeMarker.Get()) mark->SetActivation(true);
    if (auto* stand = GarageManager::instance.Get()) {
        // The callback may run after the depot is gone or Show has replaced its rows, so it holds
        // handles and checks them instead of using raw pointers.
        eng::Handle<DepotManager> self(this);
        eng::Handle<VehicleDepotElement> sent(row);
        stand->SpawnVehicle(row->vehicleData, [self, sent](VehicleMain*) {
            DepotManager* d = self.Get();
            if (!d) return;
            if (d->depotElements.empty()) {
                if (auto* panel = d->vehicleListPanel.Get()) panel->SetActivation(false);
                if (auto* group = d->vehiclePanel.Get()) group->gameObject->SetActivation(false);
                return;
            }
            VehicleDepotElement* r = sent.Get();
            if (!r) return;
            // Draws the row again to pick up the thumbnail cached by now. UpdateElement takes its
            // arguments by value, so the row's own members can be passed back to it.
            r->UpdateElement(r->vehicleData, r->vehicleItem, r->vehicleBuildItem);
            // The player may have selected another row in the meantime; the large picture is then
            // left alone.
            if (d->currentVehicleDepotElement.Get() == r && r->vehicleData && r->vehicleItem)
                VehicleDepotElement::ShowPicture(d->vehicleImage_raw.Get(), d->vehicleImage_sprite.Get(), *r->vehicleData,
                                                 *r->vehicleItem, r->vehicleBuildItem.get());
        });
    }
    // Kept outside the callback, so the choice is saved without waiting for the spawn and even
    // when there is no garage stand.
    Save();
    if (auto* views = UIViewsManager::instance.Get()) views->ShowMenuView("garage");
}

// Sells nothing yet: it remembers the record and opens the popup. Selecting another row afterwards
// does not change which vehicle is sold.
void DepotManager::SellVehicle() {
    VehicleDepotElement* row = currentVehicleDepotElement.Get();
    if (!row || !Owned(row->vehicleData) || IsGarageVehicle(*row->vehicleData)) return;
    pendingSale = row->vehicleData;
    SetDetailInteractable(false);
    if (auto* popups = UIPopupsManager::instance.Get()) popups->ShowPopup("sell-vehicle");
}

void DepotManager::SellVehicleConfirm() {
    // The sale acts once, on the vehicle the popup was opened for, and never on the garage's.
    std::shared_ptr<VehicleData> sale = std::move(pendingSale);
    pendingSale = nullptr;
    HidePopup("sell-vehicle");
    // Checked again because ownership or the garage's choice may have changed while the popup was
    // open.
    if (!sale || !Owned(sale) || IsGarageVehicle(*sale)) return;
    const int price = GameDataController::GetVehiclePriceValue(*sale);
    // The local pointer keeps the record alive after its removal, so its id and name_id can still
    // be used for the thumbnail and the log.
    GameDataController::RemoveVehicle(sale);
    GameDataController::AddCash(price);
    if (auto* previews = VehiclePreviewManager::instance.Get()) previews->RemoveVehicleThumb(sale->id);
    // Comes after both the removal and the payment, so this save holds the two together.
    Save();
    eng::Log::Info("Depot: sold vehicle " + std::to_string(sale->id) + " (" + sale->name_id + ") for " + std::to_string(price));
    if (auto* menu = UIMenu::instance.Get()) menu->UpdateCurrencyLabels();
    Show();
    // Show turns the list panel on even with no rows, so it has to be hidden after that call.
    if (depotElements.empty()) {
        if (auto* panel = vehicleListPanel.Get()) panel->SetActivation(false);
        if (auto* group = vehiclePanel.Get()) group->gameObject->SetActivation(false);
    }
}

void DepotManager::SellVehicleCancel() {
    pendingSale = nullptr;
    HidePopup("sell-vehicle");
    VehicleDepotElement* row = currentVehicleDepotElement.Get();
    // SellVehicle switched the panel off; it comes back on only if the current row is still one
    // that can be sold or sent.
    SetDetailInteractable(row && row->vehicleData && !IsGarageVehicle(*row->vehicleData));
    if (auto* panel = vehicleListPanel.Get()) panel->SetActivation(true);
}

void DepotManager::BuySlots() {
    if (auto* popups = UIPopupsManager::instance.Get()) popups->ShowPopup("buy-garage-slots");
}

void DepotManager::BuySlotsConfirm() {
    HidePopup("buy-garage-slots");
    GameData* data = GameData::instance.Get();
    // Tested before the gold is taken, so a purchase refused at the limit costs nothing. From 95
    // slots a purchase leads to 100, after which Show hides the buy button.
    if (!data || data->garageData.garage_slots_amount >= kMostSlots) return;
    // A false result ends the purchase with the slots unchanged.
    if (!GameDataController::DecreaseGold(kSlotsPrice)) return;
    if (auto* menu = UIMenu::instance.Get()) menu->UpdateCurrencyLabels();
    data->garageData.garage_slots_amount += kSlotsPerPurchase;
    Save();
    Show();
}

void DepotManager::BuySlotsCancel() {
    HidePopup("buy-garage-slots");
    Show();
}

}  // namespace offroad
