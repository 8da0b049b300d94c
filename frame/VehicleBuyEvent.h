/*
 * Analytics event for a vehicle purchase: the constructor fixes the event name, and each setter
 * stores one parameter, as text except for the int amount spent.
 */
#pragma once
#include <string>

#include "platform/cloud/Analytics.h"

namespace offroad {

class VehicleBuyEvent : public eng::CustomEvent {
public:
    VehicleBuyEvent() : eng::CustomEvent("vehicleBuyEvent") {}
    void VehicleListId(const std::string& value) { SetParameter("vehicleListId", value); }
    void VehicleNameId(const std::string& value) { SetParameter("vehicleNameId", value); }
    void CurrencyType(const std::string& value) { SetParameter("currencyType", value); }
    void CurrencySpent(int value) { SetParameter("currencySpent", value); }
};

}  // namespace offroad
