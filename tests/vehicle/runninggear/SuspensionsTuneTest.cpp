/*
 * Checks how a suspension set takes its values from the catalogue or a saved record, passes tunes
 * on to wheel controllers, steering and visuals, and saves or restores them. Most tests settle the
 * classic pickup, find a set by its item's name, change it through OnTune, let the world run and
 * read the result from the set's single pair. The run in between matters, because changes reach
 * the wheels in later steps and ease in. Other tests cover a pair's delayed set-up, a missing
 * wheel group, shadows, the replacement of a set, and the movement of knuckles and steering rams.
 */
#include <cmath>
#include <functional>
#include <memory>

#include "frame/settings/QualityLevelListener.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "tests/vehicle/runninggear/SuspensionFixture.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/runninggear/PistonSteeringModule.h"
#include "vehicle/runninggear/WishboneModule.h"

namespace offroad {
namespace {

using test::VehicleWorld;

// What a tune may change: the controllers' springs, the group's steering, where the sides, the
// anchors and the wheels sit, and the body's height.
struct Snapshot {
    // Copies, not references, so a snapshot keeps its values while the simulation goes on.
    eng::WheelSettings left, right;
    float steerCoefficient = 0.0f;
    eng::Vector3 sideL{0.0f}, sideR{0.0f}, anchorL{0.0f}, anchorR{0.0f};
    eng::Vector3 wheelL{0.0f}, wheelR{0.0f};  // the wheel objects, in the vehicle's frame
    float drop = 0.0f;                         // how far the wheel centres hang below their mounts
    float bodyY = 0.0f;
    // The set's six tunable values as one text, so that a single comparison shows whether any of
    // them changed.
    std::string setFields;
};

// Needs a pair that has finished its set-up: the wheels, their anchors and the wheel group are
// used without a check.
Snapshot Take(VehicleMain* v, SuspensionsVehicle& set, Suspensions& pair) {
    Snapshot s;
    eng::WheelController* l = pair.wheelVehicleL.Get();
    eng::WheelController* r = pair.wheelVehicleR.Get();
    s.left = l->settings;
    s.right = r->settings;
    s.steerCoefficient = pair.PackageWheelGroup()->steerCoefficient;
    // A pair may lack side objects; their positions then stay zero in both snapshots.
    if (pair.sideL) s.sideL = pair.sideL->localPosition();
    if (pair.sideR) s.sideR = pair.sideR->localPosition();
    s.anchorL = pair.wheelControllerPosL->localPosition();
    s.anchorR = pair.wheelControllerPosR->localPosition();
    // Taken in the vehicle's frame, so the body rising or rolling on its springs doesn't pass for
    // a moved wheel.
    s.wheelL = test::InVehicle(v, l->transform()->position());
    s.wheelR = test::InVehicle(v, r->transform()->position());
    // Positive when the visible wheel is below its mount: a mount at 0.1 and a wheel at -0.15 give
    // a drop of 0.25.
    s.drop = s.wheelL.y - test::InVehicle(v, l->visual->position()).y;
    s.bodyY = v->transform()->position().y;
    s.setFields = eng::Json::Write(set.width) + eng::Json::Write(set.travel) + eng::Json::Write(set.stiffness) +
                  eng::Json::Write(set.damping) + eng::Json::Write(set.rebound) + eng::Json::Write(set.steering);
    return s;
}

// One tune on one set, with its own check of the state before and after. The name becomes the end
// of the test's name, so it has to be unique and made of letters, digits or underscores.
struct TuneCase {
    const char* name;
    const char* set;  // on the pickup: a double wishbone in front, a leaf-sprung solid axle behind
    const char* id;
    float value;
    std::function<void(const Snapshot& before, const Snapshot& after, const Suspensions& pair, float value)> check;
};

class Tunes : public ::testing::TestWithParam<TuneCase> {};

// Every case starts from a new, settled vehicle, so the difference between the snapshots comes
// from its one tune.
TEST_P(Tunes, ChangeTheSimulationAndTheVisualsAsTheirIdSays) {
    const TuneCase& c = GetParam();
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic");
    ASSERT_NE(v, nullptr);
    SuspensionsVehicle* set = test::SetNamed(v, c.set);
    ASSERT_NE(set, nullptr);
    // The snapshots read just the first pair, which stands for the set only as long as there is
    // one.
    ASSERT_EQ(set->suspensions.size(), 1u);
    Suspensions& pair = *set->suspensions.front();
    ASSERT_TRUE(pair.isInitialized);
    const Snapshot before = Take(v, *set, pair);
    set->OnTune(c.id, c.value);
    // Long enough for the eased spring values to arrive and for the body to find its new height; a
    // snapshot taken straight away would show values on their way.
    world.rt.RunFor(1.5);
    const Snapshot after = Take(v, *set, pair);
    c.check(before, after, pair, c.value);
}

// Compares each component on its own, to within a millimetre, so a failure tells which axis is
// off.
void Near(const eng::Vector3& a, const eng::Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

INSTANTIATE_TEST_SUITE_P(
    Ids, Tunes,
    ::testing::Values(
        TuneCase{"WidthOnASolidAxle", "susp_pickup_rear", "suspensions_width", 0.9f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions& pair, float value) {
                     // The sides lie along their parent's z axis, left at plus the width and right
                     // at minus the width.
                     Near(a.sideL, eng::Vector3(0, 0, value), "left side");
                     Near(a.sideR, eng::Vector3(0, 0, -value), "right side");
                     // No knuckles and no axle root: the anchors move along x, the wheels with them.
                     const float x = pair.wcInitPos.x - value - a.left.width * 0.5f;
                     // The wheel's centre is half a tyre further out than the side. With a
                     // starting x of 0, a width of 0.9 and a tyre 0.2 m wide, the left anchor is
                     // at -1.0 and the right one at 1.0.
                     EXPECT_NEAR(a.anchorL.x, x, 1e-4f);
                     EXPECT_NEAR(a.anchorR.x, -x, 1e-4f);
                     EXPECT_NEAR(a.anchorL.y, b.anchorL.y, 1e-4f);
                     // A wheel moves by the change in width, counted from 0.7: a tune to 0.9 moves
                     // each one out by 0.2 m. The check therefore depends on the set starting at
                     // 0.7.
                     EXPECT_NEAR(a.wheelL.x, b.wheelL.x - (value - 0.7f), 0.01f);
                     EXPECT_NEAR(a.wheelR.x, b.wheelR.x + (value - 0.7f), 0.01f);
                 }},
        TuneCase{"WidthOnArms", "susp_pickup_front", "suspensions_width", 0.14f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions&, float value) {
                     Near(a.sideL, eng::Vector3(0, 0, value), "left side");
                     Near(a.sideR, eng::Vector3(0, 0, -value), "right side");
                     // The knuckles sit further out on the arms, and the wheels with them.
                     EXPECT_LT(a.wheelL.x, b.wheelL.x - 0.06f);
                     EXPECT_GT(a.wheelR.x, b.wheelR.x + 0.06f);
                     // Both sides must move alike, or the axle would end up off centre.
                     EXPECT_NEAR(a.wheelL.x, -a.wheelR.x, 0.01f);
                 }},
        TuneCase{"Travel", "susp_pickup_rear", "suspensions_travel", 0.3f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions&, float value) {
                     // The exact value is expected because the easing has ended by the time of the
                     // second snapshot.
                     EXPECT_FLOAT_EQ(a.left.springMaxLength, value);
                     EXPECT_FLOAT_EQ(a.right.springMaxLength, value);
                     EXPECT_GT(a.drop, b.drop + 0.02f) << "a longer spring lets the wheel hang lower";
                 }},
        TuneCase{"Stiffness", "susp_pickup_rear", "suspensions_stiffness", 84000.0f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions&, float value) {
                     // The stiffness arrives as the spring's greatest force. The travel stays the
                     // same, so the same load presses the spring in less.
                     EXPECT_FLOAT_EQ(a.left.springMaxForce, value);
                     EXPECT_FLOAT_EQ(a.right.springMaxForce, value);
                     EXPECT_GT(a.drop, b.drop + 0.008f) << "a stiffer spring is compressed less";
                 }},
        TuneCase{"Damping", "susp_pickup_front", "suspensions_damping", 6000.0f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions&, float value) {
                     EXPECT_FLOAT_EQ(a.left.damperBumpForce, value);
                     EXPECT_FLOAT_EQ(a.right.damperBumpForce, value);
                     // Bump and rebound are tuned apart: this id must leave the other damper force
                     // alone, and the next case checks the reverse.
                     EXPECT_FLOAT_EQ(a.left.damperReboundForce, b.left.damperReboundForce);
                 }},
        TuneCase{"Rebound", "susp_pickup_front", "suspensions_rebound", 5000.0f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions&, float value) {
                     EXPECT_FLOAT_EQ(a.left.damperReboundForce, value);
                     EXPECT_FLOAT_EQ(a.right.damperReboundForce, value);
                     EXPECT_FLOAT_EQ(a.left.damperBumpForce, b.left.damperBumpForce);
                 }},
        TuneCase{"SteeringOnARearAxle", "susp_pickup_rear", "suspensions_steering", 0.3f,
                 [](const Snapshot&, const Snapshot& a, const Suspensions&, float value) {
                     // A rear axle takes the value with its sign turned: 0.3 becomes -0.3.
                     EXPECT_FLOAT_EQ(a.steerCoefficient, -value);
                 }},
        TuneCase{"SteeringOnAFrontAxle", "susp_pickup_front", "suspensions_steering", 0.3f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions&, float) {
                     // A front axle keeps the coefficient it had, whatever value is tuned.
                     EXPECT_FLOAT_EQ(a.steerCoefficient, b.steerCoefficient);
                 }},
        TuneCase{"AnotherId", "susp_pickup_rear", "wheels_width", 0.9f,
                 [](const Snapshot& b, const Snapshot& a, const Suspensions&, float) {
                     // An id that belongs to the wheels also reaches OnTune here, and must pass
                     // without touching any of the six values.
                     EXPECT_EQ(a.setFields, b.setFields);
                     // The mount point is read back from the wheel object every step.
                     eng::WheelSettings left = a.left;
                     // Changed in a copy, so the snapshot itself stays as it was taken.
                     left.mountPoint = b.left.mountPoint;
                     EXPECT_EQ(eng::Json::Write(left), eng::Json::Write(b.left));
                     Near(a.anchorL, b.anchorL, "left anchor");
                     EXPECT_FLOAT_EQ(a.steerCoefficient, b.steerCoefficient);
                 }}),
    [](const ::testing::TestParamInfo<TuneCase>& info) { return std::string(info.param.name); });

