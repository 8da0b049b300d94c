/*
 * Exercises the upgrade catalogue twice: once built by hand in a bare runtime, where each expected
 * pointer can be named, and once through the shared instance, read after a vehicle world is
 * constructed. The first test pins which look-ups fall back to the first entry and which give
 * null, then empties one category to see the invariant report it. The second holds the catalogue
 * against the vehicle list, so a vehicle with an unknown engine id, or with no part in a category
 * it needs, fails by name.
 */
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/parts/UpgradesList.h"

namespace offroad {
namespace {

// The requires check lets one helper build engine stages and mountable parts alike: for a type
// without vehicles_mount the assignment is not compiled and the mounts argument is simply dropped.
template <class T>
std::shared_ptr<T> Entry(const char* id, std::vector<std::string> mounts = {}) {
    auto e = std::make_shared<T>();
    e->name_id = id;
    if constexpr (requires { e->vehicles_mount; }) e->vehicles_mount = std::move(mounts);
    return e;
}

TEST(UpgradesList, LookUpsFallBackOnlyWhereTheCatalogueSaysSo) {
    eng::HeadlessRuntime rt;
    auto* list = eng::GameObject::Create("Upgrades")->AttachComponent<UpgradesList>();
    auto line = std::make_shared<VehicleUpgrades::Engine>();
    line->id = "v8";
    line->stages = {Entry<VehicleUpgrades::Engine::Stage>("stock"), Entry<VehicleUpgrades::Engine::Stage>("s1")};
    list->engine = {line};
    list->cpu = {Entry<VehicleUpgrades::CPU>("c0", {"a"}), Entry<VehicleUpgrades::CPU>("c1", {"a", "b"}),
                 Entry<VehicleUpgrades::CPU>("c1", {"b"})};
    list->gearbox = {Entry<VehicleUpgrades::Gearbox>("g0", {"a", "b"}), Entry<VehicleUpgrades::Gearbox>("g1", {})};
    list->weight = {Entry<VehicleUpgrades::Weight>("w0")};
    list->traction = {Entry<VehicleUpgrades::Traction>("t0")};

    EXPECT_EQ(list->GetCPU(""), list->cpu[0]);
    EXPECT_EQ(list->GetCPU("c1"), list->cpu[1]);  // the earlier of two with one id
    EXPECT_EQ(list->GetEngine("none"), line);
    EXPECT_EQ(line->GetStage("none"), line->stages[0]);
    EXPECT_EQ(line->GetStage("s1"), line->stages[1]);
    EXPECT_EQ(list->GetGearbox(""), nullptr);
    EXPECT_EQ(list->GetGearbox("g1"), list->gearbox[1]);  // in no mount list, still found by id
    EXPECT_EQ(list->GetDifferential("x"), nullptr);
    EXPECT_EQ(list->GetTransfercase("x"), nullptr);
    EXPECT_EQ(list->GetTractionControl("x"), nullptr);
    EXPECT_EQ(list->GetGearboxList("a").size(), 1u);
    EXPECT_EQ(list->GetGearboxList("b").size(), 1u);
    const auto forB = list->GetCPUList("b");
    ASSERT_EQ(forB.size(), 2u);  // both entries of one id
    EXPECT_EQ(forB[0], list->cpu[1]);
    EXPECT_TRUE(list->GetTractionList("zzz").empty());
    VehicleUpgrades::Gearbox g;
    g.ratios = {{3.5f, 3, 4}, {2.0f, 1, 3}};
    EXPECT_EQ(UpgradesList::GetGearboxRatios(g), (std::vector<float>{3.5f, 2.0f}));
    // Differentials, transfer cases and traction controls are empty here and the invariant still
    // holds, so a look-up in those must cope with an empty list.
    EXPECT_TRUE(list->CheckInvariant().empty());
    list->traction.clear();
    EXPECT_EQ(list->CheckInvariant(), std::vector<std::string>{"traction"});
    EXPECT_EQ(list->GetTraction("t0"), nullptr);
}

TEST(UpgradesList, TheGamesCatalogueKeepsItsInvariantAndFitsEveryVehicle) {
    test::VehicleWorld world;
    const UpgradesList* list = UpgradesList::instance.Get();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->CheckInvariant().empty());
    EXPECT_FALSE(list->nitro.empty());
    for (const auto& v : VehicleList::instance->vehicles) {
        EXPECT_NE(list->GetEngine(v->upgrade_engine_id)->id, "") << v->name_id;
        // GetEngine answers an unknown id with the first line, so a non-null result proves
        // nothing; comparing the ids is what exposes a vehicle naming an engine the catalogue
        // lacks.
        EXPECT_EQ(list->GetEngine(v->upgrade_engine_id)->id, v->upgrade_engine_id) << v->name_id;
        EXPECT_FALSE(list->GetGearboxList(v->name_id).empty()) << v->name_id;
        EXPECT_FALSE(list->GetCPUList(v->name_id).empty()) << v->name_id;
        EXPECT_FALSE(list->GetWeightList(v->name_id).empty()) << v->name_id;
        EXPECT_FALSE(list->GetDifferentialList(v->name_id).empty()) << v->name_id;
        for (const auto& g : list->GetGearboxList(v->name_id))
            for (const auto& r : g->ratios) EXPECT_TRUE(r.min <= r.ratio && r.ratio <= r.max) << g->name_id;
    }
    EXPECT_NE(list->GetWeight("custom"), nullptr);
}

}  // namespace
}  // namespace offroad
