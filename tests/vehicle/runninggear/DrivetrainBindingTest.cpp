// Axles bind their saved records: the first by name, else a default record appended; an empty
// wheel type reads as "wheels"; sizes at or below 0 take the defaults and every size is kept
// within its limits.
#include <cmath>
#include <limits>

#include "frame/catalogue/RimsList.h"
#include "frame/catalogue/TiresList.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {
namespace {

using Axle = DrivetrainVehicle::Axle;
using AxleID = DrivetrainVehicle::AxleID;

// The axles carry an id but no wheel groups, which limits these tests to the binding of records.
// They have to be in place before Initialize, since it binds a record to each axle it finds.
DrivetrainVehicle* MakeDrivetrain(std::initializer_list<AxleID> ids) {
    auto* dv = eng::GameObject::Create("Drivetrain")->AttachComponent<DrivetrainVehicle>();
    for (AxleID id : ids) {
        Axle a;
        a.axle_id = id;
        dv->axles.push_back(a);
    }
    return dv;
}

TEST(DrivetrainBinding, AVehicleWithoutAxleRecordsGainsOneDefaultRecordPerAxleInAxleOrder) {
    test::VehicleWorld world;
    DrivetrainVehicle* dv = MakeDrivetrain({AxleID::front, AxleID::rear});
    VehicleData data;
    // The vehicle's name decides the suspension names expected below; rims and tyres come from the
    // front of their catalogues instead.
    data.name_id = "scout_4x4";
    dv->Initialize(data);
    ASSERT_EQ(data.axleDatas.size(), 2u);
    const char* names[] = {"front", "rear"};
    const char* suspensions[] = {"susp_scout_front", "susp_scout_rear"};
    for (size_t i = 0; i < 2; ++i) {
        const AxleData& r = *data.axleDatas[i];
        // Pointer equality matters: a change made through the axle has to show up in the saved
        // data, and a copy with equal values would lose it.
        EXPECT_EQ(dv->axles[i].axleData, data.axleDatas[i]) << "shared, not copied";
        EXPECT_EQ(r.axle_group_id, names[i]);
        EXPECT_EQ(r.suspensionsInstalled, suspensions[i]);
        EXPECT_EQ(r.rimsInstalled, RimsList::instance->rims.front()->name_id);
        EXPECT_EQ(r.rimsOwned, std::vector<std::string>{r.rimsInstalled});
        EXPECT_EQ(r.tiresInstalled, TiresList::instance->tires.front()->name_id);
        EXPECT_EQ(r.tiresOwned, std::vector<std::string>{r.tiresInstalled});
        EXPECT_EQ(r.rimsPaint, "normal");
        EXPECT_EQ(r.rimsColor, eng::Color(1, 1, 1, 1));
        EXPECT_EQ(r.wheelsType, "wheels");
        EXPECT_FALSE(r.wheelsDually);
        EXPECT_FALSE(r.wheelsTracks);
        // 0.5 lies inside all five size ranges, so the limits leave a default record's sizes as
        // they are.
        for (float size : {r.wheel_width, r.wheel_radius, r.rims_radius, r.tracks_size, r.tracks_width}) EXPECT_FLOAT_EQ(size, 0.5f);
    }
}

TEST(DrivetrainBinding, AnAxleKindTheVehicleHasNoSuspensionForGetsNoInstalledSuspension) {
    test::VehicleWorld world;
    // The scout has suspensions for front and rear, and neither serves an axle marked all. The
    // record is still created, with an empty suspension name rather than one borrowed from another
    // position.
    DrivetrainVehicle* dv = MakeDrivetrain({AxleID::all});
    VehicleData data;
    data.name_id = "scout_4x4";
    dv->Initialize(data);
    ASSERT_EQ(data.axleDatas.size(), 1u);
    EXPECT_EQ(data.axleDatas[0]->suspensionsInstalled, "");
}

TEST(DrivetrainBinding, TwoAxlesOfOnePositionBindTheFirstRecordOfThatName) {
    test::VehicleWorld world;
    DrivetrainVehicle* dv = MakeDrivetrain({AxleID::rear, AxleID::rear});
    VehicleData none;
    // The first axle finds no record and appends one named rear; the second then finds that one by
    // name. Both share it, so the count stays at 1.
    dv->Initialize(none);
    ASSERT_EQ(none.axleDatas.size(), 1u) << "one default record, made for the first of them";
    EXPECT_EQ(dv->axles[0].axleData, dv->axles[1].axleData);

    VehicleData two;
    auto first = std::make_shared<AxleData>();
    first->axle_group_id = "rear";
    first->wheel_radius = 0.3f;
    // The copy keeps the name rear and differs in its radius, so the name alone cannot tell the
    // two apart and the order in the list decides.
    auto second = std::make_shared<AxleData>(*first);
    second->wheel_radius = 0.6f;
    two.axleDatas = {first, second};
    // A second Initialize on the same drivetrain has to replace the bindings left by the first,
    // not keep them.
    dv->Initialize(two);
    EXPECT_EQ(dv->axles[0].axleData, first);
    EXPECT_EQ(dv->axles[1].axleData, first);
    EXPECT_EQ(two.axleDatas.size(), 2u);
}

TEST(DrivetrainBinding, NamesCompareAsExactText) {
    test::VehicleWorld world;
    DrivetrainVehicle* dv = MakeDrivetrain({AxleID::front});
    VehicleData data;
    auto upper = std::make_shared<AxleData>();
    // Only the case differs, yet this counts as another name: the record stays unbound in the list
    // and a default one is appended after it, giving 2.
    upper->axle_group_id = "Front";
    data.axleDatas = {upper};
    dv->Initialize(data);
    ASSERT_EQ(data.axleDatas.size(), 2u);
    EXPECT_EQ(dv->axles[0].axleData->axle_group_id, "front");
}

TEST(DrivetrainBinding, AnEmptyWheelTypeReadsAsWheelsAndOthersStay) {
    test::VehicleWorld world;
    for (const auto& [given, expected] : std::vector<std::pair<std::string, std::string>>{
             {"", "wheels"}, {"tracks", "tracks"}, {"wheels_dually", "wheels_dually"}, {"wheels", "wheels"}}) {
        DrivetrainVehicle* dv = MakeDrivetrain({AxleID::front});
        VehicleData data;
        auto r = std::make_shared<AxleData>();
        r->axle_group_id = "front";
        r->wheelsType = given;
        data.axleDatas = {r};
        dv->Initialize(data);
        // Read through the record the test made, not through the axle, which shows that the empty
        // type is replaced in the saved data itself.
        EXPECT_EQ(r->wheelsType, expected) << "given '" << given << "'";
    }
}

TEST(DrivetrainBinding, EveryWheelGroupKnowsItsAxleAndEachWheelItsGroup) {
    test::VehicleWorld world;
    auto item = world.Item("hauler_6x6");
    VehicleMain* v = world.Create(item, test::VehicleWorld::CopyOfDefault(*item));
    ASSERT_NE(v, nullptr);
    // This has to be a reference. A copy of the axles would hold its groups at other addresses,
    // and the comparisons with &g below would fail.
    const auto& axles = v->drivetrainVehicle->axles;
    ASSERT_EQ(axles.size(), 2u);
    ASSERT_EQ(axles[1].wheelGroups.size(), 2u) << "the tandem rear";
    for (size_t i = 0; i < axles.size(); ++i)
        for (const auto& g : axles[i].wheelGroups) {
            EXPECT_EQ(g.axleIdx, static_cast<int>(i));
            ASSERT_TRUE(g.wheelVehicle_left && g.wheelVehicle_right);
            // Each wheel refers to its group by address, so groups must not move in memory once
            // they are bound.
            EXPECT_EQ(g.wheelVehicle_left->wheelGroup, &g);
            EXPECT_EQ(g.wheelVehicle_right->wheelGroup, &g);
        }
}

struct SizeCase {
    const char* what;
    float given;
    float expected;
};

// Ranges: width 0.2..0.75, radius 0.2..0.8, rims 0.2..0.7, tracks size 0.3..0.8, tracks width 0.4..0.8.
class SizeLimits : public ::testing::TestWithParam<std::pair<int, SizeCase>> {};

// Returns a reference so that the same index both writes the input and reads the result. Indices
// run from 0 to 4; any other value also lands on the tracks width.
float& Field(AxleData& r, int which) {
    switch (which) {
        case 0: return r.wheel_width;
        case 1: return r.wheel_radius;
        case 2: return r.rims_radius;
        case 3: return r.tracks_size;
        default: return r.tracks_width;
    }
}

TEST_P(SizeLimits, TakeTheDefaultAtOrBelowZeroAndStayInRange) {
    test::VehicleWorld world;
    const auto& [which, c] = GetParam();
    DrivetrainVehicle* dv = MakeDrivetrain({AxleID::front});
    // 0.45 differs from the 0.5 given to the other sizes and from every limit, so a result shows
    // whether the default, a limit or the given value was used.
    dv->default_wheelWidth = dv->default_wheelRadius = dv->default_wheelRimsRadius = 0.45f;
    dv->default_tracksSize = dv->default_tracksWidth = 0.45f;
    VehicleData data;
    auto r = std::make_shared<AxleData>();
    r->axle_group_id = "front";
    r->wheel_width = r->wheel_radius = r->rims_radius = r->tracks_size = r->tracks_width = 0.5f;
    // Must follow the line that fills all five sizes with 0.5, or the case's value would be
    // overwritten.
    Field(*r, which) = c.given;
    data.axleDatas = {r};
    dv->Initialize(data);
    EXPECT_FLOAT_EQ(Field(*r, which), c.expected) << c.what;
    for (int other = 0; other < 5; ++other) {
        if (other != which) {
            EXPECT_FLOAT_EQ(Field(*r, other), 0.5f) << "only the given size changes";
        }
    }
}

// NaN compares false with everything, so a plain "at or below 0" test would let it through; the
// table expects it to take the default like 0 does.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The default is chosen before the limits apply: width 0 and -1 become 0.45, while 0.1 is above 0
// and is raised to 0.2, and 2 is lowered to 0.75. Limits are inclusive, as radius 0.8 stays 0.8,
// and belong to each field: 0.75 is allowed as a width but cut to 0.7 for rims.
INSTANTIATE_TEST_SUITE_P(
    Table, SizeLimits,
    ::testing::Values(std::pair{0, SizeCase{"width 0", 0.0f, 0.45f}}, std::pair{0, SizeCase{"width -1", -1.0f, 0.45f}},
                      std::pair{0, SizeCase{"width 0.1", 0.1f, 0.2f}}, std::pair{0, SizeCase{"width 2", 2.0f, 0.75f}},
                      std::pair{0, SizeCase{"width NaN", kNaN, 0.45f}}, std::pair{0, SizeCase{"width 0.6", 0.6f, 0.6f}},
                      std::pair{1, SizeCase{"radius 0", 0.0f, 0.45f}}, std::pair{1, SizeCase{"radius 0.1", 0.1f, 0.2f}},
                      std::pair{1, SizeCase{"radius 0.9", 0.9f, 0.8f}}, std::pair{1, SizeCase{"radius 0.8", 0.8f, 0.8f}},
                      std::pair{2, SizeCase{"rims 0", 0.0f, 0.45f}}, std::pair{2, SizeCase{"rims 0.75", 0.75f, 0.7f}},
                      std::pair{2, SizeCase{"rims 0.19", 0.19f, 0.2f}},
                      std::pair{3, SizeCase{"tracks size 0", 0.0f, 0.45f}}, std::pair{3, SizeCase{"tracks size 0.2", 0.2f, 0.3f}},
                      std::pair{3, SizeCase{"tracks size 1", 1.0f, 0.8f}},
                      std::pair{4, SizeCase{"tracks width -1", -1.0f, 0.45f}}, std::pair{4, SizeCase{"tracks width 0.3", 0.3f, 0.4f}},
                      std::pair{4, SizeCase{"tracks width 0.9", 0.9f, 0.8f}}));

}  // namespace
}  // namespace offroad
