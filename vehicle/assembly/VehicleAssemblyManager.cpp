/*
 * Builds a vehicle in stages from its saved record: upgrades and paint at once, then each axle's
 * suspension and its tracks or rims and tires, then the body parts, decals and stance. Templates
 * named by a key come through LoadTemplate, which suspends, so the installers keep handles and
 * look everything up again after each co_await. They replace what is mounted only once the new
 * template has loaded, so a failed load leaves the old piece in place. Initialize has to fill
 * partsCategories before parts are installed, because GetPartsCategory searches only that list.
 */
#include "vehicle/assembly/VehicleAssemblyManager.h"

#include <algorithm>

#include "frame/catalogue/ContentPackRootAsset.h"
#include "frame/startup/GameManager.h"
#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/SuspensionList.h"
#include "frame/catalogue/TiresList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/runninggear/RimsVehicle.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/runninggear/TracksVehicle.h"
#include "vehicle/parts/UpgradesList.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/parts/VehiclePartsCategory.h"

namespace offroad {

VehicleAssemblyManager::VehicleAssemblyManager(const VehicleAssemblyManager& other) = default;

namespace {
// The vehicle and its axle when both still exist; none once the vehicle is gone.
DrivetrainVehicle::Axle* AxleOf(const eng::Handle<VehicleMain>& vehicle, int axleIndex) {
    // The result points into the vehicle's own axle vector, so it is good only while the vehicle
    // and that vector stay as they are. Callers ask again after every wait instead of keeping it.
    VehicleMain* v = vehicle.Get();
    DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    if (!dv || axleIndex < 0 || axleIndex >= static_cast<int>(dv->axles.size())) return nullptr;
    return &dv->axles[static_cast<size_t>(axleIndex)];
}

// Takes away the whole game object of each component, not just the component. Handles whose object
// is already gone give null and are skipped, and the list is emptied so that no dead entry stays
// on the axle.
void DestroyAll(std::vector<eng::Handle<eng::Component>>& list) {
    for (auto& h : list)
        if (auto* c = h.Get()) eng::Destroy(c->gameObject);
    list.clear();
}

// Drops the list entries of a part and of every part mounted inside it, since destroying its
// object takes those along. It has to run before the destroy, while the hierarchy below the part
// can still be searched. Entries that were already dead go too. Removing a bumper that carries a
// lamp, for example, forgets both.
void ForgetParts(VehicleMain& vehicle, VehiclePart* part) {
    auto inside = part->gameObject->FindComponentsBelow<VehiclePart>(true);
    auto& parts = vehicle.parts;
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [&](const eng::Handle<VehiclePart>& h) {
                                   VehiclePart* p = h.Get();
                                   return !p || p == part || std::find(inside.begin(), inside.end(), p) != inside.end();
                               }),
                parts.end());
}
}  // namespace

void VehicleAssemblyManager::Initialize() {
    // Clearing first lets this run again without listing a category twice.
    partsCategories.clear();
    for (auto* c : gameObject->FindComponentsBelow<VehiclePartsCategory>(false)) partsCategories.push_back(c);
}

void VehicleAssemblyManager::Start() {
    for (const auto& a : partsCategories) {
        const VehiclePartsCategory* c = a.Get();
        if (!c) continue;
        // Each category counts itself, so 1 is normal and 2 means another one shares the id. Two
        // categories with the same id give two log lines. Nothing is removed: GetPartsCategory
        // then serves the first of them and the parts of the second cannot be reached by id.
        const auto count = std::count_if(partsCategories.begin(), partsCategories.end(),
                                         [&](const auto& b) { return b.Get() && b->id == c->id; });
        if (count >= 2) eng::Log::Error("VehicleAssemblyManager - duplicated PartsCategory id: " + c->id);
    }
}

VehiclePartsCategory* VehicleAssemblyManager::GetPartsCategory(const std::string& cat_id) const {
    for (const auto& h : partsCategories)
        if (auto* c = h.Get(); c && c->id == cat_id) return c;
    return nullptr;
}

