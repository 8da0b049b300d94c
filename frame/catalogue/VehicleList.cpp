/*
 * Prepares and serves the vehicle catalogue. Awake derives the blueprint vehicles and sets the ids
 * of the default records, the first Update optionally logs data errors, and the getters search by
 * id or draw at random. The blueprint list is not rebuilt when vehicles changes after Awake.
 */
#include "frame/catalogue/VehicleList.h"

#include "frame/catalogue/CatalogueCheck.h"
#include "platform/core/Random.h"

namespace offroad {

eng::Handle<VehicleList> VehicleList::instance;

void VehicleList::Awake() {
    instance = this;
    // Without this, a repeated Awake would list each blueprint vehicle twice and so skew nothing
    // but the list's length and content.
    blueprintVehicles.clear();
    for (const auto& v : vehicles)
        if (v && v->blueprints > 0) blueprintVehicles.push_back(v);
    // The default record always names its own vehicle, whatever the data says.
    for (const auto& v : vehicles)
        if (v) v->default_vehicle_data.name_id = v->name_id;
}

void VehicleList::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void VehicleList::Update() {
    if (checked) return;
    checked = true;
    if (!checkDataErrors) return;
    eng::Log::Info("========= Checking VehicleList =========");
    for (const auto& v : vehicles) {
        // Null entries must be skipped before name_id is read.
        if (!v) continue;
        if (catalogue::IsDuplicated(vehicles, v->name_id))
            eng::Log::Error("VehicleItem name-id:" + v->name_id + " two or more with same name-id!");
        catalogue::CheckVehicleData(v->default_vehicle_data);
        eng::Log::Info(catalogue::kSeparator);
    }
    eng::Log::Info(catalogue::kSeparator);
}

std::shared_ptr<VehicleItem> VehicleList::GetVehicleByNameID(const std::string& nameId) const {
    return catalogue::FindById(vehicles, nameId);
}

std::shared_ptr<VehicleBuildItem> VehicleList::GetVehicleCustomBuildByNameID(const std::shared_ptr<VehicleItem>& vehicle,
                                                                            const std::string& nameId) {
    // No vehicle gives no build, so the result of a failed vehicle look-up can be passed straight
    // in.
    if (!vehicle) return nullptr;
    return catalogue::FindById(vehicle->custom_builds, nameId);
}

std::shared_ptr<VehicleItem> VehicleList::GetRandomRescueVehicle(VehicleItem::ListID listId) const {
    std::vector<std::shared_ptr<VehicleItem>> candidates;
    // A vehicle qualifies only when it is in the requested listing and also allows rescue tasks.
    for (const auto& v : vehicles)
        if (v && v->list_id == listId && v->allowTaskRescue) candidates.push_back(v);
    if (candidates.empty()) return nullptr;
    // Relies on Range leaving out its upper end: with three candidates the valid indexes are 0, 1
    // and 2. The empty case has to return earlier, as it has no valid index.
    return candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
}

std::shared_ptr<VehicleItem> VehicleList::GetRandomBlueprintVehicle() const {
    if (blueprintVehicles.empty()) return nullptr;
    return blueprintVehicles[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(blueprintVehicles.size())))];
}

}  // namespace offroad
