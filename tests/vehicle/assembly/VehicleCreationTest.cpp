/*
 * Runs vehicle creation through its whole asynchronous path and checks both outcomes: a built
 * vehicle that settles on the ground, or an end with nothing left behind. Start hands back a
 * creation whose task, result and callback count are read after pumping the runtime, while Create
 * and CreateDefault give the finished vehicle directly. A failed or interrupted creation must
 * still complete its task, with a null result and no callback. A record that can be mended is
 * changed in place, and one that is refused stays as it was.
 */
#include <cmath>

#include <set>

#include "platform/core/Log.h"
#include "platform/render/ModelLoader.h"
#include "platform/core/SceneManager.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {
namespace {

using test::VehicleWorld;

bool Finite(const eng::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class EveryCatalogueVehicle : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryCatalogueVehicle, IsCreatedFromItsDefaultRecordAndSettlesOnFlatGround) {
    VehicleWorld world;
    VehicleMain* v = world.CreateDefault(GetParam());
    ASSERT_NE(v, nullptr);
    // world.last is the creation that CreateDefault just ran; its callback must have fired exactly
    // once, with the very vehicle that was returned.
    EXPECT_EQ(world.last->callbacks, 1);
    EXPECT_EQ(world.last->called, v);
    EXPECT_FALSE(v->rb->kinematicBody);
    // The default bumpers are on.
    EXPECT_GE(v->parts.size(), 2u);
    world.rt.RunFor(4.0);
    ASSERT_TRUE(v->vehicleController);
    const eng::Vector3 p = v->transform()->position();
    EXPECT_TRUE(Finite(p));
    EXPECT_TRUE(Finite(v->rb->velocity()));
    // After 4 s the vehicle has to be at rest and nearly level. up().y is the cosine of the tilt,
    // so 0.98 allows about 11 degrees. A NaN fails these comparisons as well.
    EXPECT_LT(glm::length(v->rb->velocity()), 0.2f);
    EXPECT_GT(v->transform()->up().y, 0.98f);
    EXPECT_GT(p.y, -0.3f);
    EXPECT_LT(p.y, 0.6f);
    for (auto* w : v->vehicleController->Wheels()) EXPECT_TRUE(w->isGrounded) << w->gameObject->name;
    // The stands read a finite width.
    EXPECT_TRUE(std::isfinite(v->vehicleController->Dimensions().x));
    EXPECT_GT(v->vehicleController->Dimensions().x, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryCatalogueVehicle,
                         ::testing::Values("scout_4x4", "buggy_rwd", "crawler_proto", "hauler_6x6", "pickup_classic",
                                           "dozer_tracks"));

TEST(VehicleCreation, EveryCatalogueVehicleIsInTheTableAbove) {
    VehicleWorld world;
    const std::set<std::string> tested = {"scout_4x4", "buggy_rwd", "crawler_proto", "hauler_6x6", "pickup_classic", "dozer_tracks"};
    // The set is a hand-written copy of the ids in the suite above, so a new catalogue vehicle
    // fails here until it is added, and it belongs in both places. The check runs one way: an id
    // dropped from the catalogue does not fail this loop.
    for (const auto& v : VehicleList::instance->vehicles) EXPECT_TRUE(tested.count(v->name_id)) << v->name_id;
}

TEST(VehicleCreation, AKeyInNoPackGivesNoVehicleAndNoCallback) {
    VehicleWorld world;
    // The item is copied before its key is changed, because the change would otherwise land in the
    // shared item that world.Item returned.
    auto item = std::make_shared<VehicleItem>(*world.Item("scout_4x4"));
    item->loadablePrefabKey = "no_such_vehicle";
    eng::LogCapture log;
    auto c = world.Start(item, VehicleWorld::CopyOfDefault(*item));
    ASSERT_TRUE(world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 5.0));
    EXPECT_EQ(c->task.Result(), nullptr);
    EXPECT_EQ(c->callbacks, 0);
    EXPECT_GE(log.Count(eng::LogLevel::Error), 1u);
}

TEST(VehicleCreation, ASceneChangeDuringCreationLeavesNoVehicleAndRunsNoCallback) {
    VehicleWorld world;
    eng::SceneManager::RegisterScene("Empty", [](eng::Scene&) { return true; });
    auto item = world.Item("scout_4x4");
    // The scene changes after 1, 3, 8 or 20 frames, to interrupt creation at different depths. The
    // assertion below requires creation to be still running by then, so if it ever finishes within
    // 20 frames the last entry has to be lowered.
    for (int framesBefore : {1, 3, 8, 20}) {
        auto c = world.Start(item, VehicleWorld::CopyOfDefault(*item));
        world.rt.Frames(framesBefore);
        ASSERT_FALSE(c->task.IsCompleted()) << framesBefore;
        eng::SceneManager::LoadScene("Empty");
        ASSERT_TRUE(world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 5.0)) << framesBefore;
        EXPECT_FALSE(c->task.IsFaulted());
        EXPECT_EQ(c->task.Result(), nullptr) << framesBefore;
        EXPECT_EQ(c->callbacks, 0) << framesBefore;
        world.rt.Frames(3);
        EXPECT_EQ(eng::FindFirstOfType<VehicleMain>(true), nullptr) << framesBefore;
        EXPECT_EQ(eng::FindFirstOfType<VehiclePart>(true), nullptr) << framesBefore;
        // The next round needs a manager in the new scene.
        world.manager = eng::GameObject::Create("Vehicles")->AttachComponent<VehiclesManager>();
        test::MakeGround();
    }
}

