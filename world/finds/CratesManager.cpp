/*
 * Stocks free roam with supply crates and air drops and pays out the ones that get opened. Start
 * builds the weighted reward tables and places the first crates, while FixedUpdate counts down to
 * the next drop. Both spawn methods end in Place, which lists the crate and ties its spawn point
 * to its removal. OpenCrate starts a routine that waits, fills the panel through FillRow, which
 * credits each row as it is drawn, and then saves. currentCrate refuses further openings until
 * DestroyCrate clears it.
 */
#include "world/finds/CratesManager.h"

#include <algorithm>
#include <cstdio>

#include "frame/catalogue/GameMap.h"
#include "frame/catalogue/VehicleList.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/NumberFormat.h"
#include "world/finds/FindsSound.h"
#include "world/finds/SupplyDrop.h"

namespace offroad {

eng::Handle<CratesManager> CratesManager::instance;

namespace {
// Accepts a null object and returns null for a missing path, so lookups can be chained: with no
// panel, its holders, rows and labels all come out null and are skipped.
eng::GameObject* Child(eng::GameObject* o, std::string_view path) {
    if (!o) return nullptr;
    eng::Transform* t = o->transform()->Find(path);
    return t ? t->gameObject : nullptr;
}
template <class T>
T* ChildComponent(eng::GameObject* o, std::string_view path) {
    eng::GameObject* c = Child(o, path);
    return c ? c->FindComponent<T>() : nullptr;
}
void Save() {
    if (GameDataController* controller = GameDataController::instance.Get()) controller->SaveData();
}
bool HasBlueprintVehicles() {
    const VehicleList* list = VehicleList::instance.Get();
    return list && !list->GetBlueprintVehicles().empty();
}
}  // namespace

// Turns weights into copies so that an even draw over the result is a weighted one. Weights 50 and
// 25 give 75 entries, and the first item is drawn 50 times in 75. A weight of zero or less adds no
// copy, so that item is never drawn.
std::vector<CrateItem> CratesManager::ExpandByWeight(const std::vector<CrateItem>& items) {
    std::vector<CrateItem> out;
    for (const CrateItem& item : items)
        for (int i = 0; i < item.chance_weight; ++i) out.push_back(item);
    return out;
}

// With "n0" there are no decimals, so a dot can only be a grouping mark: "12.500" becomes
// "12,500".
std::string CratesManager::AmountText(int amount) {
    std::string grouped = eng::ui::FormatNumber(static_cast<long long>(amount), "n0");
    std::replace(grouped.begin(), grouped.end(), '.', ',');
    return grouped;
}

void CratesManager::Awake() {
    instance = this;
    CrateOpener::Publish(this, this);
}

void CratesManager::OnDestroy() {
    CrateOpener::Withdraw(this);
    // Cleared only while it still points here, so a manager that has since taken the place in its
    // own Awake keeps it.
    if (instance.Get() == this) instance = nullptr;
}

// In other modes this undoes what Awake published, so crates cannot be opened through a manager
// that never built its tables. With no GameManager at all it carries on as in free roam.
void CratesManager::Start() {
    const GameManager* gm = GameManager::instance.Get();
    if (gm && gm->gameMode != GameManager::GameMode::free_roam) {
        running = false;
        SetEnabled(false);
        CrateOpener::Withdraw(this);
        return;
    }
    running = true;
    dropCrateTimer = eng::Random::Range(minTime_dropCrate, maxTime_dropCrate);
    supplyCrateItemsPercentage = ExpandByWeight(supplyCrateItems);
    supplyDropItemsPercentage = ExpandByWeight(supplyDropItems);
    // A call places nothing when the template or a free point is lacking, so fewer than
    // maxSupplyCrates may stand.
    for (int i = 0; i < maxSupplyCrates; ++i) SpawnSupplyCrate();
}

void CratesManager::FixedUpdate() {
    // Only drops run on the timer; supply crates are replaced one for one in DestroyCrate.
    if (!running || !spawnSupplyDrop) return;
    dropCrateTimer -= eng::Time::fixedStepSeconds;
    if (dropCrateTimer <= 0.0f) SpawnDropCrate();
}

// With a ground the crate is set on its point and tilted to its normal; with null it keeps the
// chosen position unrotated. Returns null, and lists nothing, when no usable crate comes out of
// the template.
Crate* CratesManager::Place(eng::GameObject* original, const SpawnableSurface::Choice& at, const GroundHit* ground,
                            const char* name, std::vector<eng::Handle<Crate>>& list) {
    eng::Vector3 position = at.position;
    eng::Quaternion rotation(1, 0, 0, 0);
    if (ground) {
        position = ground->point;
        if (ground->found) rotation = eng::Quat::RotationLookingAlong(eng::Vector3(0, 0, 1), ground->normal);
    }
    eng::GameObject* object = eng::Instantiate(original, position, rotation, transform());
    if (!object) return nullptr;
    object->name = name;
    object->SetActivation(true);
    Crate* crate = object->FindComponent<Crate>();
    if (!crate) {
        eng::Log::Error(std::string("CratesManager: the ") + name + " template has no Crate");
        eng::Destroy(object);
        return nullptr;
    }
    // The point is free again once the crate has gone, however it goes.
    std::shared_ptr<SpawnableSurface::SpawnPoint> point = at.spawnPoint;
    // The lambda holds its own shared_ptr, because the choice passed in by reference is gone long
    // before the crate is.
    crate->OnCrateDestroy.Subscribe([point] { point->isUsed = false; });
    list.push_back(crate);
    char where[96];
    std::snprintf(where, sizeof where, " at %.1f %.1f %.1f", position.x, position.y, position.z);
    eng::Log::Info(std::string("CratesManager: ") + name + where);
    return crate;
}

Crate* CratesManager::SpawnSupplyCrate() {
    eng::GameObject* original = supplyCrate.Get();
    // Checked before a point is taken, so a missing template does not use one up.
    if (!original) return nullptr;
    const SpawnableSurface::Choice at = SpawnableSurface::TakeRandomPoint();
    if (!at) return nullptr;
    const GroundHit ground = SpawnableSurface::GetPointToGround(at.position, 0.0f);
    if (!ground.found) eng::Log::Warning("CratesManager: no ground below a crate's place");
    return Place(original, at, &ground, "SupplyCrate", supplyCratesSpawned);
}

Crate* CratesManager::SpawnDropCrate() {
    // Restarted before anything can fail, so an attempt without a free point waits a whole new
    // interval instead of trying again on the next physics step.
    dropCrateTimer = eng::Random::Range(minTime_dropCrate, maxTime_dropCrate);
    eng::GameObject* original = dropCrate.Get();
    if (!original) return nullptr;
    const SpawnableSurface::Choice at = SpawnableSurface::TakeRandomPoint();
    if (!at) return nullptr;
    return Place(original, at, nullptr, "SupplyDrop", supplyDropsSpawned);
}

// The handle reads null once its crate is destroyed, so a crate that vanished while open does not
// block the next one.
void CratesManager::OpenCrate(Crate* crate) {
    if (!crate || currentCrate.Get()) return;
    currentCrate = crate;
    ++openings;
    StartRoutine(OpeningRoutine(crate));
}

// Takes a handle rather than a pointer because the crate may be destroyed while the routine is
// suspended.
eng::Routine CratesManager::OpeningRoutine(eng::Handle<Crate> handle) {
    Crate* crate = handle.Get();
    if (!crate) co_return;
    const bool drop = crate->IsDrop();
    if (drop) {
        if (SupplyDrop* supply = crate->gameObject->FindComponent<SupplyDrop>()) supply->OpenBox();
    } else {
        // The lid opens: the closed model gives way to the open one.
        if (eng::GameObject* closed = Child(crate->gameObject, "Closed")) closed->SetActivation(false);
        if (eng::GameObject* open = Child(crate->gameObject, "Open")) open->SetActivation(true);
    }
    PlaySound(crate);
    co_await eng::WaitSeconds{openDelaySeconds};
    // Looked up again after the wait. If the crate has gone, the routine ends with no panel shown
    // and nothing paid.
    crate = handle.Get();
    if (!crate) co_return;

    eng::GameObject* panel = cratePanel.Get();
    if (panel) panel->SetActivation(true);
    if (auto* label = ChildComponent<eng::ui::Text>(panel, "Panel/Label")) label->text = crate->labelName;
    if (auto* image = ChildComponent<eng::ui::Image>(panel, "Panel/CrateImage"))
        image->sprite = drop ? supplyDropSprite : supplyCrateSprite;
    eng::GameObject* rows = Child(panel, "Panel/ItemsHolder");
    eng::GameObject* extras = Child(panel, "Panel/" + extraItemsHolder);
    // Hides what an earlier opening left behind; FillRow switches on just the rows it uses.
    for (eng::GameObject* holder : {rows, extras}) {
        if (!holder) continue;
        for (size_t i = 0; i < holder->transform()->childCount(); ++i)
            holder->transform()->GetChild(i)->gameObject->SetActivation(false);
    }
    lastRows.clear();
    // The upper bound is excluded, so this gives 1 or 2. With the extra row a supply crate pays 2
    // or 3 rows, while a drop pays 3 and 2 extra, 5 in all, provided its table has something to
    // draw.
    int normal = eng::Random::Range(1, 3);
    const std::vector<CrateItem>& table = drop ? supplyDropItemsPercentage : supplyCrateItemsPercentage;
    if (drop) normal = 3;
    auto rowAt = [](eng::GameObject* holder, int i) -> eng::GameObject* {
        // A panel with too few rows yields null here, and FillRow still pays that reward unseen.
        if (!holder || static_cast<size_t>(i) >= holder->transform()->childCount()) return nullptr;
        return holder->transform()->GetChild(static_cast<size_t>(i))->gameObject;
    };
    for (int i = 0; i < normal; ++i) FillRow(table, rowAt(rows, i));
    for (int i = 0; i < (drop ? 2 : 1); ++i) FillRow(table, rowAt(extras, i));
    std::string paid;
    for (const Row& row : lastRows) {
        // Indexed by the value of ItemType, so the order must follow the enum: cash 0, gold 1,
        // blueprint 2.
        static const char* const names[] = {"cash", "gold", "blueprints"};
        paid += std::string(paid.empty() ? "" : ", ") + names[static_cast<int>(row.type)] + " " + std::to_string(row.credited);
        if (!row.vehicle.empty()) paid += " of " + row.vehicle;
    }
    eng::Log::Info("CratesManager: " + crate->labelName + " opened: " + (paid.empty() ? "nothing" : paid));
    Save();
}

void CratesManager::PlaySound(Crate* crate) {
    if (!crate->IsDrop()) PlaySoundAt(openSound, crate->transform()->position());
}

// Draws one entry, credits it and records it in lastRows before touching the panel, so the payment
// does not depend on the row being there. An empty table pays nothing.
void CratesManager::FillRow(const std::vector<CrateItem>& table, eng::GameObject* row) {
    if (table.empty()) return;
    const CrateItem* entry = &table[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(table.size())))];
    // Blueprints of no vehicle would be shown and never paid: another entry takes the row, or,
    // in a table of blueprints only, the row stays empty.
    if (entry->item_type == CrateItem::ItemType::blueprint && !HasBlueprintVehicles()) {
        // Filtering the expanded table keeps the remaining weights: cash at 50 and gold at 25 are
        // still drawn two to one.
        std::vector<const CrateItem*> others;
        for (const CrateItem& e : table)
            if (e.item_type != CrateItem::ItemType::blueprint) others.push_back(&e);
        if (others.empty()) return;
        entry = others[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(others.size())))];
    }
    Row shown;
    shown.type = entry->item_type;
    switch (entry->item_type) {
    case CrateItem::ItemType::cash:
    case CrateItem::ItemType::gold: {
        const bool gold = entry->item_type == CrateItem::ItemType::gold;
        shown.value = entry->value;
        // An entry of 500 is labelled 500 and credits 1000.
        shown.credited = entry->value * 2;
        if (gold) GameDataController::AddGold(shown.credited);
        else GameDataController::AddCash(shown.credited);
        shown.label = std::string(gold ? "<sprite index=1 color=#FFFF58><color=#FFFF58> "
                                       : "<sprite index=0 color=#EAEAEA><color=#EAEAEA> ") +
                      AmountText(entry->value);
        break;
    }
    case CrateItem::ItemType::blueprint: {
        // The range gives 1 to 3, so the count is 2, 4 or 6. Unlike cash and gold, the label
        // already shows the doubled number.
        const int count = eng::Random::Range(1, 4) * 2;
        // The check on HasBlueprintVehicles above guarantees that the list exists and is not
        // empty, which both the dereference and the random index rely on.
        const auto& vehicles = VehicleList::instance->GetBlueprintVehicles();
        const auto& vehicle = vehicles[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(vehicles.size())))];
        shown.value = shown.credited = count;
        shown.vehicle = vehicle->name_id;
        shown.label = "<color=#45A9FF>" + std::to_string(count) + " <size=16>BLUEPRINTS";
        GameDataController::AddBlueprintData(vehicle.get(), count);
        if (auto* pic1 = ChildComponent<eng::ui::Image>(row, "pic/pic1")) {
            // A vehicle without a picture shows no blank card over the row's icon.
            pic1->gameObject->SetActivation(!vehicle->picture.empty());
            pic1->sprite = GameMap::SpriteOf(vehicle->picture);
        }
        break;
    }
    }
    // Recorded ahead of the null check, so the log also names rewards that had no row to appear
    // in.
    lastRows.push_back(shown);
    if (!row) return;
    row->SetActivation(true);
    if (auto* pic = ChildComponent<eng::ui::Image>(row, "pic")) pic->sprite = entry->icon;
    // The row may have held blueprints in an earlier opening, and their vehicle picture would
    // otherwise stay over the cash or gold icon.
    if (entry->item_type != CrateItem::ItemType::blueprint)
        if (eng::GameObject* pic1 = Child(row, "pic/pic1")) pic1->SetActivation(false);
    if (auto* label = ChildComponent<eng::ui::Text>(row, "label")) label->text = shown.label;
    if (eng::GameObject* mark = Child(row, "mlp_label")) mark->SetActivation(true);
}

