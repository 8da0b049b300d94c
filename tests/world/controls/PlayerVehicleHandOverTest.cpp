// The spawner hands the player's ready vehicle to the in-game controls the scene has published,
// and to nothing once they are gone.
#include <gtest/gtest.h>

#include <memory>

#include "tests/world/WorldTestFixture.h"
#include "vehicle/assembly/PlayerVehicleControls.h"
#include "vehicle/assembly/VehicleSpawner.h"

namespace offroad::test {
namespace {

struct HandOverWorld : ControlsWorld {
    HandOverWorld() {
        spawner = eng::GameObject::Create("Spawner")->AttachComponent<VehicleSpawner>();
        rt.Step();
    }
    // The saved vehicle 1 once it is ready.
    VehicleMain* SpawnSaved() {
        auto got = std::make_shared<VehicleMain*>(nullptr);
        spawner->StartRoutine(spawner->SpawnVehicle(1, [got](VehicleMain* v) { *got = v; }));
        EXPECT_TRUE(rt.RunUntil([&] { return *got != nullptr; }, 10.0));
        return *got;
    }
    VehicleSpawner* spawner = nullptr;
};

}  // namespace

TEST(PlayerVehicleHandOverTest, TheControlsPublishThemselvesAndTakeTheSpawnedVehicle) {
    HandOverWorld w;
    ASSERT_NE(w.controls, nullptr);
    EXPECT_EQ(PlayerVehicleControls::Current(), w.controls);
    EXPECT_EQ(w.controls->vehicle.Get(), nullptr);
    VehicleMain* vehicle = w.SpawnSaved();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(w.controls->vehicle.Get(), vehicle);
    EXPECT_EQ(VehicleSpawner::PlayerVehicle(), vehicle);
}

TEST(PlayerVehicleHandOverTest, WithTheControlsGoneTheVehicleIsStillSpawnedAndBoundToNothing) {
    HandOverWorld w;
    eng::Destroy(w.root);
    w.rt.Step();
    EXPECT_EQ(PlayerVehicleControls::Current(), nullptr);
    VehicleMain* vehicle = w.SpawnSaved();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(w.spawner->vehicle.Get(), vehicle);
}

}  // namespace offroad::test
