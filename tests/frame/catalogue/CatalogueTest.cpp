#include <gtest/gtest.h>

#include "frame/catalogue/MapList.h"
#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/SuspensionList.h"
#include "frame/catalogue/TiresList.h"
#include "frame/catalogue/VehicleList.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

using namespace offroad;

namespace {
template <class T>
std::shared_ptr<T> Entry(const std::string& id) {
    auto e = std::make_shared<T>();
    e->name_id = id;
    return e;
}

std::shared_ptr<VehicleItem> Vehicle(const std::string& id, VehicleItem::ListID list, bool rescue, int blueprints = 0) {
    auto v = Entry<VehicleItem>(id);
    v->list_id = list;
    v->allowTaskRescue = rescue;
    v->blueprints = blueprints;
    return v;
}

class CatalogueTest : public ::testing::Test {
protected:
    eng::HeadlessRuntime runtime;
};
}  // namespace

TEST_F(CatalogueTest, DuplicateRimsReportedPerCopyAndFirstWins) {
    auto* go = eng::GameObject::Create("Lists");
    go->SetActivation(false);
    auto* rims = go->AttachComponent<RimsList>();
    auto first = Entry<RimsItem>("r1");
    first->display_name = "first";
    rims->rims = {first, Entry<RimsItem>("r2"), Entry<RimsItem>("r1")};
    rims->checkDataErrors = true;
    go->SetActivation(true);
    eng::LogCapture log;
    runtime.Step();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "RimsItem name-id:r1 two or more with same name-id!"));
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "====== Checking RimslList ======"));
    EXPECT_TRUE(log.Has(eng::LogLevel::Info, "====== --------------------- ======"));
    EXPECT_EQ(rims->GetRimsItem("r1"), first);
    EXPECT_EQ(rims->GetRimsItem("R1"), nullptr);  // exact, case-sensitive
    runtime.Step();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);  // the check runs once
}

TEST_F(CatalogueTest, VehicleListPublishesBlueprintsAndNamesDefaults) {
    auto* go = eng::GameObject::Create("Lists");
    go->SetActivation(false);
    auto* list = go->AttachComponent<VehicleList>();
    auto a = Vehicle("a", VehicleItem::ListID::stock, true);
    a->default_vehicle_data.name_id = "something-else";
    auto b = Vehicle("b", VehicleItem::ListID::prototypes, true, 3);
    auto c = Vehicle("c", VehicleItem::ListID::stock, false, 5);
    list->vehicles = {a, b, c};
    go->SetActivation(true);
    EXPECT_EQ(VehicleList::instance, list);
    EXPECT_EQ(a->default_vehicle_data.name_id, "a");
    ASSERT_EQ(list->GetBlueprintVehicles().size(), 2u);
    EXPECT_EQ(list->GetBlueprintVehicles()[0], b);
    EXPECT_EQ(VehicleList::GetVehicleCustomBuildByNameID(nullptr, "x"), nullptr);
    eng::Random::Seed(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(list->GetRandomRescueVehicle(VehicleItem::ListID::stock), a);
        auto bp = list->GetRandomBlueprintVehicle();
        EXPECT_TRUE(bp == b || bp == c);
    }
    a->allowTaskRescue = false;
    EXPECT_EQ(list->GetRandomRescueVehicle(VehicleItem::ListID::stock), nullptr);
}

TEST_F(CatalogueTest, MapsAndSuspensionsLookUps) {
    auto* go = eng::GameObject::Create("Lists");
    auto* maps = go->AttachComponent<MapList>();
    auto m = std::make_shared<GameMap>();
    m->scene_name = "Valley";
    maps->gameMaps = {m};
    EXPECT_EQ(maps->GetRandomMap(false), nullptr);  // no free-roam map
    EXPECT_EQ(maps->GetRandomMap(true), nullptr);
    m->free_roam = true;
    EXPECT_EQ(maps->GetRandomMap(false), m);
    EXPECT_EQ(maps->GetMapBySceneName("Valley"), m);

    auto* susp = go->AttachComponent<SuspensionList>();
    auto s = Entry<SuspensionItem>("lift");
    s->suspensions_mount_params.push_back({"truck"});
    susp->suspensions = {s};
    EXPECT_EQ(susp->GetSuspensionsItems("truck").size(), 1u);
    EXPECT_TRUE(susp->GetSuspensionsItems("bike").empty());
}

TEST_F(CatalogueTest, VehicleItemReadsBaseFieldsFirstFromData) {
    VehicleItem v;
    auto r = eng::Json::Populate(v, R"({"name_id":"t1","price_cash":15000,"list_id":1,"power":250.5,
        "custom_builds":[{"name_id":"t1-sport","isLimited":true,"vehicle_data":{"cb_name_id":"t1-sport"}}]})");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(v.price_cash, 15000);
    EXPECT_EQ(v.list_id, VehicleItem::ListID::prototypes);
    ASSERT_EQ(v.custom_builds.size(), 1u);
    EXPECT_TRUE(v.custom_builds[0]->isLimited);
    const std::string text = eng::Json::Write(v);
    EXPECT_EQ(text.rfind("{\"name_id\":\"t1\",\"display_name\":\"Item Name\",\"price_cash\":15000", 0), 0u);
}
