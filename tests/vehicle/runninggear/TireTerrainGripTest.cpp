// A tire's catalogue entry gives its wheels their grip per kind of ground, on top of the friction
// coefficients every tire sets; values that are not numbers or below 0 do not reach the wheels.
#include <cmath>

#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/TiresVehicle.h"

namespace offroad {
namespace {

TEST(TireTerrainGripTest, EachTiresTableReachesEveryWheelItIsOnWithTheSharedCoefficientsKept) {
    // One row per catalogue tire, with the grip expected on its wheels. In these rows anti-lock is
    // off just where forward grip on mud is at least that on ground, as with 0.95 and 0.95 or 1.0
    // and 0.85.
    const struct {
        const char* tires;
        float groundForward, mudForward, mudSideways;
        bool antiLock;
    } cases[] = {
        {"tires_allterrain", 1.0f, 0.7f, 0.6f, true},
        {"tires_mud", 0.95f, 0.95f, 0.85f, false},
        {"tires_road", 1.1f, 0.45f, 0.4f, true},
        {"tires_paddle", 0.85f, 1.0f, 0.7f, false},
    };
    for (const auto& c : cases) {
        test::VehicleWorld world;
        auto item = world.Item("scout_4x4");
        ASSERT_NE(item, nullptr);
        auto record = test::VehicleWorld::CopyOfDefault(*item);
        for (auto& a : record->axleDatas) a->tiresInstalled = c.tires;
        VehicleMain* v = world.Create(item, record);
        ASSERT_NE(v, nullptr) << c.tires;
        const auto wheels = v->vehicleController->Wheels();
        // Without this check an empty wheel list would skip the loop and the case would pass
        // untested.
        ASSERT_FALSE(wheels.empty());
        for (auto* w : wheels) {
            const eng::WheelSettings& s = w->settings;
            // The terrain table is kept apart from these two coefficients: whatever the tire, they
            // stay at the shared constants.
            EXPECT_FLOAT_EQ(s.forwardFriction.forceCoefficient, TiresVehicle::frictionForce) << c.tires;
            EXPECT_FLOAT_EQ(s.sidewaysFriction.slipCoefficient, TiresVehicle::frictionSlip) << c.tires;
            EXPECT_FLOAT_EQ(s.TerrainGripOn(*eng::FrictionPreset::Grass()).forward, c.groundForward) << c.tires;
            // Grass and road both answer with the table's ground value; mud has its own entry, and
            // ice, having none, gets 1.
            EXPECT_FLOAT_EQ(s.TerrainGripOn(*eng::FrictionPreset::Road()).forward, c.groundForward) << c.tires;
            EXPECT_FLOAT_EQ(s.TerrainGripOn(*eng::FrictionPreset::Mud()).forward, c.mudForward) << c.tires;
            EXPECT_FLOAT_EQ(s.TerrainGripOn(*eng::FrictionPreset::Mud()).sideways, c.mudSideways) << c.tires;
            EXPECT_FLOAT_EQ(s.TerrainGripOn(*eng::FrictionPreset::Ice()).forward, 1.0f) << c.tires << ": not in its table";
            EXPECT_EQ(s.antiLockBrakes, c.antiLock) << c.tires;
        }
    }
}

// Three entries go in and two come out: the one without a name is dropped, so grip[1] is built
// from the item's third entry.
TEST(TireTerrainGripTest, UnnamedEntriesAreSkippedAndBadValuesBecomeOneOrZero) {
    TiresItem item;
    item.tireTerrainParams.resize(3);
    // A value that is not a number becomes 1, and a negative one becomes 0.
    item.tireTerrainParams[0] = {"mud", NAN, -0.5f};
    item.tireTerrainParams[1] = {"", 2.0f, 2.0f};
    // Infinity counts as not a number and becomes 1, while 1.2 passes through: grip above 1 is not
    // capped.
    item.tireTerrainParams[2] = {"ground", 1.2f, INFINITY};
    const auto grip = TiresVehicle::TerrainGripOf(&item);
    ASSERT_EQ(grip.size(), 2u);
    EXPECT_EQ(grip[0].terrain, "mud");
    EXPECT_FLOAT_EQ(grip[0].forward, 1.0f);
    EXPECT_FLOAT_EQ(grip[0].sideways, 0.0f);
    EXPECT_EQ(grip[1].terrain, "ground");
    EXPECT_FLOAT_EQ(grip[1].forward, 1.2f);
    EXPECT_FLOAT_EQ(grip[1].sideways, 1.0f);
    EXPECT_TRUE(TiresVehicle::TerrainGripOf(nullptr).empty());
    EXPECT_TRUE(TiresVehicle::BrakesWithAntiLock({})) << "a tyre with no table is a road tyre";
    // A table that names only ground still brakes with anti-lock, even with a grip as low as 0.5.
    EXPECT_TRUE(TiresVehicle::BrakesWithAntiLock({{"ground", 0.5f, 0.5f}}));
}

}  // namespace
}  // namespace offroad