TEST(Suspensions, EachTuneIdSetsTheFieldOfItsName) {
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 0.2);
    // SetNamed returns null for a null vehicle, so the check on the set also catches a failed
    // creation.
    SuspensionsVehicle* set = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(set, nullptr);
    // Pairs each id with a pointer to the member it should set, so one loop can check the field
    // that is meant and the five that are not.
    const std::pair<const char*, float SuspensionsVehicle::*> ids[] = {
        {"suspensions_width", &SuspensionsVehicle::width},         {"suspensions_travel", &SuspensionsVehicle::travel},
        {"suspensions_stiffness", &SuspensionsVehicle::stiffness}, {"suspensions_damping", &SuspensionsVehicle::damping},
        {"suspensions_rebound", &SuspensionsVehicle::rebound},     {"suspensions_steering", &SuspensionsVehicle::steering}};
    float value = 0.61f;
    for (const auto& [id, field] : ids) {
        set->OnTune(id, value);
        EXPECT_FLOAT_EQ(set->*field, value) << id;
        for (const auto& [other, otherField] : ids) {
            // Skips the field just set by comparing member pointers, not values.
            if (otherField == field) continue;
            EXPECT_NE(set->*otherField, value) << id << " also set " << other;
        }
        // Each id gets its own value, 0.61, then 0.71 and so on. With a shared value, a field set
        // in an earlier round would look like one set by mistake. The values must also differ from
        // the defaults of fields not yet tuned.
        value += 0.1f;
    }
}

