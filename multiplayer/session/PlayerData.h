#pragma once
// What a player shows the others: the nickname and the vehicle, written as the save writes it.
#include <string>

#include "frame/records/VehicleData.h"
#include "platform/core/Fields.h"

namespace offroad {

class PlayerData {
public:
    std::string nickname;
    VehicleData vehicleData;
    ENG_FIELDS(PlayerData, nickname, vehicleData)
};

}  // namespace offroad
