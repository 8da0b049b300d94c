/*
 * Binds axles to their saved records, creates records where none exist and brings sizes into
 * range. An axle shares its record with the VehicleData by pointer, so a change through axleData
 * is a change to the vehicle's data. The tune, colour and paint methods pass values on to the
 * installed parts, which are held as general component handles and cast to their real type on each
 * call.
 */
#include "vehicle/runninggear/DrivetrainVehicle.h"

#include <algorithm>
#include <cmath>

#include "frame/catalogue/PaintsList.h"
#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/SuspensionList.h"
#include "frame/catalogue/TiresList.h"
#include "frame/records/VehicleData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "vehicle/runninggear/RimsVehicle.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/runninggear/TracksVehicle.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

// These names are the keys that Initialize compares with axle_group_id, so changing one leaves
// existing records unmatched.
const char* DrivetrainVehicle::AxleName(AxleID id) {
    switch (id) {
        case AxleID::front: return "front";
        case AxleID::rear: return "rear";
        case AxleID::all: return "all";
    }
    // Reached only by a value outside the enum, which then reads as the front axle.
    return "front";
}

DrivetrainVehicle::DrivetrainVehicle(const DrivetrainVehicle& other) = default;

void DrivetrainVehicle::Awake() {
    vehicle = FindComponentAbove<VehicleMain>();
    vehicleController = FindComponent<eng::VehicleController>();
    // A controller already set on the vehicle is kept.
    if (VehicleMain* v = vehicle.Get(); v && !v->vehicleController) v->vehicleController = vehicleController;
}

void DrivetrainVehicle::FixedUpdate() { rigging.FixedUpdate(eng::Time::frameTime); }

void DrivetrainVehicle::Initialize() {
    // Without a vehicle above or without its data nothing is bound, and the axles stay as they
    // were.
    if (auto* main = FindComponentAbove<VehicleMain>(); main && main->vehicleData) Initialize(*main->vehicleData);
}

// A catalogue that is absent or empty leaves its fields as AxleData sets them. Sizes are copied
// unlimited; Initialize limits them afterwards.
std::shared_ptr<AxleData> DrivetrainVehicle::DefaultAxleData(AxleID axle_id, const std::string& vehicle_name_id) const {
    auto record = std::make_shared<AxleData>();
    record->axle_group_id = AxleName(axle_id);
    // Two separate enums are compared by number, so the suspension items must number their axles
    // as AxleID does. The first match wins, and an "all" axle takes only an item marked for all,
    // never a front or rear one.
    if (const SuspensionList* list = SuspensionList::instance.Get())
        for (const auto& s : list->GetSuspensionsItems(vehicle_name_id))
            if (s && static_cast<int>(s->axle) == static_cast<int>(axle_id)) {
                record->suspensionsInstalled = s->name_id;
                break;
            }
    if (const RimsList* rims = RimsList::instance.Get(); rims && !rims->rims.empty() && rims->rims.front()) {
        record->rimsInstalled = rims->rims.front()->name_id;
        // The default rims, like the default tires below, count as owned as well as installed.
        record->rimsOwned = {record->rimsInstalled};
    }
    if (const TiresList* tires = TiresList::instance.Get(); tires && !tires->tires.empty() && tires->tires.front()) {
        record->tiresInstalled = tires->tires.front()->name_id;
        record->tiresOwned = {record->tiresInstalled};
    }
    if (const PaintsList* paints = PaintsList::instance.Get(); paints && !paints->rimsPaints.empty() && paints->rimsPaints.front())
        record->rimsPaint = paints->rimsPaints.front()->id;
    record->wheel_width = default_wheelWidth;
    record->wheel_radius = default_wheelRadius;
    record->rims_radius = default_wheelRimsRadius;
    record->tracks_size = default_tracksSize;
    record->tracks_width = default_tracksWidth;
    record->rimsColor = eng::Color(1, 1, 1, 1);
    record->wheelsType = "wheels";
    record->wheelsDually = false;
    record->wheelsTracks = false;
    return record;
}

