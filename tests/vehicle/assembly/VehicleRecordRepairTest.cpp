/*
 * Gives vehicle creation incomplete or inconsistent records and checks what it writes back into
 * them, and that the built vehicle follows the result. Empty selections take catalogue entries,
 * duplicate parts merge and default parts join the list, all in the caller's own record. With no
 * record given, the default inside the catalogue item is what gets repaired. The last test checks
 * two engine speed limits that are derived from the item.
 */
#include <algorithm>

#include "frame/catalogue/PaintsList.h"
#include "platform/audio/EngineSound.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/parts/UpgradesList.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/driving/EngineSoundController.h"

namespace offroad {
namespace {

using test::VehicleWorld;

// A state of 1 means installed and 0 means merely owned.
std::shared_ptr<PartData> Part(const char* cat, const char* id, int state) {
    return std::make_shared<PartData>(cat, id, state, PaintData("normal", 0.5f, 0.5f, 0.5f, 1.0f));
}

int CountOf(const VehicleData& d, const std::string& cat, const std::string& id) {
    return static_cast<int>(std::count_if(d.partDatas.begin(), d.partDatas.end(),
                                          [&](const auto& p) { return p->category_id == cat && p->part_id == id; }));
}

// Returns the record's own entry, not a copy, or null when there is none. The first match wins, so
// duplicates have to be checked with CountOf.
std::shared_ptr<PartData> Find(const VehicleData& d, const std::string& cat, const std::string& id) {
    for (const auto& p : d.partDatas)
        if (p->category_id == cat && p->part_id == id) return p;
    return nullptr;
}

TEST(VehicleRecordRepair, FillsEverySelectionAndPartAndASecondRepairChangesNothing) {
    VehicleWorld world;
    auto item = world.Item("scout_4x4");
    auto record = VehicleWorld::CopyOfDefault(*item);
    record->partDatas = {
        Part("front_bumper", "bumper_front_steel", 1),  // the default stock bumper joins as owned
        Part("snorkel", "snorkel_stock", 1), Part("snorkel", "snorkel_stock", 0), Part("snorkel", "snorkel_stock", 1),
        Part("roof_rack", "roof_rack_basket", 0),  // only owned: it becomes the installed one
    };
    record->paintData.color.a = 0.4f;
    record->axleDatas.front()->tiresInstalled.clear();
    record->axleDatas.front()->rimsPaint.clear();
    record->upgradeData.gearbox_selected = "gearbox_manual6";
    record->upgradeData.gearboxDatas = {std::make_shared<UpgradeData::GearboxData>("gearbox_manual6", std::vector<float>{4, 3, 2, 1.5f, 1}, 0.0f)};
    VehicleMain* v = world.Create(item, record);
    ASSERT_NE(v, nullptr);
    // Creation repaired the record in place, so these references show the values after the repair.
    const VehicleData& d = *record;
    const UpgradeData& up = d.upgradeData;

    EXPECT_EQ(up.engine_stage_selected, "stock");
    EXPECT_EQ(up.engine_stages_owned, std::vector<std::string>{"stock"});
    EXPECT_EQ(up.cpu_selected, "cpu_stock");
    EXPECT_EQ(up.weight_selected, "weight_stock");
    EXPECT_EQ(up.traction_selected, "awd");
    EXPECT_EQ(up.differential_selected, "open");
    EXPECT_EQ(up.traction_control_selected, "no_tcs");
    EXPECT_EQ(up.transfercase_selected, "transfer_stock");
    ASSERT_EQ(up.transfercaseDatas.size(), 1u);
    EXPECT_EQ(up.transfercaseDatas[0]->ratios, std::vector<float>{2.6f});
    EXPECT_EQ(d.paintData.color.a, 1.0f);
    EXPECT_EQ(d.axleDatas.front()->tiresInstalled, "tires_allterrain");
    EXPECT_EQ(d.axleDatas.front()->rimsPaint, "normal");

    // A saved tune of 5 ratios for a 6-speed box drives with the catalogue's 6; the record keeps 5
    // and its multiplier of 0 is stored back as 1.
    ASSERT_EQ(up.gearboxDatas.size(), 1u);
    EXPECT_EQ(up.gearboxDatas[0]->ratios.size(), 5u);
    EXPECT_EQ(up.gearboxDatas[0]->final_mlp, 1.0f);
    ASSERT_TRUE(v->gearbox.data);
    EXPECT_EQ(v->gearbox.data->ratios.size(), 6u);
    EXPECT_EQ(v->vehicleController->transmission.settings.gearing.forwardRatios.size(), 6u);
    // The sign carries the direction: the reverse ratio has to reach the transmission as a
    // negative number.
    EXPECT_LT(v->vehicleController->transmission.settings.gearing.reverseRatios.at(0), 0.0f);

    // Three entries went in for this snorkel, with states 1, 0 and 1; one is left, and it is
    // installed.
    EXPECT_EQ(CountOf(d, "snorkel", "snorkel_stock"), 1);
    EXPECT_EQ(Find(d, "snorkel", "snorkel_stock")->state, 1);
    EXPECT_EQ(Find(d, "front_bumper", "bumper_front_steel")->state, 1);
    ASSERT_NE(Find(d, "front_bumper", "bumper_front_stock"), nullptr);
    // The steel bumper is already installed in this category, so the stock one that joins must not
    // be marked 1 as well; with two installed, the order of the list would decide which is worn.
    EXPECT_EQ(Find(d, "front_bumper", "bumper_front_stock")->state, 0);
    // No rear bumper at all: the default one, installed as the catalogue says.
    ASSERT_NE(Find(d, "rear_bumper", "bumper_rear_stock"), nullptr);
    EXPECT_EQ(Find(d, "rear_bumper", "bumper_rear_stock")->state, 1);
    EXPECT_EQ(Find(d, "roof_rack", "roof_rack_basket")->state, 1);
    // The free parts are owned.
    EXPECT_NE(Find(d, "front_bumper", "bumper_front_stock"), nullptr);

    // What the vehicle wears follows the repaired record.
    std::vector<std::string> installed;
    for (const auto& p : v->parts) installed.push_back(p->partData->category_id + "/" + p->partData->part_id);
    // Sorted because the order of mounting is not part of the check. The roof rack is listed
    // because its sole entry was raised from owned to installed.
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{"front_bumper/bumper_front_steel", "rear_bumper/bumper_rear_stock",
                                                    "roof_rack/roof_rack_basket", "snorkel/snorkel_stock"}));

