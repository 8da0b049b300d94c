// The map scene's spawner: the selected vehicle at the spawn point, facing its way; spawns that give
// no vehicle; the return after water; the spawner's lifetime.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/vehicle/VehicleTestWorld.h"
#include "frame/records/GameData.h"
#include "frame/save/GameDataController.h"
#include "frame/startup/SceneLoadingManager.h"
#include "platform/core/Log.h"
#include "platform/render/Components.h"
#include "frame/startup/GameManager.h"
#include "vehicle/body/MapIndicator.h"
#include "vehicle/assembly/PlayerVehicleSpawner.h"
#include "vehicle/assembly/SpawnVehicle.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/assembly/VehicleTrigger.h"

using namespace offroad;

namespace {

// Runs the spawner on a windowless world and checks what each spawn leaves behind: the vehicle,
// its position, the callbacks, the events and the map markers. Creation spreads over frames, so
// the tests start a routine, step the world until a callback counter moves, and only then use the
// vehicle. This fixture holds the shared state: a save folder of its own, a spawn point, a ready
// spawner and a count of its spawned events. Checks that something must not happen run a fixed
// time instead, because there is no event to wait for.
struct SpawnerWorld : test::VehicleWorld {
    SpawnerWorld() {
        // The game frame's autosave writes here, not into the player's data folder.
        saveDir = std::filesystem::temp_directory_path() / ("offroad-spawner-" + std::to_string(::getpid()));
        std::filesystem::create_directories(saveDir);
        if (auto* controller = GameDataController::instance.Get()) controller->saveFile = (saveDir / "gamedata.json").string();
        // The point lies off the origin, so a vehicle left at the origin fails the position
        // checks.
        point = eng::GameObject::Create("SpawnPoint")->transform();
        point->SetPosition(eng::Vector3(5.0f, 1.0f, 3.0f));
        spawner = eng::GameObject::Create("Spawner")->AttachComponent<VehicleSpawner>();
        spawner->spawnPoint = point;
        // The handler captures a raw `this`, so the fixture must stay at its address for as long
        // as the spawner can raise the event.
        spawner->OnVehicleSpawned.Subscribe([this] { ++spawnedEvents; });
        // One step gives the spawner its first update, which is when it reports itself ready, so
        // Start is called on a ready spawner.
        rt.Step();
    }

    // The count is kept beside the pointer so that "never called" (0 calls) differs from "called
    // with null" (1 call, no vehicle).
    struct Spawn {
        int calls = 0;
        VehicleMain* vehicle = nullptr;
    };
    // Returns before the vehicle exists. The callback holds its own reference to the result, so a
    // late call still writes to live memory even if the caller has dropped its copy.
    std::shared_ptr<Spawn> Start(int id) {
        auto s = std::make_shared<Spawn>();
        spawner->StartRoutine(spawner->SpawnVehicle(id, [s](VehicleMain* v) {
            ++s->calls;
            s->vehicle = v;
        }));
        return s;
    }

    ~SpawnerWorld() { std::filesystem::remove_all(saveDir); }

    // Named by process id, so parallel test processes do not share it. Fixtures within one process
    // do use the same path, so they must live one after another.
    std::filesystem::path saveDir;
    eng::Transform* point = nullptr;
    VehicleSpawner* spawner = nullptr;
    int spawnedEvents = 0;
};

}  // namespace

TEST(VehicleSpawnerTest, TheVehicleIsReadyAtTheSpawnPointFacingItsWayAfterTheRoutineEnded) {
    SpawnerWorld world;
    world.point->SetAnglesDeg(eng::Vector3(0.0f, 90.0f, 0.0f));
    auto spawn = world.Start(1);
    world.rt.Frames(2);
    // The routine ends a frame after it started the creation; the vehicle comes later.
    EXPECT_EQ(spawn->calls, 0);
    // RunUntil gives false if the 10 s pass first, and the ASSERT then stops the test before the
    // null vehicle is used.
    ASSERT_TRUE(world.rt.RunUntil([&] { return spawn->calls > 0; }, 10.0));
    VehicleMain* vehicle = spawn->vehicle;
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->vehicleData->name_id, "scout_4x4");
    EXPECT_EQ(world.spawner->vehicle.Get(), vehicle);
    EXPECT_EQ(world.spawnedEvents, 1);

    // Created facing (0, 180, 0), it ends up facing the spawn point's +x, where it was put.
    const eng::Vector3 forward = vehicle->transform()->forward();
    // A yaw of 90 degrees gives forward (sin 90, cos 90) = (1, 0) in x and z. The z check is the
    // tight one: 0.02 allows about 1.1 degrees of error, while x alone would allow about 11.
    EXPECT_NEAR(forward.x, 1.0f, 0.02f);
    EXPECT_NEAR(forward.z, 0.0f, 0.02f);
    const eng::Vector3 at = vehicle->transform()->position();
    EXPECT_NEAR(at.x, 5.0f, 0.1f);
    EXPECT_NEAR(at.z, 3.0f, 0.1f);

    // Its engine is started, and it stays where it was put: no frozen axes on the player's vehicle.
    world.rt.RunFor(2.0);
    EXPECT_TRUE(vehicle->vehicleController->engine.IsRunning());
    EXPECT_FALSE(vehicle->rb->freezePositionX || vehicle->rb->freezePositionZ);
    // Counted again after two more seconds, so a second callback or event arriving late also fails
    // the test.
    EXPECT_EQ(spawn->calls, 1);
    EXPECT_EQ(world.spawnedEvents, 1);
}