TEST(Suspensions, SaveTuneDataWritesTheSixValuesIntoTheGivenRecordOrItsOwnAndNothingElse) {
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 0.2);
    SuspensionsVehicle* set = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->suspensionsData);
    // The whole vehicle record as text, to be compared after both saves.
    const std::string vehicleBefore = eng::Json::Write(*v->vehicleData);
    set->OnTune("suspensions_width", 0.75f);
    set->OnTune("suspensions_travel", 0.25f);
    set->OnTune("suspensions_stiffness", 50000.0f);
    set->OnTune("suspensions_damping", 4500.0f);
    set->OnTune("suspensions_rebound", 4100.0f);
    set->OnTune("suspensions_steering", 0.2f);
    // The arguments follow the order of the tunes above: width, travel, stiffness, damping,
    // rebound, steering.
    const SuspensionsData expected("susp_pickup_rear", 0.75f, 0.25f, 50000.0f, 4500.0f, 4100.0f, 0.2f);

    // Taken after the tunes and before the first save, so it shows whether saving into another
    // record also writes to the set's own.
    const std::string ownBefore = eng::Json::Write(*set->suspensionsData);
    // Starts with six zeros, so each value that matches later must have been written by the save.
    SuspensionsData given("susp_pickup_rear", 0, 0, 0, 0, 0, 0);
    set->SaveTuneData(&given);
    EXPECT_TRUE(given.IsEquals(&expected)) << eng::Json::Write(given);
    EXPECT_EQ(eng::Json::Write(*set->suspensionsData), ownBefore);

    // Null means the set's own record.
    set->SaveTuneData(nullptr);
    EXPECT_TRUE(set->suspensionsData->IsEquals(&expected)) << eng::Json::Write(*set->suspensionsData);
    // The set's record came from the catalogue's defaults: it stays out of the vehicle's list
    // until the workshop adds it, and nothing of the vehicle's record changed.
    EXPECT_EQ(eng::Json::Write(*v->vehicleData), vehicleBefore);
}

