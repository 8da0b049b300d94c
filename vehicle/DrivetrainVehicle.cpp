#include "vehicle/DrivetrainVehicle.h"

#include "frame/TiresItem.h"
#include "frame/VehicleData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "vehicle/VehicleMain.h"

namespace offroad {

const char* DrivetrainVehicle::AxleName(AxleID id) {
    switch (id) {
        case AxleID::front: return "front";
        case AxleID::rear: return "rear";
        case AxleID::all: return "all";
    }
    // A number outside the enum, which a cast can produce, counts as front.
    return "front";
}

void DrivetrainVehicle::FixedUpdate() { rigging.FixedUpdate(eng::Time::frameTime); }

void DrivetrainVehicle::Initialize() {
    if (auto* main = FindComponent<VehicleMain>(); main && main->vehicleData) Initialize(*main->vehicleData);
}

void DrivetrainVehicle::Initialize(VehicleData& data) {
    for (Axle& axle : axles) {
        const std::string name = AxleName(axle.axle_id);
        axle.axleData = nullptr;
        for (const auto& record : data.axleDatas)
            if (record && record->axle_group_id == name) {
                axle.axleData = record;
                break;
            }
        if (!axle.axleData) {
            // Sizes take the running gear's defaults, so that the record builds again when read back.
            auto record = std::make_shared<AxleData>();
            record->axle_group_id = name;
            record->wheel_width = record->wheel_radius = record->rims_radius = 0.5f;
            record->tracks_size = record->tracks_width = 0.5f;
            record->rimsPaint = "normal";
            data.axleDatas.push_back(record);
            axle.axleData = record;
        }
        if (axle.axleData->wheelsType.empty()) axle.axleData->wheelsType = "wheels";
    }
}

void RimsVehicle::Initialize(DrivetrainVehicle::Axle& axle) { axle_id = axle.axle_id; }

void TiresVehicle::Initialize(DrivetrainVehicle::Axle& axle, const std::shared_ptr<TiresItem>& item) {
    axle_id = axle.axle_id;
    tiresItem = item;
}

}  // namespace offroad