TEST(VehicleSpawnerTest, NoRecordOrNoCatalogueEntryGivesNoVehicleAndNoCallback) {
    SpawnerWorld world;
    // Changed once for both cases. It matters to the second only because the front record is the
    // one that id 1 selects; id 99 is meant to fail before any name is looked up.
    GameData::instance->vehicleDatas.front()->name_id = "no_such_vehicle";
    struct Case {
        const char* what;
        int id;
    };
    for (const Case c : {Case{"an id without a saved record", 99}, Case{"a record naming no catalogue vehicle", 1}}) {
        // Made anew for each case, so the error logged for the first cannot satisfy the check of
        // the second.
        eng::LogCapture log;
        auto spawn = world.Start(c.id);
        int readyCalls = 0;
        // A non-null marker that is never dereferenced. Finding null here later proves that the
        // callback passed null, not that the variable kept its starting value.
        eng::GameObject* given = reinterpret_cast<eng::GameObject*>(1);
        world.spawner->StartRoutine(world.spawner->SpawnPlayerVehicle(c.id, [&](eng::GameObject* v) {
            ++readyCalls;
            given = v;
        }));
        world.rt.RunFor(2.0);
        EXPECT_EQ(spawn->calls, 0) << c.what;
        EXPECT_EQ(world.spawnedEvents, 0) << c.what;
        EXPECT_FALSE(world.spawner->vehicle) << c.what;
        // The game frame alone hears of it, with none.
        EXPECT_EQ(readyCalls, 1) << c.what;
        EXPECT_EQ(given, nullptr) << c.what;
        EXPECT_TRUE(log.HasContaining(eng::LogLevel::Error, "VehicleSpawner: no vehicle for id")) << c.what;
    }
}

// Unlike an unknown id or name, the record and the catalogue entry are both found here, so the
// failure comes only once creation is under way and must still reach the ready callback.
TEST(VehicleSpawnerTest, ACreationThatEndsWithoutAVehicleTellsTheGameFrame) {
    SpawnerWorld world;
    // The template key names nothing in the content packs: the creation ends with none.
    world.Item("scout_4x4")->loadablePrefabKey = "no_such_template";
    int readyCalls = 0;
    eng::GameObject* given = reinterpret_cast<eng::GameObject*>(1);
    world.spawner->StartRoutine(world.spawner->SpawnPlayerVehicle(1, [&](eng::GameObject* v) {
        ++readyCalls;
        given = v;
    }));
    ASSERT_TRUE(world.rt.RunUntil([&] { return readyCalls > 0; }, 10.0));
    EXPECT_EQ(given, nullptr);
    EXPECT_EQ(world.spawnedEvents, 0);
    world.rt.RunFor(1.0);
    EXPECT_EQ(readyCalls, 1);
}

