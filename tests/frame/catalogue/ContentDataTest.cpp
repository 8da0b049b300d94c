#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/FrameTypes.h"
#include "frame/save/GameDataController.h"
#include "tests/support/GameTestTypes.h"
#include "frame/startup/GameManager.h"
#include "frame/catalogue/MapList.h"
#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/SuspensionList.h"
#include "frame/catalogue/TiresList.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/content/Document.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Log.h"

using namespace offroad;

namespace {
// The lines each catalogue logs when it checks itself on its first update.
const char* const kCheckHeaders[] = {"========= Checking VehicleList =========", "====== Checking RimslList ======",
                                     "====== Checking TireslList ======", "====== Checking SuspensionList ======"};

// The shipped template leaves the checks off; a test of the data turns them on.
void CheckEveryCatalogue(eng::GameObject& root) {
    root.FindComponent<VehicleList>()->checkDataErrors = true;
    root.FindComponent<RimsList>()->checkDataErrors = true;
    root.FindComponent<TiresList>()->checkDataErrors = true;
    root.FindComponent<SuspensionList>()->checkDataErrors = true;
}

template <class Item>
void AddTwin(std::vector<std::shared_ptr<Item>>& items) {
    auto twin = std::make_shared<Item>();
    twin->name_id = items.front()->name_id;
    items.push_back(twin);
}
}  // namespace

// The check above would catch a repeated id in any of the catalogues.
TEST(ContentDataTest, ARepeatedIdInAnyCatalogueIsReported) {
    test::RegisterTypesThroughGarage();
    eng::HeadlessRuntime runtime;
    auto result = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
    ASSERT_TRUE(result) << (result.errors.empty() ? "" : result.errors.front());
    eng::GameObject& root = *result.roots.front();
    CheckEveryCatalogue(root);
    AddTwin(root.FindComponent<VehicleList>()->vehicles);
    AddTwin(root.FindComponent<RimsList>()->rims);
    AddTwin(root.FindComponent<TiresList>()->tires);
    AddTwin(root.FindComponent<SuspensionList>()->suspensions);
    eng::LogCapture log;
    eng::Instantiate(&root);
    runtime.Step();
    const std::string kinds[] = {"VehicleItem name-id:" + root.FindComponent<VehicleList>()->vehicles.front()->name_id,
                                 "RimsItem name-id:" + root.FindComponent<RimsList>()->rims.front()->name_id,
                                 "TiresItem name-id:" + root.FindComponent<TiresList>()->tires.front()->name_id,
                                 "SuspensionItem name-id:" +
                                     root.FindComponent<SuspensionList>()->suspensions.front()->name_id};
    for (const std::string& line : kinds)
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, line + " two or more with same name-id!")) << line;
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 8u) << "both entries of each pair are named";
}

TEST(ContentDataTest, GameManagerTemplateHoldsAConsistentCatalogue) {
    test::RegisterTypesThroughGarage();
    eng::HeadlessRuntime runtime;
    auto result = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
    ASSERT_TRUE(result) << (result.errors.empty() ? "" : result.errors.front());
    CheckEveryCatalogue(*result.roots.front());
    eng::LogCapture log;
    eng::GameObject* gm = eng::Instantiate(result.roots.front().get());
    runtime.Step();
    for (const char* header : kCheckHeaders) EXPECT_TRUE(log.HasContaining(eng::LogLevel::Info, header)) << header;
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

TEST(ContentDataTest, TheLivePlayerStateIsNotTheTemplates) {
    test::RegisterTypesThroughGarage();
    eng::HeadlessRuntime runtime;
    auto result = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
    ASSERT_TRUE(result) << (result.errors.empty() ? "" : result.errors.front());
    const eng::GameObject* templ = result.roots.front().get();
    eng::Instantiate(templ);
    runtime.Step();
    auto* live = GameData::instance.Get();
    const auto* kept = templ->FindComponent<GameData>();
    ASSERT_NE(live, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(live->vehicleDatas.size(), 1u);
    ASSERT_EQ(kept->vehicleDatas.size(), 1u);
    const std::string templatePaint = kept->vehicleDatas[0]->paintData.paint;
    live->vehicleDatas[0]->paintData.paint = templatePaint + "-changed";
    live->vehicleDatas[0]->axleDatas[0]->rimsOwned.push_back("new-rims");
    EXPECT_EQ(kept->vehicleDatas[0]->paintData.paint, templatePaint);
    EXPECT_EQ(std::count(kept->vehicleDatas[0]->axleDatas[0]->rimsOwned.begin(),
                         kept->vehicleDatas[0]->axleDatas[0]->rimsOwned.end(), "new-rims"),
              0);
}