namespace {
// A size that is not a positive number takes the default; every size ends within its range.
void Limit(float& value, float fallback, float lo, float hi) {
    // The finite test catches NaN, which would pass both the comparison and the clamp. Infinity
    // also takes the default, not the maximum.
    if (!std::isfinite(value) || value <= 0.0f) value = fallback;
    // The default is clamped too. With the initial wheel radius settings, 0 becomes 0.5, 1.2
    // becomes 0.8 and 0.1 becomes 0.2. The minimum must not exceed the maximum, or std::clamp is
    // undefined.
    value = std::clamp(value, lo, hi);
}
}  // namespace

void DrivetrainVehicle::ApplySizeLimits(AxleData& r) const {
    Limit(r.wheel_width, default_wheelWidth, min_wheelWidth, max_wheelWidth);
    Limit(r.wheel_radius, default_wheelRadius, min_wheelRadius, max_wheelRadius);
    Limit(r.rims_radius, default_wheelRimsRadius, min_wheelRimsRadius, max_wheelRimsRadius);
    Limit(r.tracks_size, default_tracksSize, min_tracksSize, max_tracksSize);
    Limit(r.tracks_width, default_tracksWidth, min_tracksWidth, max_tracksWidth);
}

void DrivetrainVehicle::Initialize(VehicleData& data) {
    for (size_t i = 0; i < axles.size(); ++i) {
        Axle& axle = axles[i];
        const std::string name = AxleName(axle.axle_id);
        // Dropping the old record lets a second call bind the axle to other data.
        axle.axleData = nullptr;
        // The first record of that name wins; later duplicates stay in the data unused. Two axles
        // with the same axle_id end up sharing one record, even when the first of them has just
        // appended it.
        for (const auto& record : data.axleDatas)
            if (record && record->axle_group_id == name) {
                axle.axleData = record;
                break;
            }
        if (!axle.axleData) {
            axle.axleData = DefaultAxleData(axle.axle_id, data.name_id);
            data.axleDatas.push_back(axle.axleData);
        }
        if (axle.axleData->wheelsType.empty()) axle.axleData->wheelsType = "wheels";
        for (auto& group : axle.wheelGroups) {
            group.axleIdx = static_cast<int>(i);
            // The wheels keep the address of a group inside this vector. Adding or removing axles
            // or groups can move them, so Initialize must run again afterwards.
            if (WheelVehicle* l = group.wheelVehicle_left.Get()) l->wheelGroup = &group;
            if (WheelVehicle* r = group.wheelVehicle_right.Get()) r->wheelGroup = &group;
        }
        // Runs after binding, so loaded and new records are both limited, and the corrected sizes
        // land in the vehicle's data.
        ApplySizeLimits(*axle.axleData);
    }
}

// Every tune goes to both rims and tires, with no check of the id here. Empty handles and parts of
// another type are skipped, since the cast gives null for them.
void DrivetrainVehicle::Axle::TuneWheels(const std::string& tune_id, float value) {
    for (const auto& h : rimsVehicle)
        if (auto* rims = dynamic_cast<RimsVehicle*>(h.Get())) rims->OnTune(tune_id, value);
    for (const auto& h : tiresVehicle)
        if (auto* tires = dynamic_cast<TiresVehicle*>(h.Get())) tires->OnTune(tune_id, value);
}

void DrivetrainVehicle::Axle::TuneTracks(const std::string& tune_id, float value) {
    for (const auto& h : tracksVehicle)
        if (auto* tracks = dynamic_cast<TracksVehicle*>(h.Get())) tracks->OnTune(tune_id, value);
}

// Only passes the colour on; it does not itself write rimsColor in the axle's record.
void DrivetrainVehicle::Axle::SetRimsColor(const eng::Color& color) {
    for (const auto& h : rimsVehicle)
        if (auto* rims = dynamic_cast<RimsVehicle*>(h.Get())) rims->SetColor(color);
}

void DrivetrainVehicle::Axle::SetRimsPaint(const RimsPaint& rimsPaint) {
    for (const auto& h : rimsVehicle)
        if (auto* rims = dynamic_cast<RimsVehicle*>(h.Get())) rims->SetPaint(rimsPaint);
}

}  // namespace offroad