// The key is taken by value because the coroutine may outlive the string its caller passed.
eng::Task<std::shared_ptr<eng::LoadableObject>> VehicleAssemblyManager::LoadTemplate(std::string key) {
    auto loadable = ContentPackRootAsset::Resolve(key);
    if (!loadable) co_return nullptr;
    const eng::LoadStatus status = co_await loadable->LoadAsync();
    // The result is tested as well as the status, because callers hand Result() straight to
    // Instantiate without looking at it.
    if (status != eng::LoadStatus::Loaded || !loadable->Result()) co_return nullptr;
    co_return loadable;
}

// Needs the record and catalogue entry that VehicleMain::InitializeVehicle sets, and returns
// without a message when either is missing. Being a coroutine, it may be resumed after the vehicle
// is gone, so past the first wait the vehicle is reached only through the handle.
eng::Task<> VehicleAssemblyManager::AssemblyVehicle(VehicleMain* vehicleMain) {
    eng::Handle<VehicleMain> vehicle(vehicleMain);
    eng::Handle<VehicleAssemblyManager> self(this);
    if (!vehicleMain || !vehicleMain->vehicleData || !vehicleMain->vehicleItem) co_return;
    {
        // These references into the record live only in this block, which contains no wait, so
        // they cannot outlast the vehicle.
        VehicleData& data = *vehicleMain->vehicleData;
        UpgradeData& up = data.upgradeData;
        if (const UpgradesList* upgrades = UpgradesList::instance.Get()) {
            auto line = upgrades->GetEngine(vehicleMain->vehicleItem->upgrade_engine_id);
            vehicleMain->engine_stage = line ? line->GetStage(up.engine_stage_selected) : nullptr;
            vehicleMain->RecalculatePower();
            vehicleMain->cpu = upgrades->GetCPU(up.cpu_selected);
            vehicleMain->RecalculatePower();
            vehicleMain->InstallWeight(upgrades->GetWeight(up.weight_selected));
            // The tune is the record's first entry named after the selected gearbox. It stays null
            // when there is none, and InstallGearbox is called all the same. The transfer case
            // below follows the same pattern.
            std::shared_ptr<UpgradeData::GearboxData> gearboxTune;
            for (const auto& g : up.gearboxDatas)
                if (g && g->name_id == up.gearbox_selected) {
                    gearboxTune = g;
                    break;
                }
            vehicleMain->InstallGearbox(upgrades->GetGearbox(up.gearbox_selected), gearboxTune);
            std::shared_ptr<UpgradeData::TransfercaseData> transferTune;
            for (const auto& t : up.transfercaseDatas)
                if (t && t->name_id == up.transfercase_selected) {
                    transferTune = t;
                    break;
                }
            vehicleMain->InstallTransfercase(upgrades->GetTransfercase(up.transfercase_selected), transferTune);
            vehicleMain->traction = upgrades->GetTraction(up.traction_selected);
            vehicleMain->differential = upgrades->GetDifferential(up.differential_selected);
            vehicleMain->traction_control = upgrades->GetTractionControl(up.traction_control_selected);
        } else {
            // A missing catalogue does not end the assembly: paint, running gear and parts still
            // follow.
            eng::Log::Error("VehicleAssemblyManager: no upgrade catalogue in the scene; " + data.name_id +
                            " keeps its template's engine and gearbox");
        }
        vehicleMain->SetPaintByData();
    }

    // The count is read once, but the loop goes by index and AxleOf checks each index again, so an
    // axle list that shrinks during a wait ends the assembly instead of being read past its end.
    const int axleCount = vehicleMain->drivetrainVehicle ? static_cast<int>(vehicleMain->drivetrainVehicle->axles.size()) : 0;
    for (int i = 0; i < axleCount; ++i) {
        DrivetrainVehicle::Axle* axle = AxleOf(vehicle, i);
        if (!axle || !self) co_return;
        VehicleMain* v = vehicle.Get();
        // Records are matched to axles by name, not by position, so their order in the save does
        // not matter. An axle without a record is passed over and keeps what the template mounted.
        const std::string name = DrivetrainVehicle::AxleName(axle->axle_id);
        std::shared_ptr<AxleData> record;
        for (const auto& a : v->vehicleData->axleDatas)
            if (a && a->axle_group_id == name) {
                record = a;
                break;
            }
        if (!record) continue;
        const SuspensionList* suspensions = SuspensionList::instance.Get();
        std::shared_ptr<SuspensionItem> suspension = suspensions ? suspensions->GetSuspensionByNameID(record->suspensionsInstalled) : nullptr;
        // When the installed id is not in the catalogue, the first suspension listed for this
        // vehicle that fits the same axle as the mounted one is used. The mounted set is what
        // tells which axle that is, so without it there is no fallback and nothing is changed.
        if (!suspension && suspensions)
            if (const SuspensionsVehicle* current = axle->suspensionsVehicle.Get()) {
                for (const auto& s : suspensions->GetSuspensionsItems(v->vehicleItem->name_id))
                    if (s && s->axle == current->axle) {
                        suspension = s;
                        break;
                    }
            }
        if (suspension) co_await InstallSuspensions(v, suspension, i);
        if (!AxleOf(vehicle, i) || !self) co_return;
        // Tracks take the place of both rims and tires, so the rest of the axle's steps are
        // skipped.
        if (record->wheelsType == "tracks") {
            InstallWheelTracks(vehicle.Get(), i);
            continue;
        }
        if (const RimsList* rims = RimsList::instance.Get(); rims && !rims->rims.empty()) {
            // An id the list does not know falls back to the list's first entry. Should that entry
            // be null, InstallRims returns a finished task and the axle stays as it is. Tires
            // below work the same way.
            auto item = rims->GetRimsItem(record->rimsInstalled);
            co_await InstallRims(vehicle.Get(), item ? item : rims->rims.front(), i);
            if (!AxleOf(vehicle, i) || !self) co_return;
        }
        if (const TiresList* tires = TiresList::instance.Get(); tires && !tires->tires.empty()) {
            auto item = tires->GetTiresItem(record->tiresInstalled);
            co_await InstallTires(vehicle.Get(), item ? item : tires->tires.front(), i);
            if (!AxleOf(vehicle, i) || !self) co_return;
        }
    }

    if (VehicleMain* v = vehicle.Get(); v && v->partInstallPoint) {
        // The children are copied into handles first, because the loop waits between them and
        // parts are instantiated under them meanwhile. Only the top level is collected here;
        // points that belong to installed parts are followed by InstallPartBranch.
        std::vector<eng::Handle<eng::Transform>> points;
        for (const auto& child : v->partInstallPoint->Children()) points.push_back(child->transform());
        for (const auto& p : points) {
            v = vehicle.Get();
            if (!v || !self || !p) co_return;
            std::shared_ptr<PartData> record;
            // An install point's object name is the id of the category it takes, and state 1 marks
            // the installed part. A point named "hood" takes the first record with category_id
            // "hood" and state 1. With no such record the branch call below does nothing.
            for (const auto& r : v->vehicleData->partDatas)
                if (r && r->category_id == p->gameObject->name && r->state == 1) {
                    record = r;
                    break;
                }
            co_await InstallPartBranch(v, record, &v->vehicleData->partDatas, p.Get());
        }
    }
    if (!vehicle || !self) co_return;
    co_await vehicle->ApplyDecals();
    // FixStance reads where the wheels are at that moment, so the pause stands before it, and the
    // vehicle has to be checked once more after it.
    co_await eng::Task<>::Delay(60);
    if (!vehicle || !self) co_return;
    FixStance(*vehicle);
}

