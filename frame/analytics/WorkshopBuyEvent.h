/*
 * Workshop purchase record built on eng::EventRecord, holding cash and gold spent as separate ints
 * beside the vehicle's name id.
 */
#pragma once
#include <string>

#include "platform/cloud/Analytics.h"

namespace offroad {

class WorkshopBuyEvent : public eng::EventRecord {
public:
    WorkshopBuyEvent() : eng::EventRecord("workshopBuy") {}
    void CashSpent(int value) { PutParameter("cashSpent", value); }
    void GoldSpent(int value) { PutParameter("goldSpent", value); }
    void VehicleNameId(const std::string& value) { PutParameter("vehicleNameId", value); }
};

}  // namespace offroad
