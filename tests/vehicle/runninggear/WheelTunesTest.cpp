// Rims and tires on an assembled vehicle: the wheel tunes by id, twin tires, colours and finishes,
// shadows by quality level, one rig per wheel pair, and what a swap leaves behind.
#include <cmath>

#include "frame/catalogue/PaintsList.h"
#include "frame/settings/QualityLevelListener.h"
#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/TiresList.h"
#include "platform/render/DetailLevelGroup.h"
#include "platform/render/QualityLevels.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/RimsVehicle.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"

namespace offroad {
namespace {

// Null both for an axle without rims and for a first entry of another type.
RimsVehicle* RimsOf(const DrivetrainVehicle::Axle& a) {
    return a.rimsVehicle.empty() ? nullptr : dynamic_cast<RimsVehicle*>(a.rimsVehicle.front().Get());
}
TiresVehicle* TiresOf(const DrivetrainVehicle::Axle& a) {
    return a.tiresVehicle.empty() ? nullptr : dynamic_cast<TiresVehicle*>(a.tiresVehicle.front().Get());
}

// A world with one vehicle built from its default record, which edit may change first. A failed
// build leaves vehicle null, so tests assert it before calling axle or Another, which follow the
// pointer unchecked.
struct Assembled {
    explicit Assembled(const char* id = "scout_4x4", std::function<void(VehicleData&)> edit = nullptr) {
        auto item = world.Item(id);
        record = test::VehicleWorld::CopyOfDefault(*item);
        // The edit comes before Create, so the assembly already starts from the changed record.
        if (edit) edit(*record);
        vehicle = world.Create(item, record);
    }
    DrivetrainVehicle::Axle& axle(size_t i = 0) { return vehicle->drivetrainVehicle->axles[i]; }
    // Another of the same kind in the same world.
    VehicleMain* Another(const std::function<void(VehicleData&)>& edit) {
        auto item = world.Item(vehicle->vehicleItem->name_id);
        auto r = test::VehicleWorld::CopyOfDefault(*item);
        // Called without the null check the constructor has: an empty function would throw
        // std::bad_function_call here.
        edit(*r);
        return world.Create(item, r);
    }
    // Declared first so that it is constructed before the record and destroyed after it; the
    // constructor body already uses it. The vehicle pointer owns nothing and is good only while
    // the world holds the vehicle.
    test::VehicleWorld world;
    std::shared_ptr<VehicleData> record;
    VehicleMain* vehicle = nullptr;
};

void ExpectNear(const eng::Vector3& got, const eng::Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST(WheelTunes, RimsAndTiresHangOnTheirOwnPairsWheelsFromTheRecord) {
    Assembled a;
    ASSERT_NE(a.vehicle, nullptr);
    for (size_t i = 0; i < 2; ++i) {
        RimsVehicle* rims = RimsOf(a.axle(i));
        TiresVehicle* tires = TiresOf(a.axle(i));
        ASSERT_TRUE(rims && tires);
        ASSERT_EQ(rims->rimsRigs.size(), 1u);
        ASSERT_EQ(tires->tiresRigs.size(), 1u);
        // Rig and wheel pair correspond by index, so rig 0 is compared with group 0. Parents are
        // compared by address: a rim on the wrong side or on the other axle fails even if it is
        // posed alike.
        const auto& group = a.axle(i).wheelGroups[0];
        const RimsRig& rr = rims->rimsRigs[0];
        const TiresRig& tr = tires->tiresRigs[0];
        EXPECT_EQ(rr.rimR->parent(), group.wheelVehicle_right->wheelVisual.Get());
        EXPECT_EQ(rr.rimL->parent(), group.wheelVehicle_left->wheelVisual.Get());
        EXPECT_EQ(tr.tireR->parent(), group.wheelVehicle_right->wheelVisual.Get());
        EXPECT_EQ(tr.tireL->parent(), group.wheelVehicle_left->wheelVisual.Get());
        const AxleData& d = *a.axle(i).axleData;
        EXPECT_FLOAT_EQ(tr.wheelControllerR->settings.radius, d.wheel_radius);
        // The physical wheel is 0.7 of the recorded width, while the visual is scaled by twice the
        // width and twice the radius. A width of 0.3 gives 0.21 here and an x scale of 0.6 in the
        // next check.
        EXPECT_FLOAT_EQ(tr.wheelControllerL->settings.width, d.wheel_width * 0.7f);
        ExpectNear(tr.wheelVisualR->localScale(), eng::Vector3(2 * d.wheel_width, 2 * d.wheel_radius, 2 * d.wheel_radius), "visual");
        ExpectNear(rr.rimR->localScale(), eng::Vector3(2 * d.rims_radius, 2 * d.rims_radius, 1), "rim");
        ExpectNear(tr.rimControlL->localScale(), eng::Vector3(2 * d.rims_radius, 2 * d.rims_radius, 1), "rim control");
        // M10, as the text has it: the same grip on every tire; the ground's preset decides the rest.
        for (const auto* wc : {tr.wheelControllerL.Get(), tr.wheelControllerR.Get()}) {
            EXPECT_FLOAT_EQ(wc->settings.forwardFriction.slipCoefficient, 0.9f);
            EXPECT_FLOAT_EQ(wc->settings.forwardFriction.forceCoefficient, 1.1f);
            EXPECT_FLOAT_EQ(wc->settings.sidewaysFriction.slipCoefficient, 0.9f);
            EXPECT_FLOAT_EQ(wc->settings.sidewaysFriction.forceCoefficient, 1.1f);
        }
        for (const auto& lod : rr.renderer_lod) EXPECT_EQ(lod.size(), 2u) << "one renderer per side and level";
    }
}

TEST(WheelTunes, AnAxleWithTwoWheelPairsGetsTwoRigsEachOnItsOwnPair) {
    Assembled a("hauler_6x6");
    ASSERT_NE(a.vehicle, nullptr);
    auto& rear = a.axle(1);
    ASSERT_EQ(rear.wheelGroups.size(), 2u);
    RimsVehicle* rims = RimsOf(rear);
    TiresVehicle* tires = TiresOf(rear);
    ASSERT_TRUE(rims && tires);
    ASSERT_EQ(rims->rimsRigs.size(), 2u);
    ASSERT_EQ(tires->tiresRigs.size(), 2u);
    // Rig g must sit on pair g; two rigs both on the first pair would pass the size checks above
    // but fail here.
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(rims->rimsRigs[g].rimL->parent(), rear.wheelGroups[g].wheelVehicle_left->wheelVisual.Get());
        EXPECT_EQ(tires->tiresRigs[g].wheelControllerR, rear.wheelGroups[g].wheelVehicle_right->wheelController);
    }
    EXPECT_NE(rims->rimsRigs[0].rimR.Get(), rims->rimsRigs[1].rimR.Get());
}

// One tune and what the wheels should measure after it. Drawn scales are doubled sizes and the
// controller width is 0.7 of the wheel's, with twin wheels 1.7 times as wide. A width of 0.5 on
// twins gives 0.5 * 1.7 = 0.85, so visualX is 1.7 and controllerWidth 0.595.
struct TuneCase {
    const char* id;
    float value;
    bool dually;
    float visualX, visualYZ, controllerWidth, controllerRadius, rimXY, rimControlXY;
};

class WheelTuneTable : public ::testing::TestWithParam<TuneCase> {};

// Fields the tune does not concern carry the starting values, so each row also checks that nothing
// else moved: after wheels_radius 0.6 the controller's width is still 0.21. The suspensions_width
// and tracks_size rows expect no change at all.
TEST_P(WheelTuneTable, ChangesTheWheelsAsTheIdSays) {
    const TuneCase& c = GetParam();
    // Sizes are fixed on every axle, so that the table's numbers hold whatever the catalogue's
    // defaults are. The edit can capture c by reference because it runs inside the constructor.
    Assembled a("scout_4x4", [&](VehicleData& d) {
        for (auto& r : d.axleDatas) {
            r->wheel_width = 0.3f;
            r->wheel_radius = 0.42f;
            r->rims_radius = 0.26f;
            if (c.dually) r->wheelsType = "wheels_dually";
        }
    });
    ASSERT_NE(a.vehicle, nullptr);
    a.axle(0).TuneWheels(c.id, c.value);
    const RimsRig& rr = RimsOf(a.axle(0))->rimsRigs[0];
    const TiresRig& tr = TiresOf(a.axle(0))->tiresRigs[0];
    for (const auto* visual : {tr.wheelVisualL.Get(), tr.wheelVisualR.Get()})
        ExpectNear(visual->localScale(), eng::Vector3(c.visualX, c.visualYZ, c.visualYZ), c.id);
    for (const auto* wc : {tr.wheelControllerL.Get(), tr.wheelControllerR.Get()}) {
        EXPECT_NEAR(wc->settings.width, c.controllerWidth, 1e-5f) << c.id;
        EXPECT_NEAR(wc->settings.radius, c.controllerRadius, 1e-5f) << c.id;
    }
    for (const auto* rim : {rr.rimL.Get(), rr.rimR.Get()}) ExpectNear(rim->localScale(), eng::Vector3(c.rimXY, c.rimXY, 1), c.id);
    for (const auto* bone : {tr.rimControlL.Get(), tr.rimControlR.Get()})
        ExpectNear(bone->localScale(), eng::Vector3(c.rimControlXY, c.rimControlXY, 1), c.id);
    // The other axle is not touched.
    EXPECT_NEAR(TiresOf(a.axle(1))->tiresRigs[0].wheelControllerL->settings.radius, 0.42f, 1e-5f);
}

// From width 0.3 (dually 0.51), radius 0.42, rims 0.26.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelTuneTable,
    ::testing::Values(TuneCase{"wheels_width", 0.5f, false, 1.0f, 0.84f, 0.35f, 0.42f, 0.52f, 0.52f},
                      TuneCase{"wheels_width", 0.5f, true, 1.7f, 0.84f, 0.595f, 0.42f, 0.52f, 0.52f},
                      TuneCase{"wheels_radius", 0.6f, false, 0.6f, 1.2f, 0.21f, 0.6f, 0.52f, 0.52f},
                      TuneCase{"wheels_rims_radius", 0.4f, false, 0.6f, 0.84f, 0.21f, 0.42f, 0.8f, 0.8f},
                      TuneCase{"suspensions_width", 0.9f, false, 0.6f, 0.84f, 0.21f, 0.42f, 0.52f, 0.52f},
                      TuneCase{"tracks_size", 0.6f, false, 0.6f, 0.84f, 0.21f, 0.42f, 0.52f, 0.52f}));

TEST(WheelTunes, TwinTiresDrawTheSharedTwinMeshes) {
    Assembled single;
    ASSERT_NE(single.vehicle, nullptr);
    // Only the front axle gets twins, which leaves this vehicle's own rear axle and the whole
    // first vehicle as counterparts with single tires.
    VehicleMain* twin = single.Another([](VehicleData& d) { d.axleDatas[0]->wheelsType = "wheels_dually"; });
    ASSERT_NE(twin, nullptr);
    auto& twinAxles = twin->drivetrainVehicle->axles;
    TiresVehicle* t = TiresOf(twinAxles[0]);
    // Asserted before the comparisons, since a missing mesh would count as equal to that of a
    // renderer without one.
    ASSERT_TRUE(t->duallyMesh_lod0 && t->duallyMesh_lod1 && t->duallyMesh_lod2);
    const std::shared_ptr<eng::Mesh> meshes[3] = {t->duallyMesh_lod0, t->duallyMesh_lod1, t->duallyMesh_lod2};
    for (size_t level = 0; level < 3; ++level)
        for (const auto& r : t->tiresRigs[0].renderer_lod[level]) EXPECT_EQ(r->mesh, meshes[level]);
    for (const auto& r : TiresOf(twinAxles[1])->tiresRigs[0].renderer_lod[0]) EXPECT_NE(r->mesh, meshes[0]) << "single on the rear";
    for (const auto& r : TiresOf(single.axle(0))->tiresRigs[0].renderer_lod[0]) EXPECT_NE(r->mesh, meshes[0]);
}

TEST(WheelTunes, RimColourAndFinishReachEveryRimRendererAndAnUnknownFinishTakesTheFirst) {
    Assembled a("scout_4x4", [](VehicleData& d) { d.axleDatas[0]->rimsPaint = "no_such_finish"; });
    ASSERT_NE(a.vehicle, nullptr);
    const RimsPaint& first = *PaintsList::instance->rimsPaints.front();
    // Looks up the rims anew on each call and visits every material of every level, on both sides,
    // so a setter that reached only the nearest level would be caught.
    auto each = [&](const std::function<void(eng::Material&)>& check) {
        for (const auto& lod : RimsOf(a.axle(0))->rimsRigs[0].renderer_lod)
            for (const auto& r : lod)
                for (auto& m : r->materials()) check(*m);
    };
    each([&](eng::Material& m) {
        EXPECT_FLOAT_EQ(m.GetFloat("_Metallic", -1), first.metallic);
        EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness", -1), first.smoothness);
    });
    const auto chrome = PaintsList::instance->GetRimsPaint("chrome");
    ASSERT_NE(chrome, nullptr);
    // Finish first, then colour: the check afterwards wants chrome's metallic value and the new
    // colour together, so setting the colour must not undo the finish.
    a.axle(0).SetRimsPaint(*chrome);
    a.axle(0).SetRimsColor(eng::Color(0.9f, 0.1f, 0.1f, 1));
    each([&](eng::Material& m) {
        EXPECT_FLOAT_EQ(m.GetFloat("_Metallic", -1), chrome->metallic);
        EXPECT_EQ(m.GetColor("_Color"), eng::Color(0.9f, 0.1f, 0.1f, 1));
    });
    // Fails if the two axles drew with one shared material, because the front's colour would then
    // show on the rear too.
    for (const auto& r : RimsOf(a.axle(1))->rimsRigs[0].renderer_lod[0])
        for (auto& m : r->materials()) EXPECT_NE(m->GetColor("_Color"), eng::Color(0.9f, 0.1f, 0.1f, 1)) << "rear untouched";
}

TEST(WheelTunes, RimsAndTiresCastShadowsAtQualityThreeAndFourOnly) {
    Assembled a;
    ASSERT_NE(a.vehicle, nullptr);
    RimsVehicle* rims = RimsOf(a.axle(0));
    TiresVehicle* tires = TiresOf(a.axle(0));
    // The quality level is global to the process, so it is put back for the tests that follow. The
    // checks in the loop are EXPECT, which carry on after a failure; an ASSERT there would return
    // before the level is restored.
    const int before = eng::QualityLevels::GetQualityLevel();
    for (int level = 0; level <= 4; ++level) {
        eng::QualityLevels::SetQualityLevel(level);
        rims->qualityLevelListener->QualityChanged();
        tires->qualityLevelListener->QualityChanged();
        for (const auto& lod : rims->rimsRigs[0].renderer_lod)
            for (const auto& r : lod) EXPECT_EQ(r->castShadows, level >= 3) << "rims at " << level;
        for (const auto& lod : tires->tiresRigs[0].renderer_lod)
            for (const auto& r : lod) EXPECT_EQ(r->castShadows, level >= 3) << "tires at " << level;
    }
    eng::QualityLevels::SetQualityLevel(before);
}

TEST(WheelTunes, RimsAndTiresShowFinerLevelsCloser) {
    Assembled a;
    ASSERT_NE(a.vehicle, nullptr);
    auto* cam = eng::GameObject::Create("Camera")->AttachComponent<eng::Camera>();
    for (eng::Component* part : std::initializer_list<eng::Component*>{RimsOf(a.axle(0)), TiresOf(a.axle(0))}) {
        auto* group = part->gameObject->FindComponent<eng::DetailLevelGroup>();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->lodCount(), 3);
        // Holds the level seen at the previous distance; the distances have to stay in ascending
        // order for the comparison to mean anything.
        int last = 0;
        for (float distance : {4.0f, 25.0f, 150.0f, 3000.0f}) {
            const eng::Vector3 at = part->transform()->position();
            cam->transform()->SetPosition(at + eng::Vector3(distance, 1.0f, 0.0f));
            cam->transform()->LookAt(at);
            group->SelectFor(*cam);
            const int level = group->currentLOD();
            EXPECT_GE(level, last) << "at " << distance << " m";
            if (distance == 4.0f) {
                EXPECT_EQ(level, 0) << "close by, the finest";
            }
            last = level;
            // Exactly the chosen level may be enabled; two at once would draw over each other, and
            // none would make the part vanish.
            for (int l = 0; l < 3; ++l)
                for (const auto& r : group->lods[static_cast<size_t>(l)].renderers) EXPECT_EQ(r->IsEnabled(), l == level);
        }
        EXPECT_EQ(last, 2) << "far off, the coarsest, never culled";
    }
}