// Whatever it met the water with, the vehicle is back upright on the spawn point, facing the point's
// heading (a tipped point still gives its heading) and at rest, so it does not roll straight back in.
TEST(VehicleSpawnerTest, AVehicleBackFromWaterStandsUprightAtRestOnTheSpawnPointFacingItsWay) {
    // The heading is the yaw expected in the end, given apart from the point's angles. For the
    // tipped point it is 200, so forward should be (sin 200, cos 200), about (-0.34, -0.94).
    struct Case {
        eng::Vector3 pointAngles;
        float headingDeg;
    };
    for (const Case& c : {Case{{0.0f, 90.0f, 0.0f}, 90.0f}, Case{{0.0f, -11.31f, 0.0f}, -11.31f},
                          Case{{8.0f, 200.0f, -5.0f}, 200.0f}}) {
        SCOPED_TRACE(c.headingDeg);
        SpawnerWorld world;
        world.point->SetAnglesDeg(c.pointAngles);
        auto spawn = world.Start(1);
        ASSERT_TRUE(world.rt.RunUntil([&] { return spawn->calls > 0; }, 10.0));
        VehicleMain* vehicle = spawn->vehicle;
        world.rt.RunFor(1.0);
        // Position, tilt, velocity and spin are all disturbed, so leaving out the reset of any one
        // of them shows in the checks below.
        vehicle->rb->SetPosition(eng::Vector3(30.0f, 0.5f, -20.0f));
        vehicle->rb->SetRotation(eng::Quat::Euler(eng::Vector3(0.0f, 30.0f, 70.0f)));
        vehicle->rb->SetVelocity(eng::Vector3(0.0f, -3.0f, 27.0f));
        vehicle->rb->SetAngularVelocity(eng::Vector3(0.4f, 1.5f, -2.0f));
        // Wheel spin is separate from the body's velocity. Wheels still turning under a body at
        // rest would drive it off the point again.
        for (auto* wheel : vehicle->vehicleController->Wheels()) wheel->angularVelocity = 60.0f;

        // No step follows before the checks, so the transform, the velocities and the wheels must
        // all be up to date when this call returns.
        world.spawner->RepositionVehicle(vehicle);
        const eng::Vector3 at = vehicle->transform()->position();
        EXPECT_NEAR(glm::length(at - world.point->position()), 0.0f, 1e-3f);
        // Catches the point's own tilt being copied: with 8 degrees of pitch and -5 of roll, up.y
        // would be about 0.987, far outside the tolerance.
        EXPECT_NEAR(vehicle->transform()->up().y, 1.0f, 1e-4f);
        const eng::Vector3 forward = vehicle->transform()->forward();
        EXPECT_NEAR(forward.x, std::sin(glm::radians(c.headingDeg)), 1e-3f);
        EXPECT_NEAR(forward.z, std::cos(glm::radians(c.headingDeg)), 1e-3f);
        EXPECT_NEAR(glm::length(vehicle->rb->velocity()), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(vehicle->rb->angularVelocity()), 0.0f, 1e-4f);
        // With no wheels the loop below would pass without checking anything.
        ASSERT_FALSE(vehicle->vehicleController->Wheels().empty());
        for (auto* wheel : vehicle->vehicleController->Wheels()) EXPECT_EQ(wheel->angularVelocity, 0.0f) << wheel->gameObject->name;

        // Left alone it stays where it was put, still facing that way.
        world.rt.RunFor(2.0);
        const eng::Vector3 later = vehicle->transform()->position();
        EXPECT_LT(std::hypot(later.x - at.x, later.z - at.z), 0.5f);
        EXPECT_NEAR(vehicle->transform()->forward().x, forward.x, 0.02f);
        EXPECT_LT(glm::length(vehicle->rb->velocity()), 0.5f);
    }
}

TEST(VehicleSpawnerTest, ReadyToSpawnFromTheFirstUpdateUntilDestroyedAndTheInstanceIsClearedWithIt) {
    // The plain world is used because SpawnerWorld steps once in its constructor, which would hide
    // the state before the first update.
    test::VehicleWorld world;
    auto* spawner = eng::GameObject::Create("Spawner")->AttachComponent<VehicleSpawner>();
    EXPECT_EQ(VehicleSpawner::instance.Get(), spawner);
    EXPECT_FALSE(VehicleSpawner::isReadyToSpawn);
    EXPECT_EQ(PlayerVehicleSpawner::Current(), spawner);
    world.rt.Step();
    EXPECT_TRUE(VehicleSpawner::isReadyToSpawn);
    // The instance and the ready flag are static and outlive the object, so they must be cleared
    // with it or the next world in this process would start with stale values.
    eng::Destroy(spawner->gameObject);
    world.rt.Step();
    EXPECT_FALSE(VehicleSpawner::isReadyToSpawn);
    EXPECT_FALSE(VehicleSpawner::instance);
    EXPECT_EQ(PlayerVehicleSpawner::Current(), nullptr);
}

