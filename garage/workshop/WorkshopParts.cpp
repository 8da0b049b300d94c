// The body parts in the workshop: one list a category of the vehicle's parts template, and what
// fitting a part does to the rows.
#include "garage/workshop/WorkshopLookups.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/parts/VehiclePartsCategory.h"

namespace offroad {

namespace {
// Searching backwards from position 0 can match at the very start alone, so "parts_roof" passes
// while "spare_parts_roof" and "rims_paint" do not.
bool IsPartRow(const WorkshopManager::ModElement& row) { return row.id.rfind("parts_", 0) == 0; }
}  // namespace

// Makes an entry for each part of the template, owned or not, and a button for each category that
// opens its list. List keys and part row ids share the "parts_" prefix, which OnPartElement relies
// on to find both.
void WorkshopManager::BuildPartLists(VehicleMain& vehicle) {
    VehicleAssemblyManager* assembly = vehicle.vehicleAssemblyManager.Get();
    if (!assembly || !workingVehicleData) return;
    for (const auto& h : assembly->partsCategories) {
        const VehiclePartsCategory* category = h.Get();
        if (!category) continue;
        const std::string key = "parts_" + category->id;
        eng::Transform* container = MakeList(key);
        for (const auto& p : category->partItems) {
            VehiclePartItem* partItem = p.Get();
            if (!partItem) continue;
            const std::string partId = partItem->item.name_id;
            std::shared_ptr<PartData> data;
            // The entry takes the working record itself and not a copy, so a state set through the
            // entry in OnPartElement also changes workingVehicleData. If two records match, the
            // later one is used.
            for (const auto& d : workingVehicleData->partDatas)
                if (d && d->category_id == category->id && d->part_id == partId) data = d;
            const bool owned = data != nullptr;
            // A part without a record gets a fresh one in state 0. It is held by the entry and not
            // added to partDatas here, so a search there still shows the part as not owned.
            if (!data) data = std::make_shared<PartData>(category->id, partId, 0, partItem->defaultPartData.paintData);
            auto e = AddItemElement(container, key, std::make_shared<Item>(partItem->item), owned, data->state == 1, -1);
            e->partItem = partItem;
            e->partData = data;
        }
        // The list above exists even when there is no prefab or holder to make a button with.
        if (category_prefab && partCategoriesHolder)
            if (eng::GameObject* button = eng::Instantiate(category_prefab.Get(), partCategoriesHolder.Get())) {
                // The object's name carries the category id. RefreshPartCategories reads it back
                // to look for the install point, so it must not be changed.
                button->name = category->id;
                categoryButtons.emplace_back(button);
                if (auto* label = workshop::FindAt<eng::ui::Text>(button, "Label")) label->text = "<b>" + category->display_name + "</b>";
                if (auto* b = button->FindComponent<eng::ui::Button>()) {
                    eng::Handle<WorkshopManager> self(this);
                    b->onClick.Subscribe([self, key] {
                        if (WorkshopManager* w = self.Get()) w->ShowList(key);
                    });
                }
            }
    }
    RefreshPartCategories();
}

// The answer depends on the parts now on the vehicle, so it can go out of date when a part that
// carries install points is fitted or removed.
void WorkshopManager::RefreshPartCategories() {
    for (const auto& h : categoryButtons)
        if (eng::GameObject* button = h.Get())
            if (auto* b = button->FindComponent<eng::ui::Button>()) {
                // Without a place for it on the vehicle the category cannot be chosen.
                const bool open = PartInstallPoint(button->name) != nullptr;
                if (b->interactable != open) b->interactable = open;
            }
}

// Looks first at the vehicle's own points and then at those on its fitted parts, matching by
// object name, and returns the first hit. A category "lamps" with no point on the body is thus
// open while some fitted part has a point named "lamps". Null means there is no place.
eng::Transform* WorkshopManager::PartInstallPoint(const std::string& category_id) const {
    const VehicleMain* v = workshopVehicle.Get();
    if (!v) return nullptr;
    if (eng::Transform* points = v->partInstallPoint.Get())
        for (const auto& child : points->Children())
            if (child && child->name == category_id) return child->transform();
    for (const auto& h : v->parts)
        if (const VehiclePart* part = h.Get())
            for (const auto& p : part->installPoints)
                if (p && p->gameObject->name == category_id) return p.Get();
    return nullptr;
}

// Fits the clicked part: marks it as its category's one choice, clears the part rows, starts the
// install and lists the part unless it was already fitted in the saved record. Nothing happens
// during a test drive or when the entry lacks its part or record.
void WorkshopManager::OnPartElement(const std::shared_ptr<Element>& element) {
    VehicleMain* v = workshopVehicle.Get();
    VehicleAssemblyManager* assembly = v ? v->vehicleAssemblyManager.Get() : nullptr;
    if (!element || !element->partData || !element->partItem || !assembly || !savedVehicleData || testDriving) return;
    const std::string categoryId = element->partData->category_id;
    const std::string partId = element->partData->part_id;
    std::shared_ptr<PartData> saved;
    for (const auto& d : savedVehicleData->partDatas)
        if (d && d->category_id == categoryId && d->part_id == partId) saved = d;
    const VehiclePartsCategory* category = assembly->GetPartsCategory(categoryId);
    const std::string prefix = category ? category->display_name : categoryId;
    auto list = lists_table.find(element->list_key);
    // Clearing the whole category before setting the clicked record to 1 keeps at most one entry
    // of the list fitted. As entries share the working records, this updates the working data too.
    if (list != lists_table.end())
        for (const auto& e : list->second) {
            e->Unselect();
            if (e->partData) e->partData->state = 0;
        }
    element->partData->state = 1;
    element->Select();
    // Every part row goes: the install below adds back the rows of what then stands.
    std::vector<std::string> partRows;
    // The ids are copied out first, so that DeleteMod does not change modElements while it is
    // being walked.
    for (const auto& row : modElements)
        if (IsPartRow(*row)) partRows.push_back(row->id);
    for (const auto& id : partRows) DeleteMod(id);
    // Gathers the records of all part lists, not just the clicked category, with owned and unowned
    // parts alike.
    std::vector<std::shared_ptr<PartData>> records;
    for (const auto& [key, entries] : lists_table)
        if (key.rfind("parts_", 0) == 0)
            for (const auto& e : entries)
                if (e->partData) records.push_back(e->partData);
    if (eng::Transform* point = PartInstallPoint(categoryId)) {
        eng::Handle<WorkshopManager> self(this);
        // The install gets a bare pointer to this vector and may outlast this call. The copies of
        // the shared pointer in both callbacks keep the vector alive until the task completes.
        auto held = std::make_shared<std::vector<std::shared_ptr<PartData>>>(records);
        // Counted before the install starts, so the number is right even if the task finishes at
        // once. The completion handler takes it down again.
        ++pendingInstalls;
        eng::Task<> install = assembly->InstallPartBranch(v, element->partData, held.get(), point, [self, held] {
            WorkshopManager* w = self.Get();
            VehicleMain* vehicle = w ? w->workshopVehicle.Get() : nullptr;
            if (!vehicle || !w->workingVehicleData) return;
            VehicleAssemblyManager* a = vehicle->vehicleAssemblyManager.Get();
            // Walks what now stands on the vehicle and lists the parts that neither record holds
            // as fitted. A clicked part that was owned is passed over here, since its working
            // record already reads 1; its row comes from the end of OnPartElement.
            for (const auto& h : vehicle->parts) {
                const VehiclePart* part = h.Get();
                if (!part || !part->partData || !part->partItem) continue;
                std::shared_ptr<PartData> entry, bought;
                for (const auto& d : w->workingVehicleData->partDatas)
                    if (d && d->category_id == part->partData->category_id && d->part_id == part->partData->part_id) entry = d;
                if (w->savedVehicleData)
                    for (const auto& d : w->savedVehicleData->partDatas)
                        if (d && d->category_id == part->partData->category_id && d->part_id == part->partData->part_id) bought = d;
                if (entry && entry->state != 0) continue;
                // Bought earlier in this visit: the record holds it fitted, and it is not paid again.
                if (bought && bought->state != 0) continue;
                // A part saved in state 0 counts as owned even without a working record, so AddMod
                // gets true. A part found in neither record gets false.
                if (bought) entry = bought;
                const VehiclePartsCategory* c = a ? a->GetPartsCategory(part->partData->category_id) : nullptr;
                w->AddMod("parts_" + part->partData->category_id, c ? c->display_name : part->partData->category_id,
                          std::make_shared<Item>(part->partItem->item), -1, {}, entry != nullptr, part->partData->part_id)
                    ->partData = part->partData;
            }
        });
        install.OnCompleted([self, held] {
            if (WorkshopManager* w = self.Get()) --w->pendingInstalls;
        });
    } else {
        eng::Log::Warning("WorkshopManager: the vehicle has no place for " + categoryId + "; " + partId + " is not fitted");
    }
    // Going back to the saved part needs no row. With A saved as fitted, picking B lists B;
    // picking A again clears the part rows and returns here without adding one for A.
    if (saved && saved->state != 0) return;
    if (ModElement* row = AddMod("parts_" + categoryId, prefix, element->item, -1, {}, saved != nullptr, partId))
        row->partData = element->partData;
}

}  // namespace offroad