void VehicleAssemblyManager::FixStance(VehicleMain& vehicleMain) {
    eng::VehicleController* vc = vehicleMain.vehicleController.Get();
    if (!vc) return;
    const auto wheels = vc->Wheels();
    const int n = static_cast<int>(wheels.size());
    // With no wheel there is nothing to average, with one no pair to measure across.
    if (n == 0) return;
    float height = vehicleMain.initDistWheelsToBaseY;
    float width = 0.0f;
    for (auto* w : wheels) {
        const eng::Vector3 local = vehicleMain.WheelVisualLocal(*w);
        height += local.y;
        if (w->settings.side == eng::WheelSide::Right) width += local.x;
    }
    const float avg = height / static_cast<float>(n);
    // Only wheels below their initial distance move the centre of mass, by 0.8 of the difference.
    // With avg -0.6, an initial distance of -0.5 and an initial centre at 0.3, the new y is -0.1 *
    // 0.8 + 0.3 = 0.22. Starting from the stored initial centre keeps repeated calls from adding
    // up.
    if (avg < vehicleMain.initDistWheelsToBaseY) {
        eng::Vector3 com = vc->MassCentre();
        com.y = (avg - vehicleMain.initDistWheelsToBaseY) * 0.8f + vehicleMain.initMassCentre.y;
        vc->SetMassCentre(com);
        // The controller and the rigid body each hold a centre of mass, so both get the same
        // value.
        if (auto* body = vehicleMain.rb.Get()) body->SetMassCentre(com);
    }
    // n / 2 is the number of wheels on one side, and the test keeps a single wheel from dividing
    // by 0. Four wheels with the right ones at x = 0.8 give 1.6 / 2 * 1.8 = 1.44.
    if (n / 2 > 0) {
        eng::Vector3 dims = vc->Dimensions();
        dims.x = width / static_cast<float>(n / 2) * 1.8f;
        vc->SetDimensions(dims);
    }
    vc->RecomputeInertiaTensor(eng::Vector3(1, 1, 1));
}

