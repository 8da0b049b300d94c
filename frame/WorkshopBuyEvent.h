/*
 * Analytics event for a workshop purchase, sent under a name without the class's Event suffix;
 * cash and gold are separate int parameters.
 */
#pragma once
#include <string>

#include "platform/cloud/Analytics.h"

namespace offroad {

class WorkshopBuyEvent : public eng::CustomEvent {
public:
    WorkshopBuyEvent() : eng::CustomEvent("workshopBuy") {}
    void CashSpent(int value) { SetParameter("cashSpent", value); }
    void GoldSpent(int value) { SetParameter("goldSpent", value); }
    void VehicleNameId(const std::string& value) { SetParameter("vehicleNameId", value); }
};

}  // namespace offroad