TEST(Suspensions, OnDataChangedRestoresTheRecordsValues) {
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 0.5);
    SuspensionsVehicle* set = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(set, nullptr);
    Suspensions& pair = *set->suspensions.front();
    // Read before the tunes: these are the values the record still holds, since nothing below
    // saves.
    const float travel = set->travel, width = set->width;
    const eng::Vector3 anchor = pair.wheelControllerPosL->localPosition();
    set->OnTune("suspensions_travel", 0.33f);
    set->OnTune("suspensions_width", 0.8f);
    // Lets the tuned values take effect, so that the return is a real change in the wheels and
    // anchors too.
    world.rt.RunFor(0.5);
    // Tunes that were not saved are dropped here, as the set reads its record again.
    set->OnDataChanged();
    world.rt.RunFor(0.5);
    EXPECT_FLOAT_EQ(set->travel, travel);
    EXPECT_FLOAT_EQ(set->width, width);
    // The restored values must also get through to the wheel controller and the anchor, not just
    // to the set's fields.
    EXPECT_FLOAT_EQ(pair.wheelVehicleL->settings.springMaxLength, travel);
    EXPECT_NEAR(pair.wheelControllerPosL->localPosition().x, anchor.x, 1e-4f);
}

// A saved record is found by the item's id; steering comes from it only on a rear suspension, and
// a rear pair ends with minus the record's steering whether it steers or not (as built).
TEST(Suspensions, SavedRecordsSteerOnlyARearAxleAndARearPairAlwaysTakesMinusSteering) {
    VehicleWorld world;
    auto item = world.Item("pickup_classic");
    auto data = VehicleWorld::CopyOfDefault(*item);
    // Both records carry a steering of 0.3, so the different results below come from the axle.
    // They are added before the vehicle is created, because the sets look for their record while
    // it is built.
    data->suspensionsData.push_back(std::make_shared<SuspensionsData>("susp_pickup_front", 0.1f, 0.22f, 40000.0f, 4100.0f, 3500.0f, 0.3f));
    data->suspensionsData.push_back(std::make_shared<SuspensionsData>("susp_pickup_rear", 0.72f, 0.22f, 40000.0f, 4100.0f, 3500.0f, 0.3f));
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", data, 0.2);
    SuspensionsVehicle* front = test::SetNamed(v, "susp_pickup_front");
    SuspensionsVehicle* rear = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_TRUE(front && rear);
    // Compares pointers: the set works on the very record in the vehicle's list, so saving into
    // its own record changes the vehicle's data.
    EXPECT_EQ(front->suspensionsData, data->suspensionsData[0]);
    EXPECT_EQ(rear->suspensionsData, data->suspensionsData[1]);
    EXPECT_FLOAT_EQ(front->width, 0.1f);
    EXPECT_FLOAT_EQ(front->travel, 0.22f);
    // The record says 0.3, but a front suspension ignores it.
    EXPECT_FLOAT_EQ(front->steering, 0.0f);
    EXPECT_FLOAT_EQ(rear->steering, 0.3f);
    Suspensions& f = *front->suspensions.front();
    Suspensions& r = *rear->suspensions.front();
    EXPECT_TRUE(f.isSteering);
    // The front group takes the coefficient of the pair itself, not one from the record.
    EXPECT_FLOAT_EQ(f.PackageWheelGroup()->steerCoefficient, f.steerCoefficient);
    EXPECT_FALSE(r.isSteering);
    // The pair doesn't steer, yet its group still gets the record's value with the sign turned.
    EXPECT_FLOAT_EQ(r.PackageWheelGroup()->steerCoefficient, -0.3f);
    EXPECT_FLOAT_EQ(r.wheelVehicleL->settings.springMaxForce, 40000.0f);
}

