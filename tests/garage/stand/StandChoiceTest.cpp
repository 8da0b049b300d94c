// Which vehicle the garage stand shows: the selected one, or the first owned one in the catalogue
// when the selection matches nothing or names a vehicle the catalogue no longer has; and the last
// vehicle asked for.
#include <gtest/gtest.h>

#include "frame/catalogue/VehicleList.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "garage/stand/GarageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tests/garage/stand/HomeStand.h"

namespace {

using offroad::GameData;
using offroad::GameDataController;
using offroad::GarageManager;

// Runs "Home" until the save is loaded, before the stand looks at it, and lets change() edit it.
template <class Change>
GarageManager* StandAfter(offroad::test::HomeStand& home, Change change) {
    if (!home.runtime.RunUntil([] { return GameData::instance.Get() && GarageManager::instance.Get(); }, 5.0)) return nullptr;
    change(*GameData::instance.Get());
    return home.WaitForVehicle();
}

std::shared_ptr<offroad::VehicleData> AddOwned(const std::string& name) {
    return GameDataController::AddVehicle(*offroad::VehicleList::instance->GetVehicleByNameID(name));
}

TEST(StandChoice, ASelectionThatMatchesNoOwnedVehicleFallsBackToTheFirstOwned) {
    offroad::test::HomeStand home(offroad::test::TestName());
    std::shared_ptr<offroad::VehicleData> first;
    eng::LogCapture log;
    GarageManager* stand = StandAfter(home, [&](GameData& data) {
        first = data.vehicleDatas.front();
        AddOwned("buggy_rwd");
        data.garageData.vehicle_selected_id = 77;
    });
    ASSERT_NE(stand, nullptr) << "the stand stays empty";
    EXPECT_EQ(stand->spawnedVehicle->vehicleData, first);
    EXPECT_EQ(GameData::instance->garageData.vehicle_selected_id, first->id);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Warning, "is not owned or not in the catalogue"));
}

TEST(StandChoice, ASelectedVehicleThatLeftTheCatalogueIsSkipped) {
    offroad::test::HomeStand home(offroad::test::TestName());
    std::shared_ptr<offroad::VehicleData> buggy;
    GarageManager* stand = StandAfter(home, [&](GameData& data) {
        auto gone = data.vehicleDatas.front();
        gone->name_id = "retired_truck";
        buggy = AddOwned("buggy_rwd");
        data.garageData.vehicle_selected_id = gone->id;
    });
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->spawnedVehicle->vehicleData, buggy);
    EXPECT_EQ(GameData::instance->garageData.vehicle_selected_id, buggy->id);
}

TEST(StandChoice, TheLastVehicleAskedForEndsOnTheStandAndTheEarlierOneGoes) {
    offroad::test::HomeStand home(offroad::test::TestName());
    GarageManager* stand = home.WaitForVehicle();
    ASSERT_NE(stand, nullptr);
    auto scout = stand->spawnedVehicle->vehicleData;
    // Each creation takes its own number of frames: the later request may be ready first.
    auto hauler = AddOwned("hauler_6x6");
    stand->SpawnVehicle(scout);
    stand->SpawnVehicle(hauler);
    home.runtime.RunFor(5.0);
    ASSERT_TRUE(stand->ReadyToPlay());
    EXPECT_EQ(stand->spawnedVehicle->vehicleData, hauler);
    int scouts = 0;
    for (auto* v : eng::FindAllOfType<offroad::VehicleMain>(true)) scouts += v->vehicleData == scout;
    EXPECT_EQ(scouts, 0) << "the scout's late vehicle is left standing";
}

}  // namespace
