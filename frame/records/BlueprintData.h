/*
 * Pairs a vehicle id with a blueprint count. Nothing here limits the count or stops two records
 * from naming the same vehicle.
 */
#pragma once
#include <string>

#include "platform/core/Fields.h"

namespace offroad {

class BlueprintData {
public:
    std::string vehicle_name_id;
    int blueprints_amount = 0;

    BlueprintData() = default;
    BlueprintData(std::string vehicle_name_id_, int amount) : vehicle_name_id(std::move(vehicle_name_id_)), blueprints_amount(amount) {}

    ENG_FIELDS(BlueprintData, vehicle_name_id, blueprints_amount)
};

}  // namespace offroad