TEST(Suspensions, EveryCatalogueSuspensionHasItsDefaultsWithinItsLimitsAndASetWithoutARecordTakesThem) {
    VehicleWorld world;
    const SuspensionList* list = SuspensionList::instance.Get();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->suspensions.empty());
    for (const auto& s : list->suspensions) {
        SCOPED_TRACE(s->name_id);
        EXPECT_LE(s->minWidth, s->default_width);
        EXPECT_GE(s->maxWidth, s->default_width);
        EXPECT_LE(s->minTravel, s->default_travel);
        EXPECT_GE(s->maxTravel, s->default_travel);
        // Strictly above zero, as is the stiffness: a tune at its lower limit must still leave a
        // spring with length and force.
        EXPECT_GT(s->minTravel, 0.0f);
        EXPECT_LE(s->minStiffness, s->default_stiffness);
        EXPECT_GE(s->maxStiffness, s->default_stiffness);
        EXPECT_GT(s->minStiffness, 0.0f);
        EXPECT_LE(s->minDamping, s->default_damping);
        EXPECT_GE(s->maxDamping, s->default_damping);
        EXPECT_LE(s->minRebound, s->default_rebound);
        EXPECT_GE(s->maxRebound, s->default_rebound);
        EXPECT_FALSE(s->suspensions_mount_params.empty());
    }
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 0.2);
    // With no saved records, the values checked below can come from nowhere but the catalogue.
    ASSERT_TRUE(v->vehicleData->suspensionsData.empty());
    for (const char* id : {"susp_pickup_front", "susp_pickup_rear"}) {
        SuspensionsVehicle* set = test::SetNamed(v, id);
        ASSERT_NE(set, nullptr) << id;
        const SuspensionItem& item = *set->suspensionItem;
        EXPECT_FLOAT_EQ(set->width, item.default_width) << id;
        EXPECT_FLOAT_EQ(set->travel, item.default_travel) << id;
        EXPECT_FLOAT_EQ(set->stiffness, item.default_stiffness) << id;
        EXPECT_FLOAT_EQ(set->damping, item.default_damping) << id;
        EXPECT_FLOAT_EQ(set->rebound, item.default_rebound) << id;
        // Both wheels are checked, since each has a controller with its own settings.
        for (auto* w : {set->suspensions.front()->wheelVehicleL.Get(), set->suspensions.front()->wheelVehicleR.Get()}) {
            EXPECT_FLOAT_EQ(w->settings.springMaxLength, item.default_travel) << id;
            EXPECT_FLOAT_EQ(w->settings.springMaxForce, item.default_stiffness) << id;
            EXPECT_FLOAT_EQ(w->settings.damperBumpForce, item.default_damping) << id;
            EXPECT_FLOAT_EQ(w->settings.damperReboundForce, item.default_rebound) << id;
            // These three are not compared with the item: the same constants are expected on both
            // axles.
            EXPECT_FLOAT_EQ(w->settings.depenetrationSpring, 0.01f);
            EXPECT_FLOAT_EQ(w->settings.depenetrationDamping, 0.5f);
            EXPECT_FLOAT_EQ(w->settings.rimOffset, 0.0f);
        }
    }
    // Taking the defaults must not add records to the vehicle's list.
    EXPECT_TRUE(v->vehicleData->suspensionsData.empty());
}