TEST(VehicleMarkersTest, ATriggerFindsItsVehicleAndTheSceneScriptHoldsItInPlace) {
    SpawnerWorld world;
    auto spawn = world.Start(1);
    ASSERT_TRUE(world.rt.RunUntil([&] { return spawn->calls > 0; }, 10.0));
    VehicleMain* vehicle = spawn->vehicle;
    // Parented to the vehicle before the trigger is attached, since the trigger's vehicle is read
    // as soon as AttachComponent returns.
    auto* child = eng::GameObject::Create("Zone", vehicle->transform());
    EXPECT_EQ(child->AttachComponent<VehicleTrigger>()->vehicle.Get(), vehicle);

    auto* script = eng::GameObject::Create("Show")->AttachComponent<SpawnVehicle>();
    script->OnVehicleLoaded(vehicle);
    EXPECT_TRUE(vehicle->rb->freezePositionX);
    EXPECT_TRUE(vehicle->rb->freezePositionZ);
    // Only the horizontal position is held; height and yaw stay free.
    EXPECT_FALSE(vehicle->rb->freezePositionY || vehicle->rb->freezeRotationY);
}

TEST(VehicleSpawnerTest, ThePlayersVehicleDrivenIntoWaterIsBackOnTheSpawnPoint) {
    SpawnerWorld world;
    auto spawn = world.Start(1);
    ASSERT_TRUE(world.rt.RunUntil([&] { return spawn->calls > 0; }, 10.0));
    VehicleMain* vehicle = spawn->vehicle;
    world.rt.RunFor(1.0);
    auto* river = eng::GameObject::Create("River");
    river->tag = "water";
    river->transform()->SetPosition(eng::Vector3(-30.0f, 0.5f, 0.0f));
    auto* surface = river->AttachComponent<eng::BoxCollider>();
    surface->isTrigger = true;
    // Centred at (-30, 0.5, 0), the box spans x -36 to -24 and y -0.5 to 1.5, so the vehicle set
    // down at (-30, 1, 0) is inside it.
    surface->size = eng::Vector3(12.0f, 2.0f, 12.0f);
    world.rt.Step();

    vehicle->rb->SetPosition(eng::Vector3(-30.0f, 1.0f, 0.0f));
    // The spawn point is about 35 m from the water, so coming within 0.5 m of it in 2 s can only
    // be the return, not driving or drifting.
    ASSERT_TRUE(world.rt.RunUntil(
        [&] { return glm::length(vehicle->transform()->position() - world.point->position()) < 0.5f; }, 2.0));
}

TEST(VehicleSpawnerTest, AnotherPlayersVehicleIsMadeWhereAskedAndWaterTriggersLeaveItThere) {
    SpawnerWorld world;
    auto remote = test::VehicleWorld::CopyOfDefault(*world.Item("scout_4x4"));
    int calls = 0;
    VehicleMain* made = nullptr;
    world.spawner->SpawnNetworkVehicle(remote, eng::Vector3(-20.0f, 0.6f, 10.0f), [&](VehicleMain* v) {
        ++calls;
        made = v;
    });
    ASSERT_TRUE(world.rt.RunUntil([&] { return calls > 0; }, 10.0));
    ASSERT_NE(made, nullptr);
    // The vehicle carries the very record passed in, not the player's saved one.
    EXPECT_EQ(made->vehicleData, remote);
    EXPECT_NEAR(made->transform()->position().x, -20.0f, 0.1f);
    EXPECT_NEAR(made->transform()->position().z, 10.0f, 0.1f);
    // Not the player's vehicle: nothing of the player's is bound to it.
    EXPECT_FALSE(world.spawner->vehicle);
    EXPECT_EQ(world.spawnedEvents, 0);

    auto* river = eng::GameObject::Create("River");
    river->tag = "water";
    river->transform()->SetPosition(eng::Vector3(-20.0f, 0.5f, 10.0f));
    auto* surface = river->AttachComponent<eng::BoxCollider>();
    surface->isTrigger = true;
    surface->size = eng::Vector3(12.0f, 2.0f, 12.0f);
    world.rt.RunFor(1.0);
    // A return to the spawn point would put x near 5, some 25 m away, so half a metre of tolerance
    // still tells the two outcomes apart.
    EXPECT_NEAR(made->transform()->position().x, -20.0f, 0.5f);

    // A record naming no catalogue vehicle makes nothing.
    remote = test::VehicleWorld::CopyOfDefault(*world.Item("scout_4x4"));
    remote->name_id = "no_such_vehicle";
    world.spawner->SpawnNetworkVehicle(remote, eng::Vector3(0.0f), [&](VehicleMain*) { ++calls; });
    world.rt.RunFor(2.0);
    // Still the one call from the first spawn: a failed network spawn does not call back at all.
    EXPECT_EQ(calls, 1);
}

