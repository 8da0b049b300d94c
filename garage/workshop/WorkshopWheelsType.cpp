// An axle's wheel type in the workshop: wheels, dually wheels or tracks, each put on the vehicle
// before its row is decided.
#include <cctype>

#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/TiresList.h"
#include "garage/workshop/WorkshopLookups.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/Log.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

using workshop::Upper;

eng::Task<> WorkshopManager::InstallWheelsOf(int axle, std::string type) {
    eng::Handle<WorkshopManager> self(this);
    VehicleMain* v = workshopVehicle.Get();
    VehicleAssemblyManager* assembly = v ? v->vehicleAssemblyManager.Get() : nullptr;
    DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    std::shared_ptr<AxleData> w = WorkingAxle(axle);
    if (!assembly || !dv || !w || axle >= static_cast<int>(dv->axles.size())) co_return;
    // Counted up only after the early exits and down again at the end through the handle, so a
    // call that installs nothing leaves the count alone.
    ++pendingInstalls;
    const std::string name = AxleName(axle);
    if (type == "tracks") {
        // This branch has no co_await, so RemoveMod can be called directly; the other one suspends
        // and has to go through the handle.
        VehicleAssemblyManager::RemoveWheels(dv->axles[static_cast<size_t>(axle)]);
        assembly->InstallWheelTracks(v, axle);
        RemoveMod("wheels_tune_" + name);
    } else {
        VehicleAssemblyManager::RemoveTracks(dv->axles[static_cast<size_t>(axle)]);
        auto tires = TiresList::instance ? TiresList::instance->GetTiresItem(w->tiresInstalled) : nullptr;
        auto rims = RimsList::instance ? RimsList::instance->GetRimsItem(w->rimsInstalled) : nullptr;
        eng::Handle<VehicleMain> vehicle(v);
        co_await assembly->InstallTires(v, tires, axle);
        // The vehicle or the workshop may have gone while the tires were being put on, so both are
        // tested before the rims follow.
        if (vehicle && self && assembly) co_await assembly->InstallRims(vehicle.Get(), rims, axle);
        if (WorkshopManager* ws = self.Get()) ws->RemoveMod("tracks_tune_" + name);
    }
    if (WorkshopManager* ws = self.Get()) --ws->pendingInstalls;
}

eng::Task<> WorkshopManager::OnTabWheelsTypeTask(int axle, std::string type) {
    std::shared_ptr<AxleData> w = WorkingAxle(axle);
    if (!w || !workshopVehicle || testDriving) co_return;
    if (type != "wheels" && type != "wheels_dually" && type != "tracks") co_return;
    std::shared_ptr<AxleData> s = SavedAxle(axle);
    eng::Handle<WorkshopManager> self(this);
    // Written before the wait, so that the newest choice can be told afterwards. If "tracks" is
    // chosen and then "wheels" while the tracks call is still waiting, the first call resumes,
    // finds "wheels" here and leaves without touching the row.
    w->wheelsType = type;
    co_await InstallWheelsOf(axle, type);
    WorkshopManager* ws = self.Get();
    if (!ws || !ws->savedVehicleData) co_return;
    // Fetched again, since the saved record may have been replaced during the install.
    s = ws->SavedAxle(axle);
    const std::string name = ws->AxleName(axle);
    // A later choice has the axle; it decides the row.
    if (!w || w->wheelsType != type) co_return;
    auto item = std::make_shared<Item>();
    if (ws->itemWheelsType) item->name_id = ws->itemWheelsType->name_id;
    item->display_name = "";
    item->price_gold = 0;
    // Only a type the saved axle does not own costs gold. With wheelsType "wheels" and
    // wheelsTracks set in the save, choosing "tracks" gives a row at 0; without wheelsTracks it is
    // 100. Going back to the saved type removes the row.
    if (type == "wheels_dually" && !(s && s->wheelsDually)) item->price_gold = 80;
    if (type == "tracks" && !(s && s->wheelsTracks)) item->price_gold = 100;
    const std::string kind = type == "tracks" ? "Tracks" : type == "wheels_dually" ? "Dually Wheels" : "Wheels";
    if (!s || s->wheelsType != type)
        ws->AddMod("wheels_type_" + name, "WHEELS TYPE " + Upper(name) + "\n" + kind, item, axle, {}, false, type);
    else
        ws->RemoveMod("wheels_type_" + name);
}

void WorkshopManager::OnWheelsType(const std::string& axle_and_type) {
    // "front/tracks" splits into the axle name "front" and the type "tracks". Text without a slash
    // is ignored, and an unknown type is turned down later by OnTabWheelsTypeTask.
    const auto slash = axle_and_type.find('/');
    if (slash == std::string::npos) return;
    const std::string name = axle_and_type.substr(0, slash);
    const VehicleMain* v = workshopVehicle.Get();
    const DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
    if (!dv) return;
    for (size_t i = 0; i < dv->axles.size(); ++i)
        if (DrivetrainVehicle::AxleName(dv->axles[i].axle_id) == name) {
            OnTabWheelsTypeTask(static_cast<int>(i), axle_and_type.substr(slash + 1));
            return;
        }
}

}  // namespace offroad