TEST(VehicleCreation, AVehicleDestroyedMidAssemblyEndsTheCreationWithNothing) {
    VehicleWorld world;
    auto item = world.Item("scout_4x4");
    auto c = world.Start(item, VehicleWorld::CopyOfDefault(*item));
    // VehicleMain exists before its creation is finished, and the test depends on that gap: were
    // the vehicle already complete when first found, the callback would have run and the count
    // below would not be 0.
    ASSERT_TRUE(world.rt.RunUntil([] { return eng::FindFirstOfType<VehicleMain>(true) != nullptr; }, 5.0));
    eng::Destroy(eng::FindFirstOfType<VehicleMain>(true)->gameObject);
    ASSERT_TRUE(world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 5.0));
    EXPECT_EQ(c->task.Result(), nullptr);
    EXPECT_EQ(c->callbacks, 0);
    world.rt.Frames(2);
    EXPECT_EQ(eng::FindFirstOfType<VehiclePart>(true), nullptr);
}

// One way to damage a good record, with a text that the resulting error must contain. The name
// becomes part of the test's name, where GoogleTest accepts letters, digits and underscores.
struct BadRecord {
    const char* name;
    std::function<void(VehicleData&)> spoil;
    const char* mentions;
};

class RefusedRecords : public ::testing::TestWithParam<BadRecord> {};

TEST_P(RefusedRecords, AreRefusedWithAClearErrorNoVehicleAndTheRecordUntouched) {
    VehicleWorld world;
    auto item = world.Item("scout_4x4");
    auto record = VehicleWorld::CopyOfDefault(*item);
    GetParam().spoil(*record);
    // Taken after spoiling, so the comparison at the end shows that a refused record has not even
    // been partly repaired. Comparing text also avoids comparing float fields directly, where a
    // NaN would not equal itself.
    const std::string before = eng::Json::Write(*record);
    eng::LogCapture log;
    auto c = world.Start(item, record);
    ASSERT_TRUE(world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 5.0));
    EXPECT_EQ(c->task.Result(), nullptr);
    EXPECT_EQ(c->callbacks, 0);
    EXPECT_EQ(eng::FindFirstOfType<VehicleMain>(true), nullptr);
    EXPECT_EQ(eng::Json::Write(*record), before);
    EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, GetParam().mentions)) << "no error naming " << GetParam().mentions;
}

