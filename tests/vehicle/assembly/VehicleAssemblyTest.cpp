/*
 * Checks how a vehicle is put together: its stance, axles, mounted parts and drive shafts. The
 * stance cases use a hand-built rig. Several other tests spoil a copy of the scout's default
 * record, create a vehicle from it and then read both the vehicle and the record, since creation
 * writes its repairs back into the record it was given. Part installs after creation return tasks
 * that finish as the world runs, so the tests pump the runtime before they look at the result.
 */
#include <cmath>

#include "frame/catalogue/SuspensionList.h"
#include "frame/catalogue/TiresList.h"
#include "platform/core/Log.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/parts/VehiclePartsCategory.h"

namespace offroad {
namespace {

using test::VehicleWorld;

// A kinematic body with wheels mounted at the given (x, y) on alternate sides, under a VehicleMain.
struct StanceRig {
    eng::HeadlessRuntime rt;
    VehicleMain* v = nullptr;
    std::vector<eng::GameObject*> wheels;
    explicit StanceRig(int n) {
        test::RegisterAllTypes();
        eng::GameObject* root = eng::GameObject::Create("Rig");
        auto* rb = root->AttachComponent<eng::Rigidbody>();
        // A kinematic body is not moved by gravity, so the rig stays put during the 0.1 s run
        // below although no ground is made for it.
        rb->kinematicBody = true;
        rb->mass = 1000.0f;
        rb->SetMassCentre(eng::Vector3(0, 0.5f, 0));
        eng::GameObject::Create("Body", root->transform())->AttachComponent<eng::BoxCollider>()->size = eng::Vector3(1, 0.5f, 2);
        auto* vc = root->AttachComponent<eng::VehicleController>();
        for (int i = 0; i < n; ++i) {
            eng::GameObject* w = eng::GameObject::Create("W" + std::to_string(i), root->transform());
            auto* wc = w->AttachComponent<eng::WheelController>();
            // Even indices are left wheels and odd ones right; Place relies on the same rule when
            // it picks the sign of x.
            wc->settings.side = i % 2 ? eng::WheelSide::Right : eng::WheelSide::Left;
            wc->settings.springMaxLength = 0.3f;
            wc->visual = eng::GameObject::Create("Visual", w->transform())->transform();
            wheels.push_back(w);
        }
        (void)vc;
        v = root->AttachComponent<VehicleMain>();
        rt.RunFor(0.1);  // the controller's simulation exists from the first physics step
    }
    // Puts every wheel's visual at height y, the right ones at x and the left ones at -x.
    void Place(float x, float y) {
        // The wheel object goes 0.3 above the requested height, the same 0.3 given to
        // springMaxLength, so a change to one calls for a look at the other. Each wheel also gets
        // its own z, which puts a left and right neighbour 1 apart lengthwise; the expected widths
        // count the sideways distance alone.
        for (size_t i = 0; i < wheels.size(); ++i)
            wheels[i]->transform()->SetLocalPosition(eng::Vector3(i % 2 ? x : -x, y + 0.3f, static_cast<float>(i)));
    }
};

// One row of the table. With four wheels, init 0.2 and wheelY -0.1 the height average is (0.2 - 4
// * 0.1) / 4 = -0.05, which is 0.25 below init; 0.8 of that drop comes off the starting 0.5,
// giving 0.3. With wheelY 0.2 the average is 0.25, above init, and the centre stays. Wheels at x =
// -0.8 and 0.8 are 1.6 apart, and 0.9 of that is the expected 1.44.
struct StanceCase {
    int wheels;
    float init;
    float wheelY;
    float expectComY;  // NAN: the centre of mass stays where it was
    float expectWidth;  // NAN: the width stays where it was
};

class StanceFixUp : public ::testing::TestWithParam<StanceCase> {};

TEST_P(StanceFixUp, LowersTheCentreOfMassWithTheWheelsAndMeasuresTheWidth) {
    const StanceCase c = GetParam();
    StanceRig rig(c.wheels);
    auto* vc = rig.v->vehicleController.Get();
    ASSERT_NE(vc, nullptr);
    // Confirms that the controller picked up the rig's wheels; without this, a row whose wheels
    // went undetected would behave like the row that has none.
    ASSERT_EQ(static_cast<int>(vc->Wheels().size()), c.wheels);
    rig.v->initDistWheelsToBaseY = c.init;
    rig.v->initMassCentre = eng::Vector3(0, 0.5f, 0);
    // A width of 7 matches no measured result in the table, so reading 7 afterwards shows that
    // FixStance left the width alone.
    vc->SetDimensions(eng::Vector3(7, 1, 3));
    const eng::Vector3 comBefore = vc->MassCentre();
    rig.Place(0.8f, c.wheelY);
    VehicleAssemblyManager::FixStance(*rig.v);
    const eng::Vector3 com = vc->MassCentre();
    // With no wheels a plain average would divide by zero, and a NaN centre would then reach the
    // physics body; the row with 0 wheels covers this.
    EXPECT_TRUE(std::isfinite(com.y));
    if (std::isnan(c.expectComY)) EXPECT_NEAR(com.y, comBefore.y, 1e-5f);
    else EXPECT_NEAR(com.y, c.expectComY, 1e-4f);
    EXPECT_NEAR(rig.v->rb->massCentre().y, com.y, 1e-4f);
    const float width = vc->Dimensions().x;
    EXPECT_TRUE(std::isfinite(width));
    EXPECT_NEAR(width, std::isnan(c.expectWidth) ? 7.0f : c.expectWidth, 1e-4f);
}

// M1 as written: the height sum starts at initDistWheelsToBaseY, so a vehicle whose wheels hang
// below its root (init < 0) has its centre of mass lowered even when nothing moved.
INSTANTIATE_TEST_SUITE_P(
    Table, StanceFixUp,
    ::testing::Values(StanceCase{4, -0.3f, -0.3f, (-0.375f + 0.3f) * 0.8f + 0.5f, 1.44f},  // unchanged, lowered anyway
                      StanceCase{4, 0.2f, 0.2f, NAN, 1.44f},                             // at or above: kept
                      StanceCase{4, 0.2f, -0.1f, (-0.05f - 0.2f) * 0.8f + 0.5f, 1.44f},  // sank: lowered
                      StanceCase{6, 0.0f, 0.0f, NAN, 1.44f},                              // three right wheels
                      StanceCase{1, 0.0f, 0.0f, NAN, NAN},                                // no pair to measure
                      StanceCase{0, 0.0f, 0.0f, NAN, NAN}));                              // nothing to average

TEST(VehicleAssembly, TracksGetNoWheelsAndOtherTypesGetRimsThenTires) {
    VehicleWorld world;
    auto item = world.Item("scout_4x4");
    auto record = VehicleWorld::CopyOfDefault(*item);
    record->axleDatas[0]->wheelsType = "tracks";
    record->axleDatas[1]->wheelsType = "";
    // Neither name is expected in the catalogue, so the axle has to fall back and still end up
    // with one rims entry and one tyres entry. For the tyres the fallback is the first entry of
    // TiresList, checked at the end.
    record->axleDatas[1]->rimsInstalled = "no_such_rims";
    record->axleDatas[1]->tiresInstalled = "no_such_tires";
    VehicleMain* v = world.Create(item, record);
    ASSERT_NE(v, nullptr);
    const auto& axles = v->drivetrainVehicle->axles;
    ASSERT_EQ(axles.size(), 2u);
    EXPECT_TRUE(axles[0].rimsVehicle.empty());
    EXPECT_TRUE(axles[0].tiresVehicle.empty());
    EXPECT_EQ(record->axleDatas[1]->wheelsType, "wheels");  // "" reads as "wheels"
    ASSERT_EQ(axles[1].rimsVehicle.size(), 1u);
    ASSERT_EQ(axles[1].tiresVehicle.size(), 1u);
    auto* tires = dynamic_cast<TiresVehicle*>(axles[1].tiresVehicle[0].Get());
    ASSERT_NE(tires, nullptr);
    EXPECT_EQ(tires->tiresItem->name_id, TiresList::instance->tires.front()->name_id);
}

TEST(VehicleAssembly, AnUnknownSuspensionTakesTheFirstMountedOneOfTheSameAxleKind) {
    VehicleWorld world;
    auto item = world.Item("scout_4x4");
    auto record = VehicleWorld::CopyOfDefault(*item);
    // Both axles name the same missing suspension, yet the expected results differ between front
    // and rear. That shows the fallback is chosen per axle and not as one first entry for the
    // whole vehicle.
    record->axleDatas[0]->suspensionsInstalled = "gone";
    record->axleDatas[1]->suspensionsInstalled = "gone";
    VehicleMain* v = world.Create(item, record);
    ASSERT_NE(v, nullptr);
    const auto& axles = v->drivetrainVehicle->axles;
    ASSERT_TRUE(axles[0].suspensionsVehicle);
    ASSERT_TRUE(axles[0].suspensionsVehicle->suspensionItem);
    EXPECT_EQ(axles[0].suspensionsVehicle->suspensionItem->name_id, "susp_scout_front");
    EXPECT_EQ(axles[1].suspensionsVehicle->suspensionItem->name_id, "susp_scout_rear");
}

TEST(VehicleAssembly, OwnedPartsStayOffTheFirstInstalledRecordWinsAndOnlyTheTopLevelShows) {
    VehicleWorld world;
    auto item = world.Item("scout_4x4");
    auto record = VehicleWorld::CopyOfDefault(*item);
    // The third argument is the state: 0 is owned, 1 is installed. The light bar comes first of
    // the two racks but is merely owned, so the basket is worn; both snorkels are marked
    // installed, so the earlier one, snorkel_tall, wins.
    record->partDatas.push_back(std::make_shared<PartData>("roof_rack", "roof_rack_lightbar", 0, PaintData()));
    record->partDatas.push_back(std::make_shared<PartData>("roof_rack", "roof_rack_basket", 1, PaintData()));
    record->partDatas.push_back(std::make_shared<PartData>("snorkel", "snorkel_tall", 1, PaintData()));
    record->partDatas.push_back(std::make_shared<PartData>("snorkel", "snorkel_stock", 1, PaintData()));
    // A winch on a bumper that has no winch point is not mounted; on the steel bumper it is.
    record->partDatas.push_back(std::make_shared<PartData>("winch", "winch_standard", 1, PaintData()));
    VehicleMain* v = world.Create(item, record);
    ASSERT_NE(v, nullptr);
    // Searches v->parts afresh at each call, so the same lambda shows the effect of later installs
    // and removals; null means nothing of that category is mounted.
    auto installed = [&](const std::string& cat) -> VehiclePart* {
        for (const auto& p : v->parts)
            if (p && p->partData->category_id == cat) return p.Get();
        return nullptr;
    };
    ASSERT_NE(installed("roof_rack"), nullptr);
    EXPECT_EQ(installed("roof_rack")->partData->part_id, "roof_rack_basket");
    ASSERT_NE(installed("snorkel"), nullptr);
    EXPECT_EQ(installed("snorkel")->partData->part_id, "snorkel_tall");
    EXPECT_EQ(installed("winch"), nullptr);

    VehiclePart* rack = installed("roof_rack");
    ASSERT_FALSE(rack->renderersLod0.empty());
    for (const auto& r : rack->renderersLod0) EXPECT_TRUE(r->IsEnabled());
    for (const auto& r : rack->renderersLod1) EXPECT_FALSE(r->IsEnabled());
    for (const auto& r : rack->renderersLod2) EXPECT_FALSE(r->IsEnabled());

    // The steel bumper carries the winch; replacing the bumper takes the winch with it.
    auto* assembly = v->vehicleAssemblyManager.Get();
    auto* bumper = assembly->GetPartsCategory("front_bumper")->GetPartItem("bumper_front_steel");
    // This entry is handed over directly and is not added to partDatas. The list goes along by
    // pointer, and the winch entry put there earlier, marked installed, is what the branch mounts
    // once the steel bumper offers a point for it.
    auto steel = std::make_shared<PartData>("front_bumper", "bumper_front_steel", 1, PaintData());
    bool branchDone = false;
    auto task = assembly->InstallPartBranch(v, steel, &record->partDatas, v->partInstallPoint->Find("front_bumper"),
                                            [&] { branchDone = true; });
    ASSERT_TRUE(world.rt.RunUntil([&] { return task.IsCompleted(); }, 5.0));
    EXPECT_TRUE(branchDone);
    ASSERT_NE(installed("winch"), nullptr);
    ASSERT_NE(bumper, nullptr);
    auto replace = assembly->InstallPart(v, assembly->GetPartsCategory("front_bumper")->GetPartItem("bumper_front_stock"),
                                         record->partDatas.front(), v->partInstallPoint->Find("front_bumper"));
    ASSERT_TRUE(world.rt.RunUntil([&] { return replace.IsCompleted(); }, 5.0));
    // The winch gets no removal call of its own: it has to go with the steel bumper that carried
    // it. One more step runs before the parts are read.
    world.rt.Step();
    EXPECT_EQ(installed("winch"), nullptr);
    EXPECT_EQ(installed("front_bumper")->partData->part_id, "bumper_front_stock");

    // Removing a category takes its part away only when its record is installed.
    assembly->UnistallPart(v, "snorkel");
    world.rt.Step();
    EXPECT_EQ(installed("snorkel"), nullptr);
}

TEST(VehicleAssembly, DuplicatedCategoryIdsAreLoggedOncePerEntry) {
    VehicleWorld world;
    eng::GameObject* root = eng::GameObject::Create("Parts");
    root->SetActivation(false);
    for (const char* name : {"Snorkel", "snorkel", "winch"})
        eng::GameObject::Create(name, root->transform())->AttachComponent<VehiclePartsCategory>();
    auto* assembly = root->AttachComponent<VehicleAssemblyManager>();
    root->SetActivation(true);
    assembly->Initialize();
    // The capture opens after Initialize, so the errors counted are those logged during the step
    // that follows. "Snorkel" and "snorkel" differ in case alone and count as the same id; each of
    // the two gives one error and "winch" gives none, which makes 2.
    eng::LogCapture log;
    world.rt.Step();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "VehicleAssemblyManager - duplicated PartsCategory id: snorkel"));
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

TEST(VehicleAssembly, AnAxleWithoutItsRecordGetsOneThatBuildsAgain) {
    test::VehicleWorld world;
    auto item = world.Item("scout_4x4");
    auto record = test::VehicleWorld::CopyOfDefault(*item);
    record->axleDatas.pop_back();  // no "rear" record
    VehicleMain* v = world.Create(item, record);
    ASSERT_NE(v, nullptr);
    // The record went in without its last axle; creation appended one to the caller's own record,
    // with the group id and wheel type filled in.
    ASSERT_EQ(record->axleDatas.size(), 2u);
    EXPECT_EQ(record->axleDatas[1]->axle_group_id, "rear");
    EXPECT_EQ(record->axleDatas[1]->wheelsType, "wheels");
    // Saved and read back, the record is still one a vehicle can be built from.
    auto reread = std::make_shared<VehicleData>();
    ASSERT_TRUE(eng::Json::Populate(*reread, eng::Json::Write(*record)));
    EXPECT_NE(world.Create(item, reread), nullptr);
}

}  // namespace
}  // namespace offroad

