#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/save/GameDataController.h"
#include "frame/catalogue/UpgradeValues.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"

using namespace offroad;

namespace {
// An upgrade catalogue as a table, published while it exists.
class TableUpgradeCatalogue : public eng::Component, public UpgradeValues::Source {
    ENG_COMPONENT(TableUpgradeCatalogue)
    std::string engineLine;
    std::vector<UpgradeValues::PowerEntry> stages;
    std::vector<UpgradeValues::PowerEntry> cpus;
    std::vector<UpgradeValues::WeightEntry> weights;
    void Awake() override { UpgradeValues::Publish(this, this); }
    void OnDestroy() override { UpgradeValues::Withdraw(this); }
    std::vector<UpgradeValues::PowerEntry> EngineStages(const std::string& line) const override {
        return line == engineLine ? stages : std::vector<UpgradeValues::PowerEntry>{};
    }
    std::vector<UpgradeValues::PowerEntry> Cpus() const override { return cpus; }
    std::vector<UpgradeValues::WeightEntry> Weights() const override { return weights; }
};

class ShownValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = eng::GameObject::Create("Lists");
        go->SetActivation(false);
        auto* list = go->AttachComponent<VehicleList>();
        auto truck = std::make_shared<VehicleItem>();
        truck->name_id = "truck";
        truck->power = 200.0f;
        truck->weight = 3000.0f;
        truck->sell_price = 9000;
        truck->upgrade_engine_id = "v8";
        list->vehicles = {truck};
        go->SetActivation(true);
        data.name_id = "truck";
        data.upgradeData.engine_stage_selected = "stage2";
        data.upgradeData.cpu_selected = "chip";
        data.upgradeData.weight_selected = "custom";
        data.upgradeData.custom_weight = 250.0f;
    }
    eng::HeadlessRuntime runtime;
    VehicleData data;
};
}  // namespace

TEST_F(ShownValuesTest, WithoutTheUpgradeCatalogueUpgradesAddNothing) {
    EXPECT_FLOAT_EQ(GameDataController::GetPowerFromData(data), 200.0f);
    EXPECT_FLOAT_EQ(GameDataController::GetWeightFromData(data), 3000.0f);
    EXPECT_EQ(GameDataController::GetVehiclePriceValue(data), 9000);
}

// A small catalogue: the truck's engine line "v8" has two stages; an id the catalogue lacks takes
// its first entry. Power 200, weight 3000, ballast 250.
TEST_F(ShownValuesTest, PowerAndWeightFollowTheUpgradesWithTheFirstEntryAsFallback) {
    auto* catalogue = eng::GameObject::Create("Upgrades")->AttachComponent<TableUpgradeCatalogue>();
    catalogue->engineLine = "v8";
    catalogue->stages = {{"stage1", 0.1f}, {"stage2", 0.25f}};
    catalogue->cpus = {{"stock", 0.0f}, {"chip", 0.1f}};
    catalogue->weights = {{"custom", -0.02f}, {"standard", 0.0f}, {"light", -0.05f}};
    struct Case {
        const char* engineLine;
        const char* stage;
        const char* cpu;
        float power;
    };
    const Case powers[] = {
        {"v8", "stage2", "chip", 270.0f},   // 200 + 50 + 20
        {"v8", "stage9", "chip", 240.0f},   // unknown stage: stage1
        {"v8", "stage2", "none", 250.0f},   // unknown CPU: stock
        {"v6", "stage2", "chip", 220.0f},   // a line without stages adds nothing
    };
    for (const auto& c : powers) {
        VehicleList::instance->vehicles[0]->upgrade_engine_id = c.engineLine;
        data.upgradeData.engine_stage_selected = c.stage;
        data.upgradeData.cpu_selected = c.cpu;
        EXPECT_FLOAT_EQ(GameDataController::GetPowerFromData(data), c.power) << c.engineLine << " " << c.stage << " " << c.cpu;
    }
    struct WeightCase {
        const char* weight;
        float shown;
    };
    const WeightCase weights[] = {
        {"custom", 3190.0f},    // 250 + 3000 - 60
        {"light", 2850.0f},     // the ballast counts only with "custom"
        {"standard", 3000.0f},
        {"unknown", 3190.0f},   // the first entry is "custom", so its ballast counts
    };
    for (const auto& c : weights) {
        data.upgradeData.weight_selected = c.weight;
        EXPECT_FLOAT_EQ(GameDataController::GetWeightFromData(data), c.shown) << c.weight;
    }
}

TEST_F(ShownValuesTest, UpgradesAddNothingAgainOnceTheCatalogueIsGone) {
    auto* catalogue = eng::GameObject::Create("Upgrades")->AttachComponent<TableUpgradeCatalogue>();
    catalogue->engineLine = "v8";
    catalogue->stages = {{"stage2", 0.25f}};
    catalogue->cpus = {{"chip", 0.1f}};
    EXPECT_FLOAT_EQ(GameDataController::GetPowerFromData(data), 270.0f);
    eng::Destroy(catalogue->gameObject);
    runtime.Step();
    EXPECT_FLOAT_EQ(GameDataController::GetPowerFromData(data), 200.0f);
}

TEST_F(ShownValuesTest, UnknownVehicleGivesZeroWithAnError) {
    data.name_id = "gone";
    eng::LogCapture log;
    EXPECT_EQ(GameDataController::GetPowerFromData(data), 0.0f);
    EXPECT_EQ(GameDataController::GetWeightFromData(data), 0.0f);
    EXPECT_EQ(GameDataController::GetVehiclePriceValue(data), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 3u);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "'gone' is not in the catalogue"));
}

TEST_F(ShownValuesTest, AddVehicleCopiesTheDefaultWithNextIdAndItsName) {
    auto* gm = eng::GameObject::Create("GameManager");
    gm->AttachComponent<GameData>();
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
