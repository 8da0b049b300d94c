#include <gtest/gtest.h>

#include "frame/GameDataController.h"
#include "frame/UpgradeValues.h"
#include "frame/VehicleList.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"

using namespace offroad;

namespace {
class ShownValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = eng::GameObject::Create("Lists");
        go->SetActive(false);
        auto* list = go->AddComponent<VehicleList>();
        auto truck = std::make_shared<VehicleItem>();
        truck->name_id = "truck";
        truck->power = 200.0f;
        truck->weight = 3000.0f;
        truck->sell_price = 9000;
        truck->upgrade_engine_id = "v8";
        list->vehicles = {truck};
        go->SetActive(true);
        data.name_id = "truck";
        data.upgradeData.engine_stage_selected = "stage2";
        data.upgradeData.cpu_selected = "chip";
        data.upgradeData.weight_selected = "custom";
        data.upgradeData.custom_weight = 250.0f;
    }
    void TearDown() override { UpgradeValues::Uninstall(); }
    eng::HeadlessRuntime runtime;
    VehicleData data;
};
}  // namespace

TEST_F(ShownValuesTest, PowerAndWeightFollowTheUpgrades) {
    // Without the upgrade catalogue every upgrade adds nothing.
    EXPECT_FLOAT_EQ(GameDataController::GetPowerFromData(data), 200.0f);
    EXPECT_FLOAT_EQ(GameDataController::GetWeightFromData(data), 3000.0f);
    UpgradeValues::Install({
        [](const std::string& line, const std::string& stage) { return line == "v8" && stage == "stage2" ? 0.25f : 0.0f; },
        [](const std::string& cpu) { return cpu == "chip" ? 0.1f : 0.0f; },
        [](const std::string& id) { return UpgradeValues::WeightEntry{id, -0.05f}; },
    });
    EXPECT_FLOAT_EQ(GameDataController::GetPowerFromData(data), (200.0f + 200.0f * 0.25f) + 200.0f * 0.1f);
    EXPECT_FLOAT_EQ(GameDataController::GetWeightFromData(data), (250.0f + 3000.0f) + 3000.0f * -0.05f);
    data.upgradeData.weight_selected = "light";  // not "custom": the ballast does not count
    EXPECT_FLOAT_EQ(GameDataController::GetWeightFromData(data), 3000.0f + 3000.0f * -0.05f);
    EXPECT_EQ(GameDataController::GetVehiclePriceValue(data), 9000);
}

TEST_F(ShownValuesTest, UnknownVehicleGivesZeroWithAnError) {
    data.name_id = "gone";
    eng::LogCapture log;
    EXPECT_EQ(GameDataController::GetPowerFromData(data), 0.0f);
    EXPECT_EQ(GameDataController::GetWeightFromData(data), 0.0f);
    EXPECT_EQ(GameDataController::GetVehiclePriceValue(data), 0);
    // One error for each of the three getters.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 3u);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "'gone' is not in the catalogue"));
}

TEST_F(ShownValuesTest, AddVehicleCopiesTheDefaultWithNextIdAndItsName) {
    auto* gm = eng::GameObject::Create("GameManager");
    gm->AddComponent<GameData>();
    VehicleItem build;
    build.name_id = "truck";
    build.default_vehicle_data.name_id = "wrong";
    build.default_vehicle_data.axleDatas.push_back(std::make_shared<AxleData>());
    auto a = GameDataController::AddVehicle(build);
    auto b = GameDataController::AddVehicle(build, &data);
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(b->id, 2);
    EXPECT_EQ(a->name_id, "truck");
    EXPECT_NE(a->axleDatas[0], build.default_vehicle_data.axleDatas[0]);  // a copy, not the catalogue's record
    EXPECT_EQ(build.default_vehicle_data.name_id, "wrong");
    EXPECT_EQ(GameData::instance->vehicleDatas.size(), 2u);

    GameDataController::AddBlueprintData(&build, 1);
    GameDataController::DecreaseBlueprints(&build, 3);
    ASSERT_EQ(GameData::instance->blueprintDatas.size(), 1u);
    EXPECT_EQ(GameData::instance->blueprintDatas[0]->blueprints_amount, -2);
    GameDataController::AddBlueprintData(nullptr, 5);
    EXPECT_EQ(GameData::instance->blueprintDatas.size(), 1u);
}
