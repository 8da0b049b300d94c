#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/records/AxleData.h"
#include "frame/records/DecalsData.h"
#include "frame/records/PaintData.h"
#include "frame/records/PartData.h"
#include "frame/records/SuspensionsData.h"
#include "frame/records/UpgradeData.h"
#include "platform/core/Fields.h"

namespace offroad {

// One vehicle's configuration: an owned vehicle, a catalogue default or build, or an online
// player's vehicle.
class VehicleData {
public:
    int id = 0;
    std::string name_id;
    std::string cb_name_id;
    PaintData paintData;
    DecalsData decalsData;
    UpgradeData upgradeData;
    std::vector<std::shared_ptr<AxleData>> axleDatas;
    std::vector<std::shared_ptr<SuspensionsData>> suspensionsData;
    std::vector<std::shared_ptr<PartData>> partDatas;

    ENG_FIELDS(VehicleData, id, name_id, cb_name_id, paintData, decalsData, upgradeData, axleDatas, suspensionsData,
               partDatas)
};

}  // namespace offroad