namespace {

// The scene's map as the spawner sees it, recording the markers it is asked for.
class MarkerLog : public eng::Component, public MapMarkers {
    ENG_COMPONENT(MarkerLog)
    void Awake() override { Publish(this, this); }
    // Undoes the Publish in Awake, so the spawner is not left with a pointer to a destroyed map.
    void OnDestroy() override { Withdraw(this); }
    // The caller and the log share one marker object, so later moves made by the vehicle can be
    // read through the log. Sprite, colour and size are only recorded beside it.
    std::shared_ptr<MapIndicator> AddIndicator(const std::string& id, const eng::Vector3& at, const std::string& sprite,
                                               const eng::Color& color, float size) override {
        auto m = std::make_shared<MapIndicator>();
        m->id = id;
        m->worldPosition = at;
        added.push_back({m, sprite, color, size});
        return m;
    }
    // Only records the request; the entry in `added` stays, so its size counts markers ever made,
    // not those still shown.
    void RemoveIndicator(const std::shared_ptr<MapIndicator>& m) override { removed.push_back(m); }
    void SetPlayerIndicator(const std::shared_ptr<MapIndicator>& m) override { player = m; }
    struct Added {
        std::shared_ptr<MapIndicator> marker;
        std::string sprite;
        eng::Color color;
        float size;
    };
    std::vector<Added> added;
    std::vector<std::shared_ptr<MapIndicator>> removed;
    std::shared_ptr<MapIndicator> player;
};

}  // namespace

TEST(VehicleSpawnerTest, ThePlayersAndOtherPlayersVehiclesGetTheirMarkersWhichFollowThemAndGoWithThem) {
    SpawnerWorld world;
    // The map must exist before the spawn, or there would be nothing to ask for the player's
    // marker.
    auto* map = eng::GameObject::Create("Map")->AttachComponent<MarkerLog>();
    auto spawn = world.Start(1);
    ASSERT_TRUE(world.rt.RunUntil([&] { return spawn->calls > 0; }, 10.0));
    VehicleMain* vehicle = spawn->vehicle;
    ASSERT_EQ(map->added.size(), 1u);
    // A copy, not a reference: the second vehicle's marker grows the vector, which may move its
    // elements. The copied entry still shares the live marker.
    const MarkerLog::Added player = map->added.front();
    EXPECT_EQ(player.marker->id, "player");
    EXPECT_EQ(player.color, eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(player.size, 32.0f);
    EXPECT_EQ(player.sprite, GameManager::instance->indicatorSprite.path);
    // The comparison above would also hold if both paths were empty.
    EXPECT_FALSE(player.sprite.empty());
    EXPECT_EQ(map->player, player.marker);
    EXPECT_EQ(vehicle->playerIndicator.value, player.marker);

    vehicle->rb->SetPosition(eng::Vector3(12.0f, 1.0f, -4.0f));
    world.rt.RunFor(0.1);
    // Compared with the vehicle's present position rather than with 12 and -4, because it may move
    // during the 0.1 s.
    EXPECT_NEAR(player.marker->worldPosition.x, vehicle->transform()->position().x, 1e-3f);
    EXPECT_NEAR(player.marker->worldPosition.z, vehicle->transform()->position().z, 1e-3f);
    // The marker turns opposite to the vehicle's yaw: a yaw of 90 gives a heading of -90.
    EXPECT_NEAR(player.marker->heading, -vehicle->transform()->anglesDeg().y, 1e-3f);

    int calls = 0;
    world.spawner->SpawnNetworkVehicle(test::VehicleWorld::CopyOfDefault(*world.Item("scout_4x4")),
                                       eng::Vector3(-20.0f, 0.6f, 10.0f), [&](VehicleMain*) { ++calls; });
    ASSERT_TRUE(world.rt.RunUntil([&] { return calls > 0; }, 10.0));
    ASSERT_EQ(map->added.size(), 2u);
    EXPECT_EQ(map->added[1].marker->id, "network-player");
    EXPECT_EQ(map->added[1].color, eng::Color(0.9411765f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(map->added[1].size, 24.0f);
    EXPECT_EQ(map->player, player.marker) << "another player's marker is not the one the minimap follows";

    eng::Destroy(vehicle->gameObject);
    world.rt.Step();
    // Exactly one removal: the other player's vehicle is still there, so its marker must stay.
    ASSERT_EQ(map->removed.size(), 1u);
    EXPECT_EQ(map->removed.front(), player.marker);
}