TEST(Suspensions, APairWithoutItsWheelGroupLogsTheAxleAndNeverInitialises) {
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 0.2);
    ASSERT_NE(v, nullptr);
    // A set built by hand below a real vehicle, so the vehicle is found but the pair's wheel group
    // is not.
    eng::GameObject* root = eng::GameObject::Create("StraySet");
    root->transform()->SetParent(v->transform(), false);
    auto* set = root->AttachComponent<SuspensionsVehicle>();
    eng::GameObject* pairObject = eng::GameObject::Create("Pair");
    pairObject->transform()->SetParent(root->transform(), false);
    auto* pair = pairObject->AttachComponent<Suspensions>();
    pair->wheelGroupName = "no_such_group";
    // Awake is called by hand, the set before its pair; after both, the set must know the pair, or
    // Initialize would have nothing to set up.
    set->Awake();
    pair->Awake();
    ASSERT_EQ(set->suspensions.size(), 1u);
    // Opened before Initialize, so that it also catches what is logged during the delayed set-up.
    eng::LogCapture log;
    set->Initialize(SuspensionList::instance->GetSuspensionByNameID("susp_pickup_rear"));
    world.rt.RunFor(1.0);
    // The message names the axle of the suspension item, "rear", and not the pair's
    // wheelGroupName.
    EXPECT_TRUE(log.Has(eng::LogLevel::Error, "WheelGroup with name rear not found.")) << log.Lines().size();
    EXPECT_FALSE(pair->isInitialized);
}

TEST(Suspensions, CastShadowsOnlyAtTheHighestQuality) {
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 0.2);
    SuspensionsVehicle* set = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->rendererLods.size(), 3u);
    ASSERT_NE(set->qualityLevelListener.Get(), nullptr);
    // The highest level stands in the middle, so shadows are seen to go on and then off again.
    for (int level : {3, 4, 0}) {
        set->qualityLevelListener->onQualityChanged.Invoke(level);
        for (const auto& r : set->rendererLods) EXPECT_EQ(r->castShadows, level == 4) << level;
    }
}

// The dirt materials each renderer of a set made for itself go with the set when it is swapped.
TEST(Suspensions, ASwappedSetLeavesNoDirtRendererOrMaterialBehind) {
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 0.2);
    SuspensionsVehicle* old = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(old, nullptr);
    // Weak pointers watch the materials without keeping them alive; shared ones would make the
    // check after the swap fail every time.
    std::vector<std::weak_ptr<eng::Material>> materials;
    std::vector<eng::MeshDrawer*> renderers;
    for (const auto& r : old->rendererLods) {
        renderers.push_back(r.Get());
        for (const auto& m : r->materials()) materials.push_back(m);
    }
    ASSERT_FALSE(materials.empty());
    // Looks a renderer up by its address in the vehicle's list of dirt renderers.
    auto inDirt = [&](const eng::MeshDrawer* r) {
        for (const auto& d : v->dirtRenderers)
            if (d.Get() == r) return true;
        return false;
    };
    // Confirms the starting point: without it, a set that never registered its renderers would
    // seem to have been cleaned up.
    for (auto* r : renderers) ASSERT_TRUE(inDirt(r));

    // Installs the same item again on axle 1, the rear one. Even an equal suspension must come as
    // a new set.
    auto task = v->vehicleAssemblyManager->InstallSuspensions(v, old->suspensionItem, 1);
    ASSERT_TRUE(world.rt.RunUntil([&] { return task.IsCompleted(); }, 3.0));
    // Gives the removal of the old set a few frames to finish before its materials are looked for.
    world.rt.Frames(3);
    SuspensionsVehicle* fresh = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, old);
    for (const auto& m : materials) EXPECT_TRUE(m.expired());
    // A removed renderer must leave the list as well, not stay there as an entry that leads to
    // null.
    for (const auto& d : v->dirtRenderers) EXPECT_TRUE(d.Get() != nullptr);
    for (const auto& r : fresh->rendererLods) EXPECT_TRUE(inDirt(r.Get()));
}

