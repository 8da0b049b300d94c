// VehicleMain::InitializeVehicle: the catalogue entry's engine limits, and the repair that makes
// every selection of the record name something it owns.
#include <algorithm>

#include "frame/catalogue/PaintsList.h"
#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/TiresList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "vehicle/driving/EngineSoundController.h"
#include "vehicle/parts/UpgradesList.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/parts/VehiclePartsCategory.h"

namespace offroad {

namespace {
// Keeps the owned lists free of repeats, so running the repair again on the same record adds
// nothing.
void AddIfAbsent(std::vector<std::string>& list, const std::string& id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// The entry the selection names, else the first one mounted on the vehicle, which then becomes the
// selection; none when neither exists.
template <class T>
std::shared_ptr<T> SelectedOrMounted(std::shared_ptr<T> found, const std::vector<std::shared_ptr<T>>& mounted,
                                     std::string& selected) {
    // The selection is passed by reference and rewritten only in this fallback. An id the
    // catalogue knows stays as it is.
    if (!found && !mounted.empty()) {
        found = mounted.front();
        selected = found->name_id;
    }
    return found;
}

template <class D>
bool HasTune(const std::vector<std::shared_ptr<D>>& tunes, const std::string& id) {
    return std::any_of(tunes.begin(), tunes.end(), [&](const auto& d) { return d && d->name_id == id; });
}
}  // namespace

// Prepares the vehicle for VehicleAssemblyManager::AssemblyVehicle: it stores the entry and
// record, sets the engine limits, then fills the gaps in the record. The order matters, since the
// drivetrain and the parts are initialized from the repaired data.
void VehicleMain::InitializeVehicle(const std::shared_ptr<VehicleItem>& vehicle_item,
                                    const std::shared_ptr<VehicleData>& vehicle_data) {
    if (!vehicle_item) throw std::runtime_error("VehicleMain.InitializeVehicle without a catalogue entry");
    vehicleItem = vehicle_item;
    // No record means the catalogue's default itself, repaired in place.
    vehicleData = vehicle_data ? vehicle_data
                               : std::shared_ptr<VehicleData>(vehicle_item, &vehicle_item->default_vehicle_data);
    VehicleData& data = *vehicleData;
    UpgradeData& up = data.upgradeData;
    // Set before the lookups below, which list gearboxes, transfer cases, tractions and
    // differentials by this name.
    data.name_id = vehicle_item->name_id;

    if (auto* vc = vehicleController.Get()) {
        vc->SetMass(vehicle_item->weight);
        if (auto* body = rb.Get()) body->mass = vehicle_item->weight;
        auto& engine = vc->engine.settings;
        engine.maxRpm = vehicle_item->max_rpm;
        // For a max_rpm of 6000 the limiter cuts in at 5400, the gearbox shifts up at 4200 and
        // down at 1800, and the sound limit is 6600.
        engine.revLimiterRpm = vehicle_item->max_rpm - 600.0f;
        engine.revLimiterCutoffS = 0.08f;
        vc->transmission.settings.upShiftRpm = vehicle_item->max_rpm - vehicle_item->max_rpm / 100.0f * 30.0f;
        vc->transmission.settings.downShiftRpm = vehicle_item->max_rpm / 100.0f * 30.0f;
        if (auto* sounds = gameObject->FindComponentBelow<EngineSoundController>(true))
            if (auto* sound = sounds->res.Get()) sound->maxRpmLimit = engine.maxRpm + 600.0f;
    }

    const UpgradesList* upgrades = UpgradesList::instance.Get();
    if (upgrades) {
        if (auto line = upgrades->GetEngine(vehicle_item->upgrade_engine_id)) {
            if (auto stage = line->GetStage(up.engine_stage_selected)) {
                AddIfAbsent(up.engine_stages_owned, stage->name_id);
                if (up.engine_stage_selected.empty()) up.engine_stage_selected = stage->name_id;
            }
        }
        // The catalogue is asked only when nothing is selected. A filled selection is kept without
        // a lookup and merely added to the owned list; weights go the same way.
        if (up.cpu_selected.empty())
            if (auto c = upgrades->GetCPU("")) up.cpu_selected = c->name_id;
        if (!up.cpu_selected.empty()) AddIfAbsent(up.cpus_owned, up.cpu_selected);
        if (up.weight_selected.empty())
            if (auto w = upgrades->GetWeight("")) up.weight_selected = w->name_id;
        if (!up.weight_selected.empty()) AddIfAbsent(up.weights_owned, up.weight_selected);

        auto g = SelectedOrMounted(upgrades->GetGearbox(up.gearbox_selected), upgrades->GetGearboxList(data.name_id),
                                   up.gearbox_selected);
        // A selected gearbox without a tune gets one made from the catalogue's ratios, so that
        // AssemblyVehicle finds a tune to install with it. An existing tune is left alone, which
        // keeps the player's own ratios.
        if (g && !HasTune(up.gearboxDatas, up.gearbox_selected))
            up.gearboxDatas.push_back(std::make_shared<UpgradeData::GearboxData>(
                g->name_id, UpgradesList::GetGearboxRatios(*g), g->finalRatioMlp));

        auto t = SelectedOrMounted(upgrades->GetTransfercase(up.transfercase_selected),
                                   upgrades->GetTransfercaseList(data.name_id), up.transfercase_selected);
        if (t && !HasTune(up.transfercaseDatas, up.transfercase_selected))
            up.transfercaseDatas.push_back(
                std::make_shared<UpgradeData::TransfercaseData>(t->name_id, UpgradesList::GetTransfercaseRatios(*t)));

        auto tr = SelectedOrMounted(upgrades->GetTraction(up.traction_selected), upgrades->GetTractionList(data.name_id),
                                    up.traction_selected);
        // Covers the case where the lookup found an entry although nothing was selected, as
        // SelectedOrMounted writes the selection only when the lookup found none.
        if (up.traction_selected.empty() && tr) up.traction_selected = tr->name_id;
        if (tr) AddIfAbsent(up.tractions_owned, up.traction_selected);

        auto d = SelectedOrMounted(upgrades->GetDifferential(up.differential_selected),
                                   upgrades->GetDifferentialList(data.name_id), up.differential_selected);
        if (d) AddIfAbsent(up.differentials_owned, up.differential_selected);

        // An empty traction-control list leaves the selection empty rather than naming nothing.
        if (up.traction_control_selected.empty() && !upgrades->traction_control.empty() && upgrades->traction_control.front())
            up.traction_control_selected = upgrades->traction_control.front()->name_id;
        if (!up.traction_control_selected.empty()) AddIfAbsent(up.traction_controls_owned, up.traction_control_selected);
    }

    // Body paint is kept fully opaque, whatever alpha the record carries.
    if (data.paintData.color.a != 1.0f) data.paintData.color.a = 1.0f;
    if (data.paintData.paint.empty())
        if (const PaintsList* paints = PaintsList::instance.Get(); paints && !paints->bodyPaints.empty() && paints->bodyPaints.front())
            data.paintData.paint = paints->bodyPaints.front()->id;

    const RimsList* rims = RimsList::instance.Get();
    const TiresList* tires = TiresList::instance.Get();
    for (const auto& axle : data.axleDatas) {
        if (!axle) continue;
        // Only an empty id is filled in. An id that is set but unknown stays in the record, and
        // AssemblyVehicle mounts the first list entry in its place.
        if (axle->tiresInstalled.empty() && tires && !tires->tires.empty() && tires->tires.front()) {
            axle->tiresInstalled = tires->tires.front()->name_id;
            AddIfAbsent(axle->tiresOwned, axle->tiresInstalled);
        }
        if (axle->rimsInstalled.empty() && rims && !rims->rims.empty() && rims->rims.front()) {
            axle->rimsInstalled = rims->rims.front()->name_id;
            AddIfAbsent(axle->rimsOwned, axle->rimsInstalled);
        }
        if (axle->rimsPaint.empty()) axle->rimsPaint = "normal";
    }

    // Comes after the axle repair because it reads the same record.
    if (auto* drivetrain = drivetrainVehicle.Get()) drivetrain->Initialize(data);

    if (vehicle_item->assemblyManager) {
        eng::GameObject* manager = eng::Instantiate(vehicle_item->assemblyManager.Get(), transform());
        if (manager) vehicleAssemblyManager = manager->FindComponent<VehicleAssemblyManager>();
        if (auto* assembly = vehicleAssemblyManager.Get()) {
            // Fills partsCategories, which InitializeParts walks. Without this call first, the
            // categories would be missing and their parts would go unrepaired.
            assembly->Initialize();
            InitializeParts(*vehicle_item, data);
        }
    }

    if (auto* vc = vehicleController.Get()) {
        vc->settings.directSteering = eng::Settings::GetInt("steering", 0) == 1;
        finalGearRatio = vc->transmission.settings.finalRatio;
    }
}

// Brings the part records in line with the categories in four passes: duplicates, catalogue
// defaults, free parts and paint, then an installed part per category. Needs a live
// vehicleAssemblyManager, which it uses unchecked.
void VehicleMain::InitializeParts(VehicleItem& item, VehicleData& data) {
    auto& records = data.partDatas;
    const auto& categories = vehicleAssemblyManager->partsCategories;
    auto matches = [](const std::shared_ptr<PartData>& r, const std::string& cat, const std::string& part) {
        return r && r->category_id == cat && r->part_id == part;
    };
    // Duplicates of one part: keep the first installed one, else the first.
    for (const auto& ch : categories) {
        VehiclePartsCategory* c = ch.Get();
        if (!c) continue;
        for (const auto& ih : c->partItems) {
            VehiclePartItem* i = ih.Get();
            if (!i) continue;
            std::vector<std::shared_ptr<PartData>> same;
            for (const auto& r : records)
                if (matches(r, c->id, i->id)) same.push_back(r);
            if (same.size() < 2) continue;
            // Of three records for one part with states 0, 1 and 1, the second is kept and the
            // others are erased. Reading the state without a null test is fine here because
            // matches lets no null record in.
            auto keep = std::find_if(same.begin(), same.end(), [](const auto& r) { return r->state == 1; });
            const std::shared_ptr<PartData> kept = keep != same.end() ? *keep : same.front();
            records.erase(std::remove_if(records.begin(), records.end(),
                                         [&](const auto& r) { return matches(r, c->id, i->id) && r != kept; }),
                          records.end());
        }
    }
    // The catalogue's default parts.
    for (const auto& dpd : item.default_vehicle_data.partDatas) {
        if (!dpd) continue;
        // When the vehicle runs on the catalogue's default record, both names refer to the same
        // list. Each entry then finds itself here and nothing is pushed, which keeps this loop's
        // iterators valid.
        if (std::any_of(records.begin(), records.end(), [&](const auto& r) { return matches(r, dpd->category_id, dpd->part_id); }))
            continue;
        // A default part joins as installed only if its category has no record yet, so it cannot
        // displace the player's choice. If the record has bumper A and the default is bumper B
        // with state 1, B is added with state 0. Records pushed earlier in this loop count as
        // well.
        const bool categoryHasRecord =
            std::any_of(records.begin(), records.end(), [&](const auto& r) { return r && r->category_id == dpd->category_id; });
        records.push_back(std::make_shared<PartData>(dpd->category_id, dpd->part_id, categoryHasRecord ? 0 : dpd->state,
                                                     dpd->paintData));
    }
    // Free parts are owned; every record has its paint.
    for (const auto& ch : categories) {
        VehiclePartsCategory* c = ch.Get();
        if (!c) continue;
        for (const auto& ih : c->partItems) {
            VehiclePartItem* i = ih.Get();
            if (!i) continue;
            auto r = std::find_if(records.begin(), records.end(), [&](const auto& x) { return matches(x, c->id, i->item.name_id); });
            if (r == records.end()) {
                // Free means a price of 0 in both currencies. Such a part is recorded as owned but
                // not installed; a part with a price and no record is left out.
                if (i->item.price_cash == 0 && i->item.price_gold == 0)
                    // A part that is not paintable still gets the initial finish: a record is
                    // never without its paint, and a second repair then finds nothing to add.
                    records.push_back(std::make_shared<PartData>(c->id, i->item.name_id, 0,
                                                                 i->isPaintable ? i->defaultPartData.paintData : PaintData()));
            } else if ((*r)->paintData.paint.empty()) {
                (*r)->paintData.paint = i->defaultPartData.paintData.paint;
                (*r)->paintData.color = i->defaultPartData.paintData.color;
            }
        }
        // One installed part per category that has records.
        std::vector<std::shared_ptr<PartData>> mine;
        // Collected after the free parts were added, so one of those can be chosen. The pointers
        // are shared with the record, so setting the state below changes the record itself. A
        // category whose records are all at 0 gets its first one installed, which is the one
        // AssemblyVehicle then mounts.
        for (const auto& r : records)
            if (r && r->category_id == c->id) mine.push_back(r);
        if (!mine.empty() && std::none_of(mine.begin(), mine.end(), [](const auto& r) { return r->state == 1; }))
            mine.front()->state = 1;
    }
}

}  // namespace offroad