    // Taken after the first repair. Initializing again with the same record must find nothing left
    // to fill, so the two texts match down to the order of the parts. A repair that added a
    // default again at each load would make a saved record grow.
    const std::string once = eng::Json::Write(d);
    v->InitializeVehicle(v->vehicleItem, record);
    EXPECT_EQ(eng::Json::Write(d), once);
}

TEST(VehicleRecordRepair, NoRecordMeansTheCatalogueDefaultItselfIsRepaired) {
    VehicleWorld world;
    // The item is copied because, with no record passed, creation writes into default_vehicle_data
    // itself, and that would otherwise alter the shared item that world.Item returned.
    auto item = std::make_shared<VehicleItem>(*world.Item("buggy_rwd"));
    item->default_vehicle_data.upgradeData.cpu_selected.clear();
    VehicleMain* v = world.Create(item, nullptr);
    ASSERT_NE(v, nullptr);
    // The vehicle's record is the very object inside the item, so a later change made through one
    // shows in the other.
    EXPECT_EQ(v->vehicleData.get(), &item->default_vehicle_data);
    EXPECT_EQ(item->default_vehicle_data.upgradeData.cpu_selected, "cpu_stock");
    EXPECT_EQ(item->default_vehicle_data.upgradeData.traction_selected, "awd");  // M5: the first entry, mounted or not
}


// An empty body finish takes the catalogue's first one, whatever it is called; a named one stays,
// also when the catalogue does not list it (the paint look-up falls back when it is shown).
TEST(VehicleRecordRepair, AnEmptyBodyFinishTakesTheFirstBodyPaint) {
    VehicleWorld world;
    ASSERT_TRUE(PaintsList::instance);
    auto first = std::make_shared<BodyPaint>();
    first->id = "satin_first";
    // The new paint goes in front so that the expected fallback is an id this test made up: the
    // repair has to use the first position and not a fixed name. It stays there for all three
    // cases, so the two named finishes are kept although another paint comes first.
    PaintsList::instance->bodyPaints.insert(PaintsList::instance->bodyPaints.begin(), first);
    struct Case {
        std::string saved, repaired;
    };
    for (const Case& c : {Case{"", "satin_first"}, Case{"matte", "matte"}, Case{"unlisted", "unlisted"}}) {
        auto item = world.Item("scout_4x4");
        auto record = VehicleWorld::CopyOfDefault(*item);
        record->paintData.paint = c.saved;
        ASSERT_NE(world.Create(item, record), nullptr);
        EXPECT_EQ(record->paintData.paint, c.repaired) << "saved as '" << c.saved << "'";
    }
}

// The engine sound may rise 600 rpm past the engine's top, where the rev limiter sits 600 below it.
TEST(VehicleRecordRepair, TheEngineSoundLimitIsSixHundredAboveTheTopRpm) {
    VehicleWorld world;
    for (const char* id : {"scout_4x4", "buggy_rwd", "hauler_6x6"}) {
        auto item = world.Item(id);
        ASSERT_TRUE(item) << id;
        VehicleMain* v = world.Create(item, VehicleWorld::CopyOfDefault(*item));
        ASSERT_NE(v, nullptr) << id;
        auto* sounds = v->gameObject->FindComponentBelow<EngineSoundController>(true);
        ASSERT_TRUE(sounds && sounds->res) << id << " has an engine sound";
        // Both limits derive from the item's max_rpm. With a top of 6000, for instance, the sound
        // may rise to 6600 while the rev limiter sits at 5400, which leaves 1200 rpm between them.
        EXPECT_FLOAT_EQ(sounds->res->maxRpmLimit, item->max_rpm + 600.0f) << id;
        EXPECT_FLOAT_EQ(v->vehicleController->engine.settings.revLimiterRpm, item->max_rpm - 600.0f) << id;
    }
}

}  // namespace
}  // namespace offroad