// Spring and damper changes reach the wheels at the next step and ease in, so the body rises or
// sinks smoothly instead of being kicked.
TEST(Suspensions, SpringChangesReachTheNextStepWithoutAJumpInTheBody) {
    VehicleWorld world;
    VehicleMain* v = test::CreateSettled(world, "pickup_classic", nullptr, 3.0);
    SuspensionsVehicle* rear = test::SetNamed(v, "susp_pickup_rear");
    SuspensionsVehicle* front = test::SetNamed(v, "susp_pickup_front");
    ASSERT_TRUE(rear && front);
    eng::WheelController* wheel = rear->suspensions.front()->wheelVehicleL.Get();
    const float y0 = v->transform()->position().y;
    // The body must be at rest first, or leftover bouncing would be counted as a kick from the
    // tune.
    ASSERT_LT(std::fabs(v->rb->velocity().y), 0.02f);
    // Both axles are changed together, so the body is lifted at both ends. Halving the damping
    // leaves less to hold back a sudden push, which makes the test stricter.
    for (SuspensionsVehicle* s : {rear, front}) {
        s->OnTune("suspensions_travel", s->travel * 1.6f);
        s->OnTune("suspensions_stiffness", s->stiffness * 1.5f);
        s->OnTune("suspensions_damping", s->damping * 0.5f);
    }
    // OnTune has already set the field, so this is the new travel, and target / 1.6 is the old
    // one. From 0.2 m the target is 0.32 m, and after one step the wheel must be above 0.2 m.
    const float target = rear->travel;
    world.rt.Step(0.05);
    EXPECT_GT(wheel->settings.springMaxLength, target / 1.6f) << "the change reached the next step";
    // The kick shows as the largest change of the body's vertical speed in one step.
    float kick = 0.0f, last = v->rb->velocity().y;
    // Two seconds in steps of 0.02 s, enough for the easing to end at the exact target.
    for (int i = 0; i < 100; ++i) {
        world.rt.Step(0.02);
        kick = std::max(kick, std::fabs(v->rb->velocity().y - last));
        last = v->rb->velocity().y;
    }
    EXPECT_FLOAT_EQ(wheel->settings.springMaxLength, target);
    EXPECT_GT(v->transform()->position().y, y0 + 0.05f) << "the longer, stiffer springs lift the body";
    // 0.08 m/s within a step of 0.02 s is an average acceleration of 4 m/s².
    EXPECT_LT(kick, 0.08f) << "the body's vertical speed changed by " << kick << " m/s in one step";
}

}  // namespace
}  // namespace offroad

