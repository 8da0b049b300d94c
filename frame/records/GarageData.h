/*
 * Stores the selected vehicle's number and the slot count, five at first.
 */
#pragma once
#include "platform/core/Fields.h"

namespace offroad {

class GarageData {
public:
    int vehicle_selected_id = 0;
    int garage_slots_amount = 5;

    ENG_FIELDS(GarageData, vehicle_selected_id, garage_slots_amount)
};

}  // namespace offroad
