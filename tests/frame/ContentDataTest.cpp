#include <gtest/gtest.h>

#include "frame/FrameTypes.h"
#include "frame/GameDataController.h"
#include "frame/GameManager.h"
#include "frame/MapList.h"
#include "frame/RimsList.h"
#include "frame/SuspensionList.h"
#include "frame/TiresList.h"
#include "frame/VehicleList.h"
#include "platform/content/Document.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"

using namespace offroad;

TEST(ContentDataTest, GameManagerTemplateHoldsAConsistentCatalogue) {
    RegisterFrameTypes();
    eng::HeadlessRuntime runtime;
    auto result = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
    ASSERT_TRUE(result) << (result.errors.empty() ? "" : result.errors.front());
    eng::LogCapture log;
    eng::GameObject* gm = eng::Instantiate(result.roots.front().get());
    runtime.Step();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u) << "duplicate ids in the catalogue";
    auto* vehicles = VehicleList::instance.Get();
    ASSERT_NE(vehicles, nullptr);
    EXPECT_GE(vehicles->vehicles.size(), 4u);
    EXPECT_FALSE(vehicles->GetBlueprintVehicles().empty());
    EXPECT_NE(vehicles->GetRandomRescueVehicle(VehicleItem::ListID::stock), nullptr);
    bool prototype = false, build = false;
    for (auto& v : vehicles->vehicles) {
        prototype |= v->list_id == VehicleItem::ListID::prototypes;
        build |= !v->custom_builds.empty();
        EXPECT_EQ(v->default_vehicle_data.name_id, v->name_id);
        // Every axle's parts are in the catalogues.
        for (auto& axle : v->default_vehicle_data.axleDatas) {
            EXPECT_NE(RimsList::instance->GetRimsItem(axle->rimsInstalled), nullptr) << axle->rimsInstalled;
            EXPECT_NE(TiresList::instance->GetTiresItem(axle->tiresInstalled), nullptr) << axle->tiresInstalled;
            EXPECT_NE(SuspensionList::instance->GetSuspensionByNameID(axle->suspensionsInstalled), nullptr);
        }
    }
    EXPECT_TRUE(prototype);
    EXPECT_TRUE(build);
    EXPECT_GE(RimsList::instance->rims.size(), 3u);
    EXPECT_GE(TiresList::instance->tires.size(), 3u);
    EXPECT_GE(SuspensionList::instance->suspensions.size(), 4u);
    ASSERT_NE(MapList::instance->GetRandomMap(false), nullptr);
    auto valley = MapList::instance->GetMapBySceneName("Valley");
    ASSERT_NE(valley, nullptr);
    EXPECT_TRUE(valley->tasks);
    EXPECT_FALSE(valley->trails.empty());

    // A new game owns one stock vehicle, selected.
    auto* data = GameData::instance.Get();
    ASSERT_EQ(data->vehicleDatas.size(), 1u);
    EXPECT_EQ(data->garageData.vehicle_selected_id, data->vehicleDatas[0]->id);
    auto starter = vehicles->GetVehicleByNameID(data->vehicleDatas[0]->name_id);
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->list_id, VehicleItem::ListID::stock);
    EXPECT_EQ(GameManager::instance->gameObject, gm);
}
