#pragma once
// "Home" on the virtual clock with the player in the workshop, as the workshop's tests use it.
#include <gtest/gtest.h>

#include <string>

#include "frame/records/GameData.h"
#include "garage/stand/GarageManager.h"
#include "garage/workshop/WorkshopManager.h"
#include "platform/core/GameObject.h"
#include "tests/garage/stand/HomeStand.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad::test {

class WorkshopHome : public HomeStand {
public:
    using HomeStand::HomeStand;

    // Into the workshop with the stand's vehicle; the workshop, or none when it never opens.
    WorkshopManager* Enter() {
        GarageManager* garage = WaitForVehicle();
        if (!garage) return nullptr;
        garage->GoToWorkshop();
        if (!runtime.RunUntil([] { return Workshop() && Workshop()->workshopVehicle && !Workshop()->lists_table.empty(); }, 20.0))
            return nullptr;
        runtime.RunFor(0.2);
        return Workshop();
    }

    static WorkshopManager* Workshop() { return WorkshopManager::instance.Get(); }

    // Picks an entry of a list as the player's tap does, and waits until its installs have ended.
    void Pick(const std::string& list, const std::string& name_id) {
        WorkshopManager* w = Workshop();
        ASSERT_NE(w, nullptr);
        w->ShowList(list);
        WorkshopManager::Element* e = w->FindElement(list, name_id);
        ASSERT_NE(e, nullptr) << list << " " << name_id;
        ASSERT_TRUE(e->button) << list << " " << name_id;
        e->button->Press();
        ASSERT_TRUE(runtime.RunUntil([&] { return w->PendingInstalls() == 0; }, 10.0));
        runtime.RunFor(0.1);
    }

    // The name of what stands as rims on an axle of a vehicle ("Rims_steel"), "" when none.
    static std::string RimsOn(const VehicleMain* v, int axle) {
        const DrivetrainVehicle* dv = v ? v->drivetrainVehicle.Get() : nullptr;
        if (!dv || axle >= static_cast<int>(dv->axles.size())) return "";
        const auto& rims = dv->axles[static_cast<size_t>(axle)].rimsVehicle;
        return rims.empty() || !rims.front() ? "" : rims.front()->gameObject->name;
    }

    static GameData& Data() { return *GameData::instance.Get(); }
};

}  // namespace offroad::test