// Values that creation refuses instead of mending. 1e30 is a finite float, so a check for NaN and
// infinity alone would let it through. A NaN multiplier is refused here, whereas the record repair
// tests show a multiplier of 0 being stored back as 1.
INSTANTIATE_TEST_SUITE_P(
    Records, RefusedRecords,
    ::testing::Values(
        BadRecord{"ZeroMass", [](VehicleData& d) { d.upgradeData.weight_selected = "custom", d.upgradeData.custom_weight = -1650.0f; },
                  "custom_weight"},
        BadRecord{"HugeRatio",
                  [](VehicleData& d) {
                      d.upgradeData.gearboxDatas.push_back(std::make_shared<UpgradeData::GearboxData>("gearbox_auto5", std::vector<float>{3.8f, 1e30f}, 1.0f));
                  },
                  "ratio"},
        BadRecord{"NanFinal",
                  [](VehicleData& d) {
                      d.upgradeData.gearboxDatas.push_back(std::make_shared<UpgradeData::GearboxData>("g", std::vector<float>{3.0f}, NAN));
                  },
                  "final_mlp"},
        BadRecord{"TooManyParts",
                  [](VehicleData& d) {
                      for (int i = 0; i < 300; ++i) d.partDatas.push_back(std::make_shared<PartData>("roof_rack", "x", 0, PaintData()));
                  },
                  "partDatas"},
        BadRecord{"OtherVehicle", [](VehicleData& d) { d.name_id = "hauler_6x6"; }, "name_id"}),
    [](const ::testing::TestParamInfo<BadRecord>& info) { return std::string(info.param.name); });

// Sizes the running gear's size rule mends are mended, not refused: one that is not a positive
// number takes the axle's default, one past its range the nearest end of it.
TEST(VehicleCreation, WheelSizesOutsideTheirRangeAreRepairedAndTheVehicleIsBuilt) {
    struct Case {
        const char* name;
        float saved;
        // A plain function pointer, to which lambdas without captures convert. The expected size
        // is read from the built drivetrain, so the table follows its default and limits. 0, -0.4
        // and NaN take the default; 0.01 is positive, so it is raised to the minimum instead, and
        // 1e9 is cut to the maximum.
        float (*expected)(const DrivetrainVehicle&);
    };
    const Case cases[] = {
        {"zero", 0.0f, [](const DrivetrainVehicle& d) { return d.default_wheelRadius; }},
        {"negative", -0.4f, [](const DrivetrainVehicle& d) { return d.default_wheelRadius; }},
        {"not a number", NAN, [](const DrivetrainVehicle& d) { return d.default_wheelRadius; }},
        {"huge", 1e9f, [](const DrivetrainVehicle& d) { return d.max_wheelRadius; }},
        {"tiny", 0.01f, [](const DrivetrainVehicle& d) { return d.min_wheelRadius; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleWorld world;
        auto item = world.Item("scout_4x4");
        auto record = VehicleWorld::CopyOfDefault(*item);
        AxleData& axle = *record->axleDatas.front();
        axle.wheel_radius = c.saved;
        axle.rims_radius = c.saved;
        eng::LogCapture log;
        VehicleMain* v = world.Create(item, record);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(log.HasContaining(eng::LogLevel::Error, "cannot be built"));
        const DrivetrainVehicle& drivetrain = *v->drivetrainVehicle.Get();
        EXPECT_FLOAT_EQ(axle.wheel_radius, c.expected(drivetrain));
        EXPECT_TRUE(std::isfinite(axle.rims_radius) && axle.rims_radius > 0.0f);
        for (auto* wheel : v->vehicleController->Wheels()) EXPECT_GT(wheel->settings.radius, 0.0f);
        world.rt.RunFor(1.0);
        EXPECT_TRUE(Finite(v->transform()->position()));
    }
}

TEST(VehicleCreation, ModelsAreReadOnceForTwoVehiclesOfAKind) {
    VehicleWorld world;
    auto item = world.Item("scout_4x4");
    ASSERT_NE(world.Create(item, VehicleWorld::CopyOfDefault(*item)), nullptr);
    // Counted after the first vehicle, which may read models from disk. The second must add
    // nothing to the count, and its body renderer is checked so that a model that was never shown
    // cannot pass for a reused one.
    const int before = eng::ModelLoader::FilesRead();
    VehicleMain* second = world.Create(item, VehicleWorld::CopyOfDefault(*item));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(eng::ModelLoader::FilesRead(), before);
    EXPECT_NE(second->bodyRenderer.Get(), nullptr);
}

}  // namespace
}  // namespace offroad