void CratesManager::DestroyCrate() {
    Crate* crate = currentCrate.Get();
    // Cleared before the early return below, so closing the panel makes way for the next opening
    // even when the crate has already gone.
    currentCrate = nullptr;
    if (eng::GameObject* panel = cratePanel.Get()) panel->SetActivation(false);
    // A second press of close, or a crate gone with its scene, leaves nothing to remove.
    if (!crate) return;
    auto drop = [crate](std::vector<eng::Handle<Crate>>& list) {
        // Handles of crates that vanished by other means are swept out along the way.
        std::erase_if(list, [crate](const eng::Handle<Crate>& c) { return c.Get() == crate || !c.Get(); });
    };
    const bool isDrop = crate->IsDrop();
    if (isDrop) drop(supplyDropsSpawned);
    else drop(supplyCratesSpawned);
    eng::GameObject* object = crate->gameObject;
    // The crate put back goes to another point: this one is still taken until the crate goes.
    if (!isDrop) SpawnSupplyCrate();
    // Its marker and its point go now, not at the end of the frame.
    crate->OnCrateDestroy.Invoke();
    // With no listeners left, a later Invoke on this crate cannot free the point again after
    // another crate has taken it.
    crate->OnCrateDestroy.UnsubscribeAll();
    eng::Destroy(object);
}

}  // namespace offroad
