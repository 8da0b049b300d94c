// The lists the player chooses from on the workshop vehicle, and what a choice installs.
#include <algorithm>

#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/SuspensionList.h"
#include "frame/catalogue/TiresList.h"
#include "garage/stand/VehicleInfoPanel.h"
#include "garage/workshop/WorkshopLookups.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/ScrollView.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/parts/UpgradesList.h"

namespace offroad {

using workshop::ChildAt;
using workshop::FindAt;
using workshop::Upper;

namespace {
bool Holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Collects the names of the tune records, skipping empty entries. The lists use the result as an
// ownership list, since a tune record under an item's name counts as owning that item.
template <class Data>
std::vector<std::string> TuneNames(const std::vector<std::shared_ptr<Data>>& list) {
    std::vector<std::string> names;
    for (const auto& d : list)
        if (d) names.push_back(d->name_id);
    return names;
}

// "+NNHP" for an upgrade that adds power, "" otherwise.
std::string PowerLabel(float power, float power_add) {
    // The upgrade's share is taken of the vehicle's base power and divided by 0.746 for the label:
    // a power of 100 with an add of 0.1 gives 10, shown as +13HP. Gains of 0.1 or less, and
    // losses, show nothing.
    const float added = power * power_add;
    if (added <= 0.1f) return "";
    return "+" + eng::ui::FormatNumber(added / 0.746f, "F0") + "HP";
}
}  // namespace

// Keeps the flag and the visible marks in step. Each view handle is checked on its own, so an
// element that has no button still records its state.
void WorkshopManager::Element::Select() {
    selected = true;
    if (auto* go = element.Get()) go->transform()->SetLocalScale(eng::Vector3(1.03f));
    if (auto* s = select.Get()) s->SetActivation(true);
}

void WorkshopManager::Element::Unselect() {
    selected = false;
    if (auto* go = element.Get()) go->transform()->SetLocalScale(eng::Vector3(1.0f));
    if (auto* s = select.Get()) s->SetActivation(false);
}

// Ownership hides the lock, the price and its tag together. The price text itself stays filled in,
// so it can be shown again without being rebuilt.
void WorkshopManager::Element::SetOwned(bool isOwned) {
    owned = isOwned;
    if (auto* l = icon_lock.Get()) l->SetActivation(!isOwned);
    if (auto* p = label_price.Get()) p->gameObject->SetActivation(!isOwned);
    if (auto* p = price_tag.Get()) p->SetActivation(!isOwned);
}

void WorkshopManager::OnSpawned(VehicleMain* vehicle) {
    if (!vehicle) return;
    // The vehicle can arrive after the player has left the workshop. Nothing would then take it
    // away, so it is destroyed here, before any list or panel refers to it.
    if (!visiting) {
        eng::Destroy(vehicle->gameObject);
        return;
    }
    workshopVehicle = vehicle;
    if (auto* stand = spawnPos.Get()) vehicle->transform()->SetParent(stand, true);
    if (auto* body = vehicle->rb.Get()) {
        // Sideways movement is locked while the vertical axis is left free, so the body can still
        // move up and down on the stand.
        body->freezePositionX = true;
        body->freezePositionZ = true;
    }
    StartRoutine(RepositionatePivotCameraCoroutine());
    if (auto* info = VehicleInfoPanel::instance.Get()) info->UpdateInfo(vehicle);
    BuildLists(*vehicle);
    if (auto* axlesPanel = axlesInterface.Get()) axlesPanel->Initialize(vehicle);
    std::string rims;
    for (const auto& a : workingVehicleData->axleDatas)
        if (a) rims += " " + a->axle_group_id + " " + a->rimsInstalled;
    eng::Log::Info("Workshop: " + (vehicle->vehicleItem ? vehicle->vehicleItem->display_name : std::string("a vehicle")) +
                   " on the workshop stand; rims" + rims);
}

eng::Transform* WorkshopManager::MakeList(const std::string& list_key) {
    // Indexing creates an empty entry even when no view can be made below. BuildLists relies on
    // that entry to tell that an axle name has already been handled.
    lists_table[list_key];
    if (!list_prefab || !listsHolder) return nullptr;
    eng::GameObject* list = eng::Instantiate(list_prefab.Get(), listsHolder.Get());
    if (!list) return nullptr;
    // The object's name is the list's key: ShowList finds the list to switch on by comparing the
    // two, so renaming the object would keep it hidden.
    list->name = list_key;
    list->SetActivation(false);
    cleanObjects.emplace_back(list);
    eng::Transform* content = list->transform()->Find("Viewport/Content");
    // A prefab without the inner content node still works, with the rows placed directly under the
    // list.
    return content ? content : list->transform();
}

// Makes one row and enters it in lists_table. The item must not be null, as its name is read
// without a check. The view is optional: without a container or prefab the element still exists
// for selection and lookup, only with empty handles. An axle of -1 marks a choice that belongs to
// no axle.
std::shared_ptr<WorkshopManager::Element> WorkshopManager::AddItemElement(eng::Transform* container, const std::string& list_key,
                                                                           std::shared_ptr<Item> item, bool isOwned,
                                                                           bool isSelected, int axle) {
    auto element = std::make_shared<Element>();
    element->list_key = list_key;
    element->item = item;
    element->axle = axle;
    if (container && element_prefab)
        if (eng::GameObject* go = eng::Instantiate(element_prefab.Get(), container)) {
            go->name = item->name_id;
            element->element = go;
            element->button = go->FindComponent<eng::ui::Button>();
            element->icon_lock = ChildAt(go, "lock");
            element->header = FindAt<eng::ui::Text>(go, "header");
            element->price_tag = ChildAt(go, "price-tag");
            element->label_price = FindAt<eng::ui::Text>(go, "price");
            element->label_data = FindAt<eng::ui::Text>(go, "label_data");
            element->select = ChildAt(go, "select");
            if (auto* h = element->header.Get()) h->text = item->display_name;
            if (auto* p = element->label_price.Get()) {
                if (item->price_cash > 0)
                    p->text = "<b><color=#EAEAEA><size=90%><sprite index=0 color=#EAEAEA> " +
                              eng::ui::FormatNumber(item->price_cash, "n0");
                else if (item->price_gold > 0)
                    p->text = "<b><color=#FFFF58><size=90%><sprite index=1 color=#FFFF58> " +
                              eng::ui::FormatNumber(item->price_gold, "n0");
                else
                    p->text = "";
            }
            if (auto* b = element->button.Get()) {
                // The click handler holds the element weakly, so a button that outlives the lists
                // does not keep old rows alive, and a click on such a row does nothing.
                std::weak_ptr<Element> weak = element;
                eng::Handle<WorkshopManager> self(this);
                b->onClick.Subscribe([self, weak] {
                    auto e = weak.lock();
                    WorkshopManager* w = self.Get();
                    if (!w || !e) return;
                    // Which kind of row this is gets decided at the click, because partItem is not
                    // set in this function and may be filled in after the handler is subscribed.
                    if (e->partItem) w->OnPartElement(e);
                    else w->OnItemElement(e);
                });
            }
        }
    lists_table[list_key].push_back(element);
    // Selection and ownership are applied after the view handles are filled, since both methods
    // write through them. Done earlier, they would change only the flags.
    if (isSelected) element->Select();
    else element->Unselect();
    element->SetOwned(isOwned);
    return element;
}

// Builds the rows from the working record, so pending choices appear as selected and owned items
// appear unlocked. Vehicle-wide upgrades come first, then parts and paint, then three lists for
// each axle name. It needs the working record and the vehicle's item, and does nothing without
// them.
void WorkshopManager::BuildLists(VehicleMain& vehicle) {
    const VehicleItem* item = vehicle.vehicleItem.get();
    const UpgradesList* upgrades = UpgradesList::instance.Get();
    if (!item || !workingVehicleData) return;
    const UpgradeData& up = workingVehicleData->upgradeData;
    // Shared by the upgrade lists, whose entries have different types: the name decides ownership
    // and selection, and the casts inside add a power label for engine stages and CPUs. Other
    // entries get an empty label.
    auto fill = [&](const std::string& key, const auto& list, const std::vector<std::string>& owned, const std::string& selected) {
        eng::Transform* container = MakeList(key);
        for (const auto& entry : list) {
            if (!entry) continue;
            auto e = AddItemElement(container, key, entry, Holds(owned, entry->name_id), entry->name_id == selected, -1);
            if (auto* label = e->label_data.Get()) {
                label->text = "";
                using Stage = VehicleUpgrades::Engine::Stage;
                if (auto* stage = dynamic_cast<const Stage*>(entry.get())) label->text = PowerLabel(item->power, stage->power_add);
                if (auto* cpu = dynamic_cast<const VehicleUpgrades::CPU*>(entry.get()))
                    label->text = PowerLabel(item->power, cpu->power_add);
            }
        }
    };
    if (upgrades) {
        if (auto engine = upgrades->GetEngine(item->upgrade_engine_id))
            fill("upgrades_engine_stage", engine->stages, up.engine_stages_owned, up.engine_stage_selected);
        fill("upgrades_cpu", upgrades->GetCPUList(item->name_id), up.cpus_owned, up.cpu_selected);
        fill("upgrades_weight", upgrades->GetWeightList(item->name_id), up.weights_owned, up.weight_selected);
        // Gearboxes and transfer cases have no separate ownership list; the names of their tune
        // records stand in for one.
        fill("upgrades_gearbox", upgrades->GetGearboxList(item->name_id), TuneNames(up.gearboxDatas), up.gearbox_selected);
        fill("upgrades_transfercase", upgrades->GetTransfercaseList(item->name_id), TuneNames(up.transfercaseDatas),
             up.transfercase_selected);
        fill("upgrades_traction", upgrades->GetTractionList(item->name_id), up.tractions_owned, up.traction_selected);
        fill("upgrades_differential", upgrades->GetDifferentialList(item->name_id), up.differentials_owned,
             up.differential_selected);
        fill("upgrades_traction_control", upgrades->GetTractionControlList(item->name_id), up.traction_controls_owned,
             up.traction_control_selected);
    }
    BuildPartLists(vehicle);
    BuildPaintLists();
    const DrivetrainVehicle* dv = vehicle.drivetrainVehicle.Get();
    const int axles = dv ? static_cast<int>(dv->axles.size()) : 0;
    for (int i = 0; i < axles; ++i) {
        const std::string name = AxleName(i);
        std::shared_ptr<AxleData> w = WorkingAxle(i);
        if (!w) continue;
        // If axles 1 and 2 share a name, axle 2 is skipped and the rows carry axle 1 as their
        // index. Running on would create a second set of views under the same keys.
        if (lists_table.count("rims_" + name)) continue;  // the first axle of a name has its lists
        const auto axleId = static_cast<int>(dv->axles[static_cast<size_t>(i)].axle_id);
        eng::Transform* susp = MakeList("suspensions_" + name);
        if (const SuspensionList* list = SuspensionList::instance.Get())
            for (const auto& s : list->GetSuspensionsItems(item->name_id))
                if (s && static_cast<int>(s->axle) == axleId)
                    AddItemElement(susp, "suspensions_" + name, s, Holds(TuneNames(workingVehicleData->suspensionsData), s->name_id),
                                   s->name_id == w->suspensionsInstalled, i);
        eng::Transform* rims = MakeList("rims_" + name);
        if (const RimsList* list = RimsList::instance.Get())
            for (const auto& r : list->rims)
                if (r) AddItemElement(rims, "rims_" + name, r, Holds(w->rimsOwned, r->name_id), r->name_id == w->rimsInstalled, i);
        eng::Transform* tires = MakeList("tires_" + name);
        if (const TiresList* list = TiresList::instance.Get())
            for (const auto& t : list->tires)
                if (t) AddItemElement(tires, "tires_" + name, t, Holds(w->tiresOwned, t->name_id), t->name_id == w->tiresInstalled, i);
        // Remembers what is really on the axle as the value to return to when a later install
        // fails. InstallAxleChoice moves it forward only after a success.
        installedChoices["suspensions_" + name] = w->suspensionsInstalled;
        installedChoices["rims_" + name] = w->rimsInstalled;
        installedChoices["tires_" + name] = w->tiresInstalled;
    }
    // New lists start hidden, so the list last shown is switched on again once all of them exist.
    ShowList(shownList);
}

void WorkshopManager::ShowList(const std::string& list_key) {
    shownList = list_key;
    for (auto& h : cleanObjects)
        if (auto* go = h.Get()) go->SetActivation(go->name == list_key);
    // The strip scrolls the shown list, from its first entry.
    if (eng::Transform* holder = listsHolder.Get())
        if (auto* scroll = holder->gameObject->FindComponent<eng::ui::ScrollView>()) {
            // Cleared first, so a key that matches no list leaves the strip without content
            // instead of scrolling a hidden one. The parent test below accepts only a list hanging
            // directly under the holder.
            scroll->content = nullptr;
            for (auto& h : cleanObjects)
                if (auto* go = h.Get(); go && go->name == list_key && go->transform()->parent() == holder)
                    scroll->content = dynamic_cast<eng::ui::RectTransform*>(go->transform());
            scroll->SetHorizontalScrollFraction(0.0f);
        }
    if (auto* title = listTitle.Get()) {
        // The title is made from a copy of the key with underscores turned into spaces:
        // "upgrades_engine_stage" becomes "upgrades engine stage" before Upper is applied.
        std::string shown = list_key;
        std::replace(shown.begin(), shown.end(), '_', ' ');
        title->text = "<b>" + Upper(shown) + "</b>";
    }
}

// Returns the first row with this item name, or null for an unknown list or name. The table owns
// the element, so the pointer is good only while the row stays in the table.
WorkshopManager::Element* WorkshopManager::FindElement(const std::string& list_key, const std::string& name_id) const {
    auto list = lists_table.find(list_key);
    if (list == lists_table.end()) return nullptr;
    for (const auto& e : list->second)
        if (e->item && e->item->name_id == name_id) return e.get();
    return nullptr;
}

void WorkshopManager::UpgradeRow(const std::string& id, const std::string& prefix, const std::shared_ptr<Item>& item,
                                 const std::string& savedChoice, const std::vector<std::string>& savedOwned) {
    // The choice is compared with the saved record, not with the previous click. With A saved,
    // choosing B adds a row, choosing C updates the same id, and going back to A removes it.
    // Ownership also comes from the saved record, so it reflects what was held before the pending
    // changes.
    if (item->name_id != savedChoice) AddMod(id, prefix, item, -1, {}, Holds(savedOwned, item->name_id), item->name_id);
    else RemoveMod(id);
}

// Handles a click on a list row. The highlight moves first; then the item's type picks a branch
// that writes the working record, changes the vehicle and updates the pending row against the
// saved record. The saved record is only read here. Clicks are ignored during a test drive or
// while the vehicle or either record is absent.
void WorkshopManager::OnItemElement(const std::shared_ptr<Element>& element) {
    VehicleMain* v = workshopVehicle.Get();
    if (!element || !element->item || !v || !workingVehicleData || !savedVehicleData || testDriving) return;
    if (element->partItem) return OnPartElement(element);
    auto list = lists_table.find(element->list_key);
    // The whole list is unselected before the new row is marked, so one row at most stays
    // highlighted whatever was selected before.
    if (list != lists_table.end())
        for (const auto& e : list->second) e->Unselect();
    element->Select();
    UpgradeData& working = workingVehicleData->upgradeData;
    const UpgradeData& saved = savedVehicleData->upgradeData;
    const std::shared_ptr<Item>& item = element->item;
    auto* info = VehicleInfoPanel::instance.Get();
    if (auto stage = std::dynamic_pointer_cast<VehicleUpgrades::Engine::Stage>(item)) {
        working.engine_stage_selected = stage->name_id;
        v->InstallEngineStage(stage);
        UpgradeRow("upgrades_engine_stage", "UPGRADE ENGINE", item, saved.engine_stage_selected, saved.engine_stages_owned);
        if (info) info->UpdateInfo(v);
    } else if (auto cpu = std::dynamic_pointer_cast<VehicleUpgrades::CPU>(item)) {
        working.cpu_selected = cpu->name_id;
        v->InstallCPU(cpu);
        UpgradeRow("upgrades_cpu", "UPGRADE CPU", item, saved.cpu_selected, saved.cpus_owned);
        if (info) info->UpdateInfo(v);
    } else if (auto weight = std::dynamic_pointer_cast<VehicleUpgrades::Weight>(item)) {
        working.weight_selected = weight->name_id;
        // Ballast set for the previous weight choice does not carry over: the value returns to the
        // saved one and its tune row is dropped, so the player is not charged for a slider move
        // made under another upgrade.
        working.custom_weight = saved.custom_weight;
        v->InstallWeight(weight);
        DeleteMod("weight_tune");
        UpgradeRow("upgrades_weight", "UPGRADE WEIGHT", item, saved.weight_selected, saved.weights_owned);
        // The label takes the mass from the rigid body, so this has to follow InstallWeight.
        if (info && v->rb) info->UpdateWeightLabel(v->rb->mass);
    } else if (auto gearbox = std::dynamic_pointer_cast<VehicleUpgrades::Gearbox>(item)) {
        working.gearbox_selected = gearbox->name_id;
        // Looks for the working tune under the chosen gearbox's name. A gearbox without one is
        // installed with a null tune; should several match, the last is used.
        std::shared_ptr<UpgradeData::GearboxData> tune;
        for (const auto& g : working.gearboxDatas)
            if (g && g->name_id == gearbox->name_id) tune = g;
        v->InstallGearbox(gearbox, tune);
        DeleteMod("gearbox_tune");
        UpgradeRow("upgrades_gearbox", "UPGRADE GEARBOX", item, saved.gearbox_selected, TuneNames(saved.gearboxDatas));
    } else if (auto transfer = std::dynamic_pointer_cast<VehicleUpgrades::Transfercase>(item)) {
        working.transfercase_selected = transfer->name_id;
        std::shared_ptr<UpgradeData::TransfercaseData> tune;
        for (const auto& t : working.transfercaseDatas)
            if (t && t->name_id == transfer->name_id) tune = t;
        v->InstallTransfercase(transfer, tune);
        DeleteMod("transfercase_tune");
        UpgradeRow("upgrades_transfercase", "UPGRADE TRANSFERCASE", item, saved.transfercase_selected,
                   TuneNames(saved.transfercaseDatas));
    } else if (auto diff = std::dynamic_pointer_cast<VehicleUpgrades::Differential>(item)) {
        working.differential_selected = diff->name_id;
        v->InstallDifferential(diff);
        UpgradeRow("upgrades_differential", "UPGRADE DIFFERENTIAL", item, saved.differential_selected, saved.differentials_owned);
    } else if (auto traction = std::dynamic_pointer_cast<VehicleUpgrades::Traction>(item)) {
        working.traction_selected = traction->name_id;
        v->InstallTraction(traction);
        UpgradeRow("upgrades_traction", "UPGRADE TRACTION", item, saved.traction_selected, saved.tractions_owned);
    } else if (auto tcs = std::dynamic_pointer_cast<VehicleUpgrades::TractionControl>(item)) {
        working.traction_control_selected = tcs->name_id;
        v->InstallTractionControl(tcs);
        UpgradeRow("upgrades_traction_control", "UPGRADE TRACTION CONTROL", item, saved.traction_control_selected,
                   saved.traction_controls_owned);
    } else if (element->axle >= 0) {
        // Rims, tires and suspensions take this path because their install finishes through a
        // callback, so their row can be decided only later.
        InstallAxleChoice(element);
    }
}

// Puts a rim, tire or suspension choice on an axle. The working record changes at once, while the
// pending row waits for the install to succeed. Two callbacks share the outcome: done records a
// success, and the completion handler undoes the choice if done never ran.
void WorkshopManager::InstallAxleChoice(const std::shared_ptr<Element>& element) {
    VehicleMain* v = workshopVehicle.Get();
    VehicleAssemblyManager* assembly = v ? v->vehicleAssemblyManager.Get() : nullptr;
    std::shared_ptr<AxleData> w = WorkingAxle(element->axle);
    if (!assembly || !w) return;
    const int axle = element->axle;
    const std::string name = AxleName(axle);
    const std::string AXLE = Upper(name);
    const std::string chosen = element->item->name_id;
    std::string key;
    std::string prefix;
    // Points into the working axle and is used only before the install starts. The callbacks look
    // the axle up again by index, as the record may have changed by then.
    std::string* field = nullptr;
    auto rims = std::dynamic_pointer_cast<RimsItem>(element->item);
    auto tires = std::dynamic_pointer_cast<TiresItem>(element->item);
    auto suspension = std::dynamic_pointer_cast<SuspensionItem>(element->item);
    if (rims) {
        key = "rims_" + name, prefix = "RIMS " + AXLE, field = &w->rimsInstalled;
    } else if (tires) {
        key = "tires_" + name, prefix = "TIRES " + AXLE, field = &w->tiresInstalled;
    } else if (suspension) {
        key = "suspensions_" + name, prefix = "SUSPENSIONS " + AXLE, field = &w->suspensionsInstalled;
    } else {
        return;
    }
    *field = chosen;
    // Raised before the install is requested and lowered in the completion handler on success and
    // failure alike, so the count covers installs still under way.
    ++pendingInstalls;
    // Shared by both callbacks, which outlive this call. It stays false unless done runs, and that
    // is how the completion handler recognises a failure.
    auto decided = std::make_shared<bool>(false);
    eng::Handle<WorkshopManager> self(this);
    std::shared_ptr<Item> item = element->item;
    auto done = [self, decided, key, prefix, axle, chosen, item, isSuspension = suspension != nullptr] {
        *decided = true;
        WorkshopManager* ws = self.Get();
        if (!ws || !ws->savedVehicleData) return;
        ws->installedChoices[key] = chosen;
        // A pending suspension tune belongs to the suspension that was just replaced, so its row
        // goes once the new one is on.
        if (isSuspension) ws->DeleteMod("suspensions_tune_" + ws->AxleName(axle));
        // The saved axle is read when the install finishes, not when the player clicked, so the
        // row is judged against the record as it stands then.
        std::shared_ptr<AxleData> s = ws->SavedAxle(axle);
        std::string savedChoice;
        bool owned = false;
        if (s) {
            if (std::dynamic_pointer_cast<RimsItem>(item)) savedChoice = s->rimsInstalled, owned = Holds(s->rimsOwned, chosen);
            else if (std::dynamic_pointer_cast<TiresItem>(item)) savedChoice = s->tiresInstalled, owned = Holds(s->tiresOwned, chosen);
            else savedChoice = s->suspensionsInstalled, owned = Holds(TuneNames(ws->savedVehicleData->suspensionsData), chosen);
        }
        // Returning to the saved choice leaves nothing to buy, so the row is removed; any other
        // choice adds one under the same key, so an axle name has a single row for each kind of
        // part.
        if (chosen == savedChoice) ws->RemoveMod(key);
        else ws->AddMod(key, prefix, item, axle, {}, owned, chosen);
    };
    eng::Task<> install = rims         ? assembly->InstallRims(v, rims, axle, done)
                          : tires      ? assembly->InstallTires(v, tires, axle, done)
                                       : assembly->InstallSuspensions(v, suspension, axle, done);
    // Runs when the task ends, whatever the outcome. It captures plain flags for the kind of part,
    // enough to find the right field again without holding the axle record.
    install.OnCompleted([self, decided, key, chosen, axle, rimsKind = rims != nullptr, tiresKind = tires != nullptr] {
        WorkshopManager* ws = self.Get();
        if (!ws) return;
        --ws->pendingInstalls;
        if (*decided) return;
        // The choice could not be put on the vehicle: the working record and the list go back to
        // what stands on the axle, and its row stays as it was.
        eng::Log::Error("WorkshopManager: " + chosen + " could not be installed; " + key + " keeps what it had");
        std::shared_ptr<AxleData> wa = ws->WorkingAxle(axle);
        if (!wa) return;
        std::string& value = rimsKind ? wa->rimsInstalled : tiresKind ? wa->tiresInstalled : wa->suspensionsInstalled;
        // Choose B, then C before B has finished: if B fails, the record already says C, and
        // restoring here would wipe out the newer choice.
        if (value != chosen) return;  // a later choice has the axle
        // With A on the axle and B failing, the record returns from B to A, and the loop below
        // moves the highlight back to A as well.
        value = ws->installedChoices[key];
        auto list = ws->lists_table.find(key);
        if (list == ws->lists_table.end()) return;
        for (const auto& e : list->second) {
            if (e->item && e->item->name_id == value) e->Select();
            else e->Unselect();
        }
    });
}

}  // namespace offroad