#include "vehicle/assembly/VehicleAssemblyHandler.h"

namespace offroad {
namespace {

TEST(VehicleAssemblyHandler, MovesOnlyTheDriveShaftsWhosePairIsSet) {
    eng::HeadlessRuntime rt;
    auto* h = eng::GameObject::Create("Handler")->AttachComponent<VehicleAssemblyHandler>();
    auto at = [](const char* name, eng::Vector3 p) {
        eng::GameObject* o = eng::GameObject::Create(name);
        o->transform()->SetPosition(p);
        return o->transform();
    };
    // The front pair is complete, while the rear has its drivetrain shaft but no transmission
    // shaft. The front drivetrain shaft must land exactly on its partner, moving from (0, 0.4,
    // 1.6) to (0, 0.5, 1); the rear one has no target and must keep its place.
    h->transmissionShaftFront = at("TF", {0, 0.5f, 1});
    h->drivetrainShaftFront = at("DF", {0, 0.4f, 1.6f});
    h->drivetrainShaftRear = at("DR", {0, 0.4f, -1.6f});
    h->HandleTransmissionShafts();
    EXPECT_EQ(h->drivetrainShaftFront->position(), eng::Vector3(0, 0.5f, 1));
    EXPECT_EQ(h->drivetrainShaftRear->position(), eng::Vector3(0, 0.4f, -1.6f));
}

}  // namespace
}  // namespace offroad