// The callback runs only when the template loaded and the axle still exists; on every earlier
// return it is dropped without a call.
eng::Task<> VehicleAssemblyManager::InstallSuspensions(VehicleMain* vehicleMain, std::shared_ptr<SuspensionItem> item, int axleIndex,
                                                       std::function<void()> callback) {
    eng::Handle<VehicleMain> vehicle(vehicleMain);
    if (!item) co_return;
    auto loadable = co_await LoadTemplate(item->loadablePrefabKey);
    DrivetrainVehicle::Axle* axle = AxleOf(vehicle, axleIndex);
    if (!loadable || !axle) co_return;
    // Destroyed only now, after the load, so that a template that cannot be had leaves the axle
    // its old suspension.
    if (auto* current = axle->suspensionsVehicle.Get()) eng::Destroy(current->gameObject);
    eng::GameObject* copy = eng::Instantiate(loadable->Result(), vehicle->transform());
    SuspensionsVehicle* set = copy ? copy->FindComponent<SuspensionsVehicle>() : nullptr;
    if (set) set->Initialize(item);
    // Assigned even when the copy has no SuspensionsVehicle: the old set is gone, and the axle
    // then holds an empty handle.
    axle->suspensionsVehicle = set;
    if (callback) callback();
}

namespace {
// Loads a wheel part's template and puts it on the axle in place of what the list held; the
// callback runs only when the template loaded.
template <class Part, class Bind>
eng::Task<> InstallWheelPart(eng::Handle<VehicleMain> vehicle, std::string key, int axleIndex,
                             std::vector<eng::Handle<eng::Component>> DrivetrainVehicle::Axle::*list, Bind bind,
                             std::function<void()> callback) {
    // All parameters are values, so the coroutine keeps its own copies across this wait. The
    // member pointer picks the axle list to replace, which lets rims and tires share the code.
    auto loadable = co_await VehicleAssemblyManager::LoadTemplate(key);
    DrivetrainVehicle::Axle* axle = AxleOf(vehicle, axleIndex);
    if (!loadable || !axle) co_return;
    DestroyAll(axle->*list);
    eng::GameObject* copy = eng::Instantiate(loadable->Result(), vehicle->transform());
    if (Part* part = copy ? copy->FindComponent<Part>() : nullptr) {
        // The part is tied to the axle before it joins the list, so the list gains no part that is
        // not yet initialized.
        bind(*part, *axle);
        (axle->*list).push_back(eng::Handle<eng::Component>(part));
    }
    if (callback) callback();
}
}  // namespace

