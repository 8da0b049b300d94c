/*
 * Vehicle purchase record built on eng::EventRecord: list id, name id and currency type are stored
 * as text, the amount spent as an int, under fixed keys.
 */
#pragma once
#include <string>

#include "platform/cloud/Analytics.h"

namespace offroad {

class VehicleBuyEvent : public eng::EventRecord {
public:
    VehicleBuyEvent() : eng::EventRecord("vehicleBuyEvent") {}
    void VehicleListId(const std::string& value) { PutParameter("vehicleListId", value); }
    void VehicleNameId(const std::string& value) { PutParameter("vehicleNameId", value); }
    void CurrencyType(const std::string& value) { PutParameter("currencyType", value); }
    void CurrencySpent(int value) { PutParameter("currencySpent", value); }
};

}  // namespace offroad