namespace offroad {
namespace {

// Nothing of a pair acts before its set-up has waited 0.05 s and the end of a frame.
TEST(Suspensions, APairActsOnlyAfterItsSetUpHasWaited) {
    test::VehicleWorld world;
    auto item = world.Item("pickup_classic");
    // Started directly, because CreateSettled would not return until the pairs were set up.
    auto c = world.Start(item, test::VehicleWorld::CopyOfDefault(*item));
    ASSERT_TRUE(world.rt.RunUntil([&] { return c->task.IsCompleted(); }, 10.0));
    VehicleMain* v = c->task.Result();
    ASSERT_NE(v, nullptr);
    SuspensionsVehicle* rear = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(rear, nullptr);
    // The first set has to be ready before it is replaced, so the wait seen below belongs to the
    // second one alone.
    ASSERT_TRUE(world.rt.RunUntil([&] { return rear->suspensions.front()->isInitialized; }, 1.0));
    // The fresh set's own wait, seen on a second install.
    auto task = v->vehicleAssemblyManager->InstallSuspensions(v, rear->suspensionItem, 1);
    // RunUntil stops once the install is done, which leaves the new pair still waiting.
    ASSERT_TRUE(world.rt.RunUntil([&] { return task.IsCompleted(); }, 3.0));
    SuspensionsVehicle* fresh = test::SetNamed(v, "susp_pickup_rear");
    ASSERT_NE(fresh, nullptr);
    Suspensions& pair = *fresh->suspensions.front();
    EXPECT_FALSE(pair.isInitialized);
    // One step of 0.02 s is shorter than the wait of 0.05 s, so the pair must still be idle.
    world.rt.Step(0.02);
    EXPECT_FALSE(pair.isInitialized);
    // With the step before, 0.12 s have passed: more than the wait and the end of a frame after
    // it.
    world.rt.RunFor(0.1);
    EXPECT_TRUE(pair.isInitialized);
}

// Steering turns the knuckles with the wheels, and a steering ram slides with the angle.
TEST(Suspensions, KnucklesAndRamsFollowTheSteering) {
    test::VehicleWorld world;
    // Counted because the checks below sit behind conditions: a vehicle that lost its knuckle or
    // ram would otherwise pass with nothing checked.
    int knuckles = 0, rams = 0;
    for (const char* vehicle : {"pickup_classic", "crawler_proto"}) {
        SCOPED_TRACE(vehicle);
        VehicleMain* v = test::CreateSettled(world, vehicle, nullptr, 0.5);
        ASSERT_NE(v, nullptr);
        SuspensionsVehicle* front = test::SetOn(v, 0);
        ASSERT_NE(front, nullptr);
        Suspensions& pair = *front->suspensions.front();
        eng::VehicleController* vc = v->vehicleController.Get();
        vc->input.automaticInputFromProviders = false;
        vc->input.steeringInput = 1.0f;
        // Gives the wheels time to turn towards full lock.
        world.rt.RunFor(1.0);
        const float steer = pair.wheelVehicleL->steerAngle;
        // A clear angle is needed, as a knuckle that stayed straight would be within the tolerance
        // of a small one.
        ASSERT_GT(std::fabs(steer), 10.0f);
        if (pair.knuckleL) {
            ++knuckles;
            const eng::Vector3 out = v->transform()->WorldToLocalDirection(pair.knuckleL->forward());
            // The left knuckle faces -x when straight, so x is negated to make that zero: (-1, 0,
            // 0) gives 0 degrees, and (-0.87, 0, 0.5) gives about 30.
            const float yawDeg = glm::degrees(std::atan2(out.z, -out.x));
            // Just the sizes are compared, since the two angles may count in opposite directions.
            EXPECT_NEAR(std::fabs(yawDeg), std::fabs(steer), 3.0f) << "the left knuckle faces out along the wheel's axle";
        }
        if (auto* ram = pair.gameObject->FindComponent<PistonSteeringModule>()) {
            ++rams;
            // The pistons rest at plus and minus the same x and slide the same way. With a rest of
            // 0.2, a factor of 0.002 and 30 degrees on both wheels, the left goes to 0.26 and the
            // right to -0.14.
            EXPECT_NEAR(ram->steeringPistonL->localPosition().x,
                        ram->steeringPistonInitX + pair.wheelVehicleL->steerAngle * ram->steerPistonAdjustX, 1e-4f);
            EXPECT_NEAR(ram->steeringPistonR->localPosition().x,
                        pair.wheelVehicleR->steerAngle * ram->steerPistonAdjustX - ram->steeringPistonInitX, 1e-4f);
        }
        // Both vehicles use one world, so the first has to be gone before the second is created;
        // the frames after this let the removal finish.
        eng::Destroy(v->gameObject);
        world.rt.Frames(2);
    }
    // Of the two vehicles, exactly one has a left knuckle and exactly one has a steering ram.
    EXPECT_EQ(knuckles, 1);
    EXPECT_EQ(rams, 1);
}

}  // namespace
}  // namespace offroad
