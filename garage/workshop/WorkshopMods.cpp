// The rows of pending modifications: adding, dropping and reverting them, their totals, paying
// and applying.
#include <algorithm>

#include "frame/analytics/WorkshopBuyEvent.h"
#include "frame/catalogue/PaintsList.h"
#include "garage/thumbnails/VehiclePreviewManager.h"
#include "frame/save/GameDataController.h"
#include "garage/menu/UIMenu.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "garage/workshop/WorkshopLookups.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/parts/UpgradesList.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"

namespace offroad {

using workshop::FindAt;
using workshop::StartsWith;

namespace {
// Keeps the owned lists free of duplicates and empty ids, so applying the same choice twice adds
// it once.
void AddOwned(std::vector<std::string>& owned, const std::string& id) {
    if (!id.empty() && std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
}

// Searches any record by axle name, while WorkingAxle and SavedAxle are tied to the two records of
// the visit. Null when no entry has the name.
std::shared_ptr<AxleData> AxleNamed(VehicleData& record, const std::string& name) {
    for (const auto& a : record.axleDatas)
        if (a && a->axle_group_id == name) return a;
    return nullptr;
}

// Tunes are keyed by name_id, so each gearbox, transfer case or suspension keeps its own entry and
// a new name is appended. The tune must not be null, and its name_id must be set before the call.
template <class Data>
void PutTune(std::vector<std::shared_ptr<Data>>& list, std::shared_ptr<Data> tune) {
    // A new record in place of the old one: records share their tune entries with their copies.
    for (auto& entry : list)
        if (entry && entry->name_id == tune->name_id) {
            entry = std::move(tune);
            // The tune has been moved from by now, so the loop must not compare with it again.
            return;
        }
    list.push_back(std::move(tune));
}
}  // namespace

// The row stays owned by modElements: the pointer is good only until the row is removed, unless
// someone else shares it.
WorkshopManager::ModElement* WorkshopManager::FindMod(const std::string& id) const {
    for (const auto& row : modElements)
        if (row->id == id) return row.get();
    return nullptr;
}

// There is one row per id. Another choice under the same id overwrites the row instead of adding
// one, so going from an item of 300 cash to one of 500 leaves 500 to pay, not 800.
WorkshopManager::ModElement* WorkshopManager::AddMod(const std::string& id, const std::string& name_prefix,
                                                     std::shared_ptr<Item> item, int axle, std::any data1, bool isOwned,
                                                     const std::string& choice) {
    // Without an item nothing is added, and a row already listed under this id keeps its earlier
    // choice.
    if (!item) return nullptr;
    ModElement* row = FindMod(id);
    if (!row) {
        auto made = std::make_shared<ModElement>();
        made->id = id;
        // A row without a prefab or a holder is still stored and priced; it just has nothing on
        // screen.
        if (modElementPrefab && modsHolder) {
            eng::GameObject* go = eng::Instantiate(modElementPrefab.Get(), modsHolder.Get());
            if (go) {
                go->name = id;
                made->element = go;
                made->label = FindAt<eng::ui::Text>(go, "label");
                made->price = FindAt<eng::ui::Text>(go, "price");
                made->buttonRemove = FindAt<eng::ui::Button>(go, "button-remove");
                if (auto* remove = made->buttonRemove.Get()) {
                    eng::Handle<WorkshopManager> self(this);
                    // The button remembers the id and not the row, so it removes whatever choice
                    // the row holds when it is clicked.
                    remove->onClick.Subscribe([self, id] {
                        if (WorkshopManager* w = self.Get()) w->RemoveMod(id);
                    });
                }
            }
        }
        modElements.push_back(made);
        row = made.get();
    }
    // From here new and existing rows are treated alike, so a reused row keeps nothing of its
    // former choice except its id and its object on screen.
    row->item_object = std::move(item);
    row->axle = axle;
    row->data1 = std::move(data1);
    row->isOwned = isOwned;
    row->choice = choice;
    if (auto* label = row->label.Get()) label->text = name_prefix + "\n" + row->item_object->display_name;
    if (auto* price = row->price.Get()) {
        price->text = ModPrices::RowPriceText(*row->item_object);
        // An owned item costs nothing to fit again, so its price is hidden; it is shown again if
        // the row later changes to an unowned item.
        price->gameObject->SetActivation(!isOwned);
    }
    // Must follow the assignments above, since the totals are read from item_object and isOwned.
    CalculateModsPrices();
    eng::Log::Info("Workshop: row " + id + " " + row->item_object->name_id + (isOwned ? " (owned)" : "") + "; to pay " +
                   std::to_string(mods_price_cash) + " cash, " + std::to_string(mods_price_gold) + " gold");
    return row;
}

// Drops a row without reverting what it stands for. The totals and buttons stay as they were until
// CalculateModsPrices runs again.
void WorkshopManager::DeleteMod(const std::string& id) {
    auto it = std::find_if(modElements.begin(), modElements.end(), [&](const auto& r) { return r->id == id; });
    if (it == modElements.end()) return;
    if (auto* go = (*it)->element.Get()) eng::Destroy(go);
    modElements.erase(it);
}

// Clears the rows and their objects but not the totals: ApplyMods recalculates them afterwards,
// and ResetWorkshop sets them to zero itself.
void WorkshopManager::DestroyRows() {
    for (const auto& row : modElements)
        if (auto* go = row->element.Get()) eng::Destroy(go);
    modElements.clear();
}

// Builds the totals from scratch, so it can be called any number of times. An owned row plus one
// of 500 cash gives 500 and shows the buy button; owned rows alone give zero and show the apply
// button; with no rows both are hidden.
void WorkshopManager::CalculateModsPrices() {
    ModPrices::Totals totals;
    for (const auto& row : modElements)
        if (!row->isOwned && row->item_object) ModPrices::AddItem(totals, *row->item_object);
    mods_price_cash = totals.cash;
    mods_price_gold = totals.gold;
    const bool priced = totals.cash != 0 || totals.gold != 0;
    if (auto* b = buttonBuy.Get()) b->SetActivation(priced);
    if (auto* label = labelButtonPrice.Get(); label && priced) label->text = ModPrices::ButtonPriceText(totals);
    if (auto* b = buttonApply.Get()) b->SetActivation(!priced && !modElements.empty());
}

// Does nothing outside a visit, during a test drive or without a working copy. The result tells
// whether the rows were applied.
bool WorkshopManager::Apply(bool apply_free) {
    if (!visiting || testDriving || !workingVehicleData) return false;
    // The totals of the rows as they are now: a row being reverted is no longer one of them.
    CalculateModsPrices();
    if (apply_free && (mods_price_cash != 0 || mods_price_gold != 0)) {
        eng::Log::Warning("WorkshopManager: rows with a price are not applied free");
        return false;
    }
    if (!apply_free) {
        // Payment comes before anything is written: when it is refused, the rows stay pending and
        // the records are untouched.
        if (!GameDataController::DecreaseCashAndGold(mods_price_cash, mods_price_gold)) {
            eng::Log::Info("Workshop: not enough cash or gold for " + std::to_string(mods_price_cash) + " cash, " +
                           std::to_string(mods_price_gold) + " gold");
            return false;
        }
        if (auto* menu = UIMenu::instance.Get()) menu->UpdateCurrencyLabels();
    }
    ApplyMods(nullptr);
    return true;
}

void WorkshopManager::ApplyMods(VehicleData* saveVehicleDataCopy) {
    // With a target given, only that record changes. The rows stay pending, nothing is marked as
    // owned, paid or saved, and the same rows can still be bought afterwards.
    if (saveVehicleDataCopy) {
        for (const auto& row : modElements) ApplyRowTo(*saveVehicleDataCopy, *row);
        return;
    }
    if (!savedVehicleData) return;
    // The player's record takes what the rows say, and nothing the rows do not: a choice still
    // being installed, or one whose install failed, was never priced.
    std::shared_ptr<VehicleData> next = GameDataController::CreateVehicleDataInstance(*savedVehicleData);
    for (const auto& row : modElements) {
        ApplyRowTo(*next, *row);
        MarkOwned(*row);
    }
    // Later reverts go back to this record, so what has just been applied becomes the new saved
    // state.
    savedVehicleData = next;
    // The record is put in its place before SaveData, so that the save contains it.
    GameDataController::SetVehicleDataByID(next, next->id);
    if (auto* controller = GameDataController::instance.Get()) controller->SaveData();
    if (auto* previews = VehiclePreviewManager::instance.Get()) previews->GenerateVehicleThumb(next);
    // Kept aside because the recalculation after DestroyRows sets both totals to zero, while the
    // event below still needs the amounts paid.
    const int cash = mods_price_cash;
    const int gold = mods_price_gold;
    eng::Log::Info("Workshop: applied " + std::to_string(modElements.size()) + " rows for " + std::to_string(cash) + " cash, " +
                   std::to_string(gold) + " gold");
    DestroyRows();
    CalculateModsPrices();
    WorkshopBuyEvent event;
    event.CashSpent(cash);
    event.GoldSpent(gold);
    const VehicleMain* v = workshopVehicle.Get();
    // The record's own name stands in when the workshop vehicle or its catalogue item is gone.
    event.VehicleNameId(v && v->vehicleItem ? v->vehicleItem->name_id : next->name_id);
    eng::Analytics::Submit(event);
}

// Writes one row into the target and leaves the rest of the record alone. Catalogue choices are
// recognised by the type of their item, tune and paint rows by their id. Choices come from the
// row, while tune values come from the working copy or the live vehicle.
void WorkshopManager::ApplyRowTo(VehicleData& target, const ModElement& row) {
    UpgradeData& up = target.upgradeData;
    VehicleMain* v = workshopVehicle.Get();
    const Item* item = row.item_object.get();
    // A dynamic_cast of a null item gives null, so a row without an item falls through to the
    // tests on its id.
    if (dynamic_cast<const VehicleUpgrades::Engine::Stage*>(item)) {
        up.engine_stage_selected = row.choice;
        AddOwned(up.engine_stages_owned, row.choice);
    } else if (dynamic_cast<const VehicleUpgrades::CPU*>(item)) {
        up.cpu_selected = row.choice;
        AddOwned(up.cpus_owned, row.choice);
    } else if (dynamic_cast<const VehicleUpgrades::Weight*>(item)) {
        up.weight_selected = row.choice;
        AddOwned(up.weights_owned, row.choice);
        // The custom weight goes along with the selected weight, so the record gets the pair as it
        // stands in the working copy.
        if (workingVehicleData) up.custom_weight = workingVehicleData->upgradeData.custom_weight;
    } else if (dynamic_cast<const VehicleUpgrades::Traction*>(item)) {
        up.traction_selected = row.choice;
        AddOwned(up.tractions_owned, row.choice);
    } else if (dynamic_cast<const VehicleUpgrades::Differential*>(item)) {
        up.differential_selected = row.choice;
        AddOwned(up.differentials_owned, row.choice);
    } else if (dynamic_cast<const VehicleUpgrades::TractionControl*>(item)) {
        up.traction_control_selected = row.choice;
        AddOwned(up.traction_controls_owned, row.choice);
    }
    // A new gearbox and a tune of the present one both store the live ratios, but only a gearbox
    // row changes which one is selected.
    if (dynamic_cast<const VehicleUpgrades::Gearbox*>(item) || StartsWith(row.id, "gearbox_tune")) {
        if (dynamic_cast<const VehicleUpgrades::Gearbox*>(item)) up.gearbox_selected = row.choice;
        if (v && v->gearbox.data && v->gearbox.item) {
            // A copy is stored, so later changes on the live gearbox do not reach the record.
            auto tune = std::make_shared<UpgradeData::GearboxData>(*v->gearbox.data);
            // Names the gearbox the ratios belong to, so PutTune replaces that entry and leaves
            // the tunes of other gearboxes alone.
            tune->name_id = v->gearbox.item->name_id;
            PutTune(up.gearboxDatas, tune);
        }
    }
    // The transfer case follows the same rule as the gearbox: its live tune is stored for both
    // kinds of row, the selection only for a new item.
    if (dynamic_cast<const VehicleUpgrades::Transfercase*>(item) || StartsWith(row.id, "transfercase_tune")) {
        if (dynamic_cast<const VehicleUpgrades::Transfercase*>(item)) up.transfercase_selected = row.choice;
        if (v && v->transfercase.data && v->transfercase.item) {
            auto tune = std::make_shared<UpgradeData::TransfercaseData>(*v->transfercase.data);
            tune->name_id = v->transfercase.item->name_id;
            PutTune(up.transfercaseDatas, tune);
        }
    }
    if (row.id == "weight_tune" && workingVehicleData) up.custom_weight = workingVehicleData->upgradeData.custom_weight;
    if (row.id == "body_paint" && workingVehicleData) target.paintData = PaintData::CopyOf(&workingVehicleData->paintData);
    if (row.id == "decals" && workingVehicleData) target.decalsData = DecalsData::CopyOf(&workingVehicleData->decalsData);
    // The rims paint covers the axles of the working copy that the target also has, whatever the
    // row's axle. Only the two paint fields are taken, so other pending changes on those axles
    // stay out.
    if (row.id == "rims_paint" && workingVehicleData)
        for (const auto& w : workingVehicleData->axleDatas)
            if (auto a = w ? AxleNamed(target, w->axle_group_id) : nullptr) {
                a->rimsColor = w->rimsColor;
                a->rimsPaint = w->rimsPaint;
            }
    // At most one part per category ends up with state 1. With A installed and B chosen, both are
    // set to 0 first and then B to 1; A stays in the list as a part that is not installed.
    if (row.id.rfind("parts_", 0) == 0 && row.partData) {
        std::shared_ptr<PartData> entry;
        for (const auto& d : target.partDatas)
            if (d && d->category_id == row.partData->category_id) {
                d->state = 0;
                if (d->part_id == row.choice) entry = d;
            }
        if (!entry) {
            // A part the target does not know yet gets an entry of its own, so changing its state
            // does not touch the row's partData.
            entry = std::make_shared<PartData>(*row.partData);
            target.partDatas.push_back(entry);
        }
        entry->state = 1;
    }
    // Rows that concern no axle carry -1 and end here; the rest of the method needs an axle entry.
    if (row.axle < 0) return;
    const std::string name = AxleName(row.axle);
    std::shared_ptr<AxleData> axle = AxleNamed(target, name);
    std::shared_ptr<AxleData> working = WorkingAxle(row.axle);
    // An axle the target does not have yet is added as a whole copy of the working entry, and the
    // row's own values are then written over it.
    if (!axle && working) {
        axle = std::make_shared<AxleData>(*working);
        target.axleDatas.push_back(axle);
    }
    if (!axle) return;
    if (dynamic_cast<const RimsItem*>(item)) {
        axle->rimsInstalled = row.choice;
        AddOwned(axle->rimsOwned, row.choice);
    } else if (dynamic_cast<const TiresItem*>(item)) {
        axle->tiresInstalled = row.choice;
        AddOwned(axle->tiresOwned, row.choice);
    }
    if (StartsWith(row.id, "wheels_type")) axle->wheelsType = row.choice;
    // These flags are set but not cleared here: an axle that goes from "tracks" back to "wheels"
    // keeps wheelsTracks true.
    if (axle->wheelsType == "wheels_dually") axle->wheelsDually = true;
    if (axle->wheelsType == "tracks") axle->wheelsTracks = true;
    // The sizes live in the working copy, since the row holds only the saved state in data1.
    // Without a working entry the target keeps its sizes.
    if (StartsWith(row.id, "wheels_tune") && working) {
        axle->wheel_width = working->wheel_width;
        axle->wheel_radius = working->wheel_radius;
        axle->rims_radius = working->rims_radius;
    }
    if (StartsWith(row.id, "tracks_tune") && working) {
        axle->tracks_size = working->tracks_size;
        axle->tracks_width = working->tracks_width;
    }
    const bool suspensionRow = dynamic_cast<const SuspensionItem*>(item) != nullptr;
    // Must come before the name is read below, so that a new suspension's tune is stored under the
    // new name and not under the previous one.
    if (suspensionRow) axle->suspensionsInstalled = row.choice;
    if (suspensionRow || StartsWith(row.id, "suspensions_tune")) {
        DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
        SuspensionsVehicle* live = dv && row.axle < static_cast<int>(dv->axles.size())
                                       ? dv->axles[static_cast<size_t>(row.axle)].suspensionsVehicle.Get()
                                       : nullptr;
        const std::string tuned = axle->suspensionsInstalled;
        // Only the suspension that stands on the axle has a tune to store.
        if (live && live->suspensionItem && live->suspensionItem->name_id == tuned) {
            auto tune = std::make_shared<SuspensionsData>();
            tune->name_id = tuned;
            // Fills the new entry with the values of the live suspension. The entry is a fresh
            // object, so a tune shared with another record stays unchanged.
            live->SaveTuneData(tune.get());
            PutTune(target.suspensionsData, tune);
        }
    }
}

// Shows an applied choice as owned in its list. The row's id serves as the list key, except for
// gearbox and transfer case tunes, which mark the item fitted on the vehicle: "gearbox_tune" leads
// to "upgrades_gearbox". Rows without a matching entry change nothing.
void WorkshopManager::MarkOwned(const ModElement& row) {
    std::string key = row.id;
    std::string name = row.choice;
    if (StartsWith(row.id, "gearbox_tune")) {
        key = "upgrades_gearbox";
        const VehicleMain* v = workshopVehicle.Get();
        name = v && v->gearbox.item ? v->gearbox.item->name_id : "";
    } else if (StartsWith(row.id, "transfercase_tune")) {
        key = "upgrades_transfercase";
        const VehicleMain* v = workshopVehicle.Get();
        name = v && v->transfercase.item ? v->transfercase.item->name_id : "";
    }
    if (Element* e = FindElement(key, name)) e->SetOwned(true);
}

// The id is taken by value because the coroutine may go on after the caller's string is gone. An
// unknown id, such as that of a row already being reverted, ends it at once.
eng::Task<> WorkshopManager::RemoveMod(std::string id) {
    auto it = std::find_if(modElements.begin(), modElements.end(), [&](const auto& r) { return r->id == id; });
    if (it == modElements.end()) co_return;
    // Keeps the row alive after it leaves modElements; the revert and the removal of its object
    // still need it.
    std::shared_ptr<ModElement> row = *it;
    modElements.erase(it);
    // The row no longer counts from here, also while the revert waits for an install.
    CalculateModsPrices();
    eng::Log::Info("Workshop: row " + id + " reverted; to pay " + std::to_string(mods_price_cash) + " cash, " +
                   std::to_string(mods_price_gold) + " gold");
    // The manager may be destroyed while the revert waits, so it is reached through a handle
    // afterwards.
    eng::Handle<WorkshopManager> self(this);
    co_await RevertRow(row);
    // The row's object goes only after the revert, so it remains on screen while an install is
    // awaited.
    if (auto* go = row->element.Get()) eng::Destroy(go);
    // Counted again because rows may have changed during the wait.
    if (WorkshopManager* w = self.Get()) w->CalculateModsPrices();
}

// Puts the vehicle and the working copy back to the saved state for what one row covers. Upgrades
// and axle items are chosen again from their list, while tunes, parts, paint and wheel types have
// steps of their own below. Only a wheel type is awaited here.
eng::Task<> WorkshopManager::RevertRow(std::shared_ptr<ModElement> row) {
    VehicleMain* v = workshopVehicle.Get();
    if (!v || !savedVehicleData || !workingVehicleData) co_return;
    const UpgradeData& saved = savedVehicleData->upgradeData;
    UpgradeData& working = workingVehicleData->upgradeData;
    const Item* item = row->item_object.get();
    std::string savedChoice;
    // Stays true for items that come from a list. Rows of another kind clear it at the end of the
    // chain and are handled by their id.
    bool reselect = true;
    if (dynamic_cast<const VehicleUpgrades::Engine::Stage*>(item)) savedChoice = saved.engine_stage_selected;
    else if (dynamic_cast<const VehicleUpgrades::CPU*>(item)) savedChoice = saved.cpu_selected;
    else if (dynamic_cast<const VehicleUpgrades::Weight*>(item)) savedChoice = saved.weight_selected;
    else if (dynamic_cast<const VehicleUpgrades::Gearbox*>(item)) savedChoice = saved.gearbox_selected;
    else if (dynamic_cast<const VehicleUpgrades::Transfercase*>(item)) savedChoice = saved.transfercase_selected;
    else if (dynamic_cast<const VehicleUpgrades::Traction*>(item)) savedChoice = saved.traction_selected;
    else if (dynamic_cast<const VehicleUpgrades::Differential*>(item)) savedChoice = saved.differential_selected;
    else if (dynamic_cast<const VehicleUpgrades::TractionControl*>(item)) savedChoice = saved.traction_control_selected;
    else if (auto a = SavedAxle(row->axle); a && dynamic_cast<const SuspensionItem*>(item)) savedChoice = a->suspensionsInstalled;
    else if (a && dynamic_cast<const RimsItem*>(item)) savedChoice = a->rimsInstalled;
    else if (a && dynamic_cast<const TiresItem*>(item)) savedChoice = a->tiresInstalled;
    else reselect = false;
    // The row's id is also the key of its list. If "b" was chosen and "a" is saved, the entry of
    // "a" goes through OnItemElement as a choice of its own. If no entry has the saved name,
    // nothing is chosen.
    if (reselect) {
        auto list = lists_table.find(row->id);
        if (list != lists_table.end())
            for (const auto& e : list->second)
                if (e->item && e->item->name_id == savedChoice) {
                    OnItemElement(e);
                    break;
                }
    }
    // The reference stays valid across the wait at the end because this coroutine holds its own
    // share of the row.
    const std::string& id = row->id;
    if (StartsWith(id, "weight_tune")) {
        working.custom_weight = saved.custom_weight;
        // Both bodies take the mass, as the weight panel gives it to both.
        if (const UpgradesList* upgrades = UpgradesList::instance.Get())
            v->InstallWeight(upgrades->GetWeight(working.weight_selected));
        // Read after the weight is installed, so that the label shows the body's present mass.
        if (auto* info = VehicleInfoPanel::instance.Get(); info && v->rb) info->UpdateWeightLabel(v->rb->mass);
    }
    // The pointer form of any_cast gives null for a data1 of another type instead of throwing, so
    // such a row leaves the wheels as they are. The other tune rows read data1 the same way.
    if (StartsWith(id, "wheels_tune"))
        if (auto* savedAxle = std::any_cast<std::shared_ptr<AxleData>>(&row->data1); savedAxle && *savedAxle)
            if (auto w = WorkingAxle(row->axle); w && v->drivetrainVehicle) {
                // The working copy is set first and the live axle is then tuned from it, so both
                // end with the same three sizes.
                w->wheel_width = (*savedAxle)->wheel_width;
                w->wheel_radius = (*savedAxle)->wheel_radius;
                w->rims_radius = (*savedAxle)->rims_radius;
                auto& axle = v->drivetrainVehicle->axles[static_cast<size_t>(row->axle)];
                axle.TuneWheels("wheels_width", w->wheel_width);
                axle.TuneWheels("wheels_radius", w->wheel_radius);
                axle.TuneWheels("wheels_rims_radius", w->rims_radius);
            }
    if (StartsWith(id, "tracks_tune"))
        if (auto* savedAxle = std::any_cast<std::shared_ptr<AxleData>>(&row->data1); savedAxle && *savedAxle)
            if (auto w = WorkingAxle(row->axle); w && v->drivetrainVehicle) {
                // Tracks are put back like the wheels: the record first, then the live axle from
                // the record.
                w->tracks_size = (*savedAxle)->tracks_size;
                w->tracks_width = (*savedAxle)->tracks_width;
                auto& axle = v->drivetrainVehicle->axles[static_cast<size_t>(row->axle)];
                axle.TuneTracks("tracks_size", w->tracks_size);
                axle.TuneTracks("tracks_width", w->tracks_width);
            }
    if (StartsWith(id, "suspensions_tune") && v->drivetrainVehicle && row->axle >= 0 &&
        row->axle < static_cast<int>(v->drivetrainVehicle->axles.size()))
        if (SuspensionsVehicle* live = v->drivetrainVehicle->axles[static_cast<size_t>(row->axle)].suspensionsVehicle.Get()) {
            auto* savedTune = std::any_cast<std::shared_ptr<SuspensionsData>>(&row->data1);
            // A new object is filled by value, so tuning the live suspension later does not alter
            // the saved tune held by the row. Without a saved tune the suspension returns to its
            // catalogue values.
            auto tune = std::make_shared<SuspensionsData>();
            if (savedTune && *savedTune) {
                *tune = **savedTune;
            } else if (const SuspensionItem* item = live->suspensionItem.get()) {
                *tune = workshop::CatalogueTune(*item);
            }
            live->suspensionsData = tune;
            // The values go to the live suspension after its data has been replaced, and
            // OnDataChanged comes last, when both agree.
            live->SetParams(*tune);
            live->OnDataChanged();
        }
    if (StartsWith(id, "gearbox_tune") && v->gearbox.item) {
        // The saved tune again, made as long as the gearbox's own list of ratios if it was short.
        std::shared_ptr<UpgradeData::GearboxData> savedTune;
        // Stays null when the row has no saved tune, and the fitted gearbox is then installed
        // without one.
        if (auto* t = std::any_cast<std::shared_ptr<UpgradeData::GearboxData>>(&row->data1)) savedTune = *t;
        v->InstallGearbox(v->gearbox.item, savedTune);
    }
    // The fitted transfer case is installed again with its saved tune in the same way as the
    // gearbox.
    if (StartsWith(id, "transfercase_tune") && v->transfercase.item) {
        std::shared_ptr<UpgradeData::TransfercaseData> savedTune;
        if (auto* t = std::any_cast<std::shared_ptr<UpgradeData::TransfercaseData>>(&row->data1)) savedTune = *t;
        v->InstallTransfercase(v->transfercase.item, savedTune);
    }
    if (StartsWith(id, "parts_") && row->partData) {
        const std::string category = row->partData->category_id;
        // State 1 marks the installed part. It stays null when the saved record has nothing fitted
        // in this category.
        std::shared_ptr<PartData> installed;
        for (const auto& d : savedVehicleData->partDatas)
            if (d && d->category_id == category && d->state == 1) installed = d;
        auto list = lists_table.find("parts_" + category);
        std::shared_ptr<Element> savedElement;
        if (list != lists_table.end() && installed)
            for (const auto& e : list->second)
                if (e->partData && e->partData->part_id == installed->part_id) savedElement = e;
        // A saved part goes back through its list entry, like a choice by the player. Otherwise
        // the category is emptied.
        if (savedElement) {
            OnPartElement(savedElement);
        } else {
            if (auto* assembly = v->vehicleAssemblyManager.Get()) assembly->UnistallPart(v, category);
            if (list != lists_table.end())
                for (const auto& e : list->second) {
                    // The entries' part records are cleared together with the selection, so the
                    // lists agree with a vehicle that no longer carries the part.
                    if (e->partData) e->partData->state = 0;
                    e->Unselect();
                }
        }
    }
    if (id == "body_paint" || id == "rims_paint" || id == "decals") RevertAppearanceRow(id);
    if (StartsWith(id, "wheels_type")) {
        // Waits for the saved kind of wheels to stand on the axle again.
        auto w = WorkingAxle(row->axle);
        auto s = SavedAxle(row->axle);
        if (w && s) {
            // Set before the wait, so the working copy already names the saved type while its
            // wheels are being installed.
            w->wheelsType = s->wheelsType;
            co_await InstallWheelsOf(row->axle, s->wheelsType);
        }
    }
}

}  // namespace offroad