// M12: the renderers of swapped rims and tires go with their material copies; the dirt list holds
// none of them.
TEST(WheelTunes, SwappingRimsAndTiresLeavesNoRendererOrMaterialBehind) {
    Assembled a;
    ASSERT_NE(a.vehicle, nullptr);
    // Weak pointers, because shared ones would keep the old materials alive and expired() could
    // not become true.
    std::vector<std::weak_ptr<eng::Material>> old;
    std::vector<eng::Handle<eng::MeshDrawer>> oldRenderers;
    for (const auto& lod : RimsOf(a.axle(0))->rimsRigs[0].renderer_lod)
        for (const auto& r : lod) {
            oldRenderers.push_back(r);
            for (auto& m : r->materials()) old.push_back(m);
        }
    for (const auto& lod : TiresOf(a.axle(0))->tiresRigs[0].renderer_lod)
        for (const auto& r : lod) {
            oldRenderers.push_back(r);
            for (auto& m : r->materials()) old.push_back(m);
        }
    // An empty list would let the loops at the end pass with nothing checked.
    ASSERT_FALSE(old.empty());
    auto* manager = a.vehicle->vehicleAssemblyManager.Get();
    ASSERT_NE(manager, nullptr);
    // Both installs are started before either is awaited, so they may overlap on the same axle,
    // and RunUntil steps the world until both have finished or 5 s are up.
    auto rimsTask = manager->InstallRims(a.vehicle, RimsList::instance->GetRimsItem("rims_chrome"), 0);
    auto tiresTask = manager->InstallTires(a.vehicle, TiresList::instance->GetTiresItem("tires_paddle"), 0);
    ASSERT_TRUE(a.world.rt.RunUntil([&] { return rimsTask.IsCompleted() && tiresTask.IsCompleted(); }, 5.0));
    // One step past completion, so that objects whose removal waits for the end of a frame are
    // gone before they are looked for.
    a.world.rt.Step();
    for (const auto& r : oldRenderers) EXPECT_FALSE(r) << "the old rig is gone from the wheel visuals";
    for (const auto& m : old) EXPECT_TRUE(m.expired()) << "no material copy outlives its renderer";
    for (const auto& h : a.vehicle->dirtRenderers) EXPECT_TRUE(h) << "no dead renderer in the dirt list";
    ASSERT_EQ(a.axle(0).rimsVehicle.size(), 1u);
    ASSERT_EQ(a.axle(0).tiresVehicle.size(), 1u);
    auto& visual = *a.axle(0).wheelGroups[0].wheelVehicle_left->wheelVisual;
    int rimsOnVisual = 0, tiresOnVisual = 0;
    for (const auto& c : visual.Children()) {
        // Each comparison adds 0 or 1. A count of 2 would mean the old part still hangs beside the
        // new one, 0 that the swap left the wheel bare.
        rimsOnVisual += c->name == "Rim_L";
        tiresOnVisual += c->name == "Tire_L";
    }
    EXPECT_EQ(rimsOnVisual, 1);
    EXPECT_EQ(tiresOnVisual, 1);
}

}  // namespace
}  // namespace offroad
