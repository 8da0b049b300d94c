// The garage stand shows the vehicle asked for last, whichever of two overlapping creations ends
// first.
#include <gtest/gtest.h>

#include "frame/catalogue/VehicleList.h"
#include "frame/save/GameDataController.h"
#include "tests/garage/stand/HomeStand.h"

namespace {

using offroad::test::HomeStand;
using offroad::test::TestName;

TEST(StandLastRequest, TheVehicleAskedForLastStaysOnTheStand) {
    HomeStand home(TestName());
    offroad::GarageManager* garage = home.WaitForVehicle();
    ASSERT_NE(garage, nullptr);
    std::shared_ptr<offroad::VehicleData> scout = garage->spawnedVehicle->vehicleData;
    auto item = offroad::VehicleList::instance->GetVehicleByNameID(scout->name_id);
    ASSERT_TRUE(item);
    // Rims and tires wait for their templates, axle by axle; tracks go on at once, so a copy on
    // tracks is made sooner than the scout on wheels asked for before it.
    auto slower = scout;
    scout = offroad::GameDataController::AddVehicle(*item, slower.get());
    for (auto& axle : scout->axleDatas) axle->wheelsType = "tracks";
    garage->SpawnVehicle(slower);
    garage->SpawnVehicle(scout);
    int stood = 0;
    ASSERT_TRUE(home.runtime.RunUntil([&] { return garage->ReadyToPlay(); }, 20.0));
    ASSERT_EQ(garage->spawnedVehicle->vehicleData, scout);
    home.runtime.RunFor(5.0);
    ASSERT_TRUE(garage->spawnedVehicle);
    EXPECT_EQ(garage->spawnedVehicle->vehicleData, scout);
    EXPECT_FALSE(garage->isLoadingVehicle);
    for (auto* v : eng::FindAllOfType<offroad::VehicleMain>())
        if (v->gameObject->ActiveInScene()) ++stood;
    EXPECT_EQ(stood, 1) << "the overtaken vehicle is taken away";
}

}  // namespace