eng::Task<> VehicleAssemblyManager::InstallRims(VehicleMain* vehicleMain, std::shared_ptr<RimsItem> item, int axleIndex,
                                                std::function<void()> callback) {
    // This is a plain function that hands on another coroutine's task. A null item gives an
    // already finished task, and the callback is not called.
    if (!item) return eng::Task<>::FinishedTask();
    return InstallWheelPart<RimsVehicle>(
        vehicleMain, item->loadablePrefabKey, axleIndex, &DrivetrainVehicle::Axle::rimsVehicle,
        [](RimsVehicle& rims, DrivetrainVehicle::Axle& axle) { rims.Initialize(axle); }, std::move(callback));
}

eng::Task<> VehicleAssemblyManager::InstallTires(VehicleMain* vehicleMain, std::shared_ptr<TiresItem> item, int axleIndex,
                                                 std::function<void()> callback) {
    if (!item) return eng::Task<>::FinishedTask();
    // The lambda holds the item by shared pointer, because it runs only after the load and the
    // item must live until then.
    return InstallWheelPart<TiresVehicle>(
        vehicleMain, item->loadablePrefabKey, axleIndex, &DrivetrainVehicle::Axle::tiresVehicle,
        [item](TiresVehicle& tires, DrivetrainVehicle::Axle& axle) { tires.Initialize(axle, item); }, std::move(callback));
}

void VehicleAssemblyManager::InstallWheelTracks(VehicleMain* vehicleMain, int axleIndex) {
    eng::Handle<VehicleMain> vehicle(vehicleMain);
    DrivetrainVehicle::Axle* axle = AxleOf(vehicle, axleIndex);
    if (!axle) return;
    // Old tracks go before the prefab is looked up, so without a GameManager or its prefab the
    // axle ends up with no tracks. Nothing waits here, so the axle pointer stays usable to the
    // end.
    RemoveTracks(*axle);
    const GameManager* gm = GameManager::instance.Get();
    if (!gm || !gm->wheelTracksPrefab) return;
    eng::GameObject* copy = eng::Instantiate(gm->wheelTracksPrefab.Get(), vehicleMain->transform());
    if (TracksVehicle* tracks = copy ? copy->FindComponent<TracksVehicle>() : nullptr) {
        tracks->Initialize(*axle);
        axle->tracksVehicle.push_back(eng::Handle<eng::Component>(tracks));
    }
}

void VehicleAssemblyManager::RemoveWheels(DrivetrainVehicle::Axle& axle) {
    DestroyAll(axle.tiresVehicle);
    DestroyAll(axle.rimsVehicle);
}

void VehicleAssemblyManager::RemoveTracks(DrivetrainVehicle::Axle& axle) { DestroyAll(axle.tracksVehicle); }

// Returns an empty handle on every failure, so callers test the handle. The part item and the
// parent point are held as handles too, as either may vanish during the load.
eng::Task<eng::Handle<VehiclePart>> VehicleAssemblyManager::InstallPart(VehicleMain* vehicleMain, VehiclePartItem* partItem,
                                                                        std::shared_ptr<PartData> partData,
                                                                        eng::Transform* parent_part) {
    eng::Handle<VehicleMain> vehicle(vehicleMain);
    eng::Handle<VehiclePartItem> item(partItem);
    eng::Handle<eng::Transform> parent(parent_part);
    if (!partItem) co_return eng::Handle<VehiclePart>();
    auto loadable = co_await LoadTemplate(partItem->loadablePrefabKey);
    if (!loadable || !vehicle || !item || !parent) co_return eng::Handle<VehiclePart>();
    VehicleMain* v = vehicle.Get();
    const VehiclePartsCategory* category = item->category.Get();
    const std::string categoryId = category ? category->id : std::string();
    // A category holds one part on the vehicle, so the old one leaves with everything mounted on
    // it. ForgetParts erases from the very list being walked, which makes the break necessary:
    // going on would use invalid iterators.
    for (const auto& h : v->parts) {
        VehiclePart* old = h.Get();
        if (!old || !old->partData || old->partData->category_id != categoryId) continue;
        ForgetParts(*v, old);
        eng::Destroy(old->gameObject);
        break;
    }
    eng::GameObject* copy = eng::Instantiate(loadable->Result(), parent.Get());
    VehiclePart* part = copy ? copy->FindComponent<VehiclePart>() : nullptr;
    if (!part) {
        if (copy) eng::Destroy(copy);
        eng::Log::Error("VehicleAssemblyManager: the template of " + item->loadablePrefabKey + " has no VehiclePart");
        co_return eng::Handle<VehiclePart>();
    }
    // The item's placement is relative to the install point the copy was made under.
    copy->transform()->SetLocalPosition(item->install_pos);
    copy->transform()->SetLocalAnglesDeg(item->install_rot);
    copy->transform()->SetLocalScale(item->install_scale);
    part->loadableObject = loadable;
    part->partItem = item;
    // The part shares the record entry rather than copying it, so a later change of its state is
    // seen by both. These fields are set before Initialize, which is given only the vehicle.
    part->partData = partData;
    part->Initialize(v);
    v->parts.push_back(part);
    co_return eng::Handle<VehiclePart>(part);
}

// Installs one part and then, depth first, whatever the record wants on that part's own install
// points. The parent has to be mounted first because the points come with it. The recursion ends
// where no point has an installed record.
eng::Task<> VehicleAssemblyManager::InstallPartBranch(VehicleMain* vehicleMain, std::shared_ptr<PartData> partData,
                                                      std::vector<std::shared_ptr<PartData>>* partDatasList,
                                                      eng::Transform* parent_part, std::function<void()> callback) {
    eng::Handle<VehicleMain> vehicle(vehicleMain);
    eng::Handle<VehicleAssemblyManager> self(this);
    if (partData) {
        VehiclePartsCategory* category = GetPartsCategory(partData->category_id);
        VehiclePartItem* item = category ? category->GetPartItem(partData->part_id) : nullptr;
        if (item) {
            eng::Handle<VehiclePart> part = co_await InstallPart(vehicleMain, item, partData, parent_part);
            if (part && vehicle && self && partDatasList) {
                // A copy, because the part and its own list may be destroyed while a child is
                // loading.
                const auto points = part->installPoints;
                for (const auto& p : points) {
                    if (!p || !vehicle || !self) break;
                    std::shared_ptr<PartData> record;
                    for (const auto& r : *partDatasList)
                        if (r && r->category_id == p->gameObject->name && r->state == 1) {
                            record = r;
                            break;
                        }
                    if (record) co_await self->InstallPartBranch(vehicle.Get(), record, partDatasList, p.Get());
                }
            }
        }
    }
    // Unlike the wheel installers, this calls back in every case, even for a null record, an
    // unknown category or a failed load. The recursive calls pass no callback, so it runs once for
    // the whole branch.
    if (callback) callback();
}

// Removes the mounted object and the parts on it but leaves the record's state alone, so a record
// still at state 1 is installed again by the next assembly. It returns after the first match
// because ForgetParts has changed the list being walked.
void VehicleAssemblyManager::UnistallPart(VehicleMain* vehicleMain, const std::string& category_id) {
    if (!vehicleMain) return;
    for (const auto& h : vehicleMain->parts) {
        VehiclePart* p = h.Get();
        if (!p || !p->partData || p->partData->category_id != category_id || p->partData->state != 1) continue;
        ForgetParts(*vehicleMain, p);
        eng::Destroy(p->gameObject);
        return;
    }
}

}  // namespace offroad
