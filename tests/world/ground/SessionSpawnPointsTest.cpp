// Where the players of an online session start on each map: the content tool's rows of level,
// dry, clear ground, and the map scene's points as the game loads them, where a truck left in
// neutral stands still.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneManager.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "tests/support/GameTestTypes.h"
#include "tests/world/ground/GarageLeftGame.h"
#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/MapScenery.h"
#include "tools/contentgen/SpawnPoints.h"
#include "tools/contentgen/TaskPlaces.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/body/VehicleMain.h"
#include "world/ground/TerrainManager.h"

using namespace offroad;
using eng::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// Height is left out, so two points on a slope are as far apart as they look on the map.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Degrees from +z towards +x of the way from a to b.
float Bearing(const Vector3& a, const Vector3& b) { return std::atan2(b.x - a.x, b.z - a.z) * 180.0f / kPi; }

// Takes angles in any turn, since a stored yaw and the result of atan2 may differ by whole
// circles. For 350 and 10 the remainder is 340, and the shorter way round is 20; for 270 and -90
// it is 0.
float AngleBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST(SessionSpawnPoints, EachMapHasEightOnLevelDryClearGroundInPairsFacingEachOther) {
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        SCOPED_TRACE(map.name);
        const contentgen::MapTerrain terrain = contentgen::BuildTerrain(map.kind, map.seed);
        const std::vector<contentgen::SceneryLayer> scenery = contentgen::PlaceScenery(terrain);
        const std::vector<contentgen::StartPoint> spawns = contentgen::PlaceSessionSpawns(terrain, scenery);
        // An ASSERT leaves the whole test, so a map with the wrong count also ends the check of
        // the maps after it. The pair loop below relies on the count.
        ASSERT_EQ(spawns.size(), static_cast<size_t>(contentgen::kSessionSpawnCount));
        for (size_t i = 0; i < spawns.size(); ++i) {
            const Vector3 p = spawns[i].position;
            EXPECT_EQ(spawns[i].name, "Spawn" + std::to_string(i + 1));
            // Points are stored one metre above the ground, not on it.
            EXPECT_NEAR(p.y, terrain.HeightAt(p.x, p.z) + 1.0f, 0.01f) << i;
            EXPECT_LE(contentgen::GradeAcross(terrain, p.x, p.z), contentgen::kSpawnMaxTilt) << i;
            EXPECT_TRUE(contentgen::LevelAround(terrain, p.x, p.z)) << i;
            EXPECT_TRUE(contentgen::ClearOfScenery(scenery, p.x, p.z)) << i;
            EXPECT_GE(terrain.WaterDistanceAt(p.x, p.z), 25.0f) << i;
            EXPECT_FALSE(terrain.InMud(p.x, p.z)) << i;
            EXPECT_LT(Flat(p, terrain.starts.front().position), 320.0f) << i << ": near the free-roam start";
            // A truck is under 9 m long and 3.5 m wide, turned either way.
            for (size_t k = i + 1; k < spawns.size(); ++k) EXPECT_GE(Flat(p, spawns[k].position), 7.9f) << i << " " << k;
        }
        // Each odd point looks at the next one across open ground, and it back.
        for (size_t i = 0; i + 1 < spawns.size(); i += 2) {
            // The pairs are 0 and 1, 2 and 3, and so on. The two bearings differ by half a circle,
            // so both yaws are right only when the two points face each other.
            const Vector3 a = spawns[i].position, b = spawns[i + 1].position;
            EXPECT_LT(AngleBetween(spawns[i].yaw, Bearing(a, b)), 0.5f) << i;
            EXPECT_LT(AngleBetween(spawns[i + 1].yaw, Bearing(b, a)), 0.5f) << i;
            EXPECT_GE(Flat(a, b), 20.0f) << i;
            // Only the way between is sampled here, as the ends were checked above. For points 20
            // m apart the samples fall at 5, 10 and 15 m.
            for (float f : {0.25f, 0.5f, 0.75f}) {
                const Vector3 m = a + (b - a) * f;
                EXPECT_TRUE(contentgen::ClearOfScenery(scenery, m.x, m.z)) << i << " at " << f;
            }
        }
    }
}

// The pad on ground made for it: levelled where the ground allows, left alone where it does not,
// and its points refused where something stands on them.
TEST(SessionSpawnPoints, AreLaidOnLevelledDryGroundAndRefusedUnderATree) {
    // Builds a square map whose height depends on x alone, so any slope runs along x and lines of
    // constant z climb it. Distance to water is the same everywhere, which lets one number make
    // the whole map wet or dry.
    auto field = [](float rise, float waterDistance) {
        contentgen::MapTerrain t;
        t.size = 1024.0f;
        t.samples = 513;
        t.height.resize(static_cast<size_t>(t.samples) * t.samples);
        for (int z = 0; z < t.samples; ++z)
            for (int x = 0; x < t.samples; ++x)
                t.height[static_cast<size_t>(z) * t.samples + x] = 100.0f + rise * static_cast<float>(x) * t.cell();
        // The distance maps take their length from the height map, so that one has to be sized
        // first.
        t.roadDistance.assign(t.height.size(), 500.0f);
        t.waterDistance.assign(t.height.size(), waterDistance);
        // The start stands in the middle of the map, one metre above the slope there: with a rise
        // of 0.15 that is 100 + 76.8 + 1 = 177.8.
        t.starts.push_back({"FreeRoam", Vector3(512.0f, 100.0f + rise * 512.0f + 1.0f, 512.0f), 0.0f});
        return t;
    };
    // The two results belong to separate steps: laid is whether levelling the ground records any
    // points, placed is whether those points are then accepted with the scenery in view.
    struct Case {
        const char* ground;
        float rise;           // metres per metre along x
        float waterDistance;  // metres, everywhere
        bool treeOnSpawn3;
        bool laid;
        bool placed;
    };
    // A rise of 0.15 is about 8.5 degrees, still gentle enough to be levelled. The tree case has
    // the same ground as the first one, so only the tree can make the difference.
    for (const Case& c : {Case{"level", 0.0f, 500.0f, false, true, true},
                          Case{"a hillside", 0.15f, 500.0f, false, true, true},
                          Case{"a marsh", 0.0f, 3.0f, false, false, false},
                          Case{"level with a tree", 0.0f, 500.0f, true, true, false}}) {
        SCOPED_TRACE(c.ground);
        contentgen::MapTerrain t = field(c.rise, c.waterDistance);
        // Copied before levelling, which changes the map in place.
        const std::vector<float> before = t.height;
        contentgen::LevelSessionGround(t);
        ASSERT_EQ(t.sessionSpawns.size(), c.laid ? static_cast<size_t>(contentgen::kSessionSpawnCount) : 0u);
        if (!c.laid) {
            // Exact equality is meant: refused ground must keep every sample, not just come close.
            EXPECT_EQ(t.height, before) << "nothing levelled";
            continue;
        }
        EXPECT_GE(Flat(t.starts.front().position, Vector3(t.sessionGround.x, 0.0f, t.sessionGround.z)), 60.0f)
            << "off the start's own pad";
        std::vector<contentgen::SceneryLayer> scenery;
        if (c.treeOnSpawn3) {
            // Index 2 is the third point. The tree goes 2 m to its side, so it need not stand
            // exactly on the point to block it.
            const Vector3 p = t.sessionSpawns[2].position;
            scenery.push_back({"Models/Scenery/pine.glb", {p.x + 2.0f, p.y, p.z, 0.0f, 1.0f}});
        }
        const std::vector<contentgen::StartPoint> spawns = contentgen::PlaceSessionSpawns(t, scenery);
        // One blocked point refuses the whole set: the tree case gives no points at all, not the
        // seven that are free.
        ASSERT_EQ(spawns.size(), c.placed ? static_cast<size_t>(contentgen::kSessionSpawnCount) : 0u);
        EXPECT_EQ(contentgen::SessionSpawnsJson(spawns).find("Spawn1") != std::string::npos, c.placed);
        // With no points the loop does not run, so front() is never asked of an empty list.
        for (const auto& s : spawns) {
            EXPECT_LE(contentgen::GradeAcross(t, s.position.x, s.position.z), 0.5f) << s.name;
            EXPECT_NEAR(s.position.y, spawns.front().position.y, 0.05f) << s.name << ": one level";
        }
        // On a hillside the rows look along the slope, not into it.
        if (c.rise > 0.0f && !spawns.empty()) {
            // Yaw is measured from +z and the slope climbs along x, so looking along the slope
            // means a yaw near 0 or 180. The sine is near zero for both; 0.05 allows about 3
            // degrees.
            EXPECT_NEAR(std::fabs(std::sin(spawns[0].yaw * kPi / 180.0f)), 0.0f, 0.05f);
        }
    }
}

class SessionSpawnSceneTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's saves.
        saveDir = std::filesystem::temp_directory_path() / ("offroad-sessionspawn-" + std::to_string(::getpid()));
        std::filesystem::create_directories(saveDir);
    }
    void TearDown() override { std::filesystem::remove_all(saveDir); }
    std::filesystem::path saveDir;
};

// Reads the positions from the map's own content file. Each instance is five numbers in a flat
// list, of which the first three are the position.
std::vector<Vector3> SceneryPositions(const std::string& map) {
    std::string text;
    // EXPECT is used because an ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(eng::Paths::ReadFile(eng::Paths::ContentFolder() + "/Maps/" + map + "/scenery.json", text));
    std::vector<Vector3> out;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    for (const auto& layer : doc["layers"]) {
        const auto& v = layer["instances"];
        // An incomplete group at the end is skipped: 12 numbers give two positions, from 0 and 5.
        for (size_t i = 0; i + 5 <= v.size(); i += 5) out.emplace_back(v[i].get<float>(), v[i + 1].get<float>(), v[i + 2].get<float>());
    }
    return out;
}

TEST_P(SessionSpawnSceneTest, ATruckLeftInNeutralAtEverySpawnPointStandsStill) {
    test::RegisterTypesThroughGarage();
    const std::string name = GetParam();
    eng::Documents::RegisterScene(name, "Scenes/" + name + ".json");
    eng::HeadlessRuntime runtime{1.0 / 50.0};
    // A fatal failure inside a helper returns only from the helper; this wrapper makes it stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(test::MakeGarageLeftGame(saveDir));
    ASSERT_TRUE(eng::SceneManager::LoadScene(name));
    // The vehicle is not expected to be there as soon as the scene loads, so the runtime steps
    // until the spawner holds one, for up to 10 seconds.
    ASSERT_TRUE(runtime.RunUntil([] { return VehicleSpawner::instance && VehicleSpawner::instance->vehicle; }, 10.0));
    VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    VehicleMain* vehicle = spawner->vehicle.Get();
    ASSERT_TRUE(spawner->multiplayerSpawnPoints);
    ASSERT_EQ(spawner->multiplayerSpawnPoints->childCount(), 8u);
    const TerrainManager* terrain = TerrainManager::instance.Get();
    ASSERT_TRUE(terrain && terrain->HasHeights());
    eng::GameObject* water = eng::GameObject::Find("Water/Water_0");
    ASSERT_NE(water, nullptr);
    const float waterLevel = water->transform()->position().y;
    const std::vector<Vector3> scenery = SceneryPositions(name);
    // Without this an empty list would let the distance check below pass, as the nearest distance
    // would keep its huge starting value.
    ASSERT_GT(scenery.size(), 1000u);

    for (size_t i = 0; i < spawner->multiplayerSpawnPoints->childCount(); ++i) {
        eng::Transform* point = spawner->multiplayerSpawnPoints->GetChild(i);
        SCOPED_TRACE(point->gameObject->name);
        const Vector3 p = point->position();
        // Level within a few degrees under a truck, on the ground as the game reads it: from one
        // side of the point to the other, whichever way the truck is turned.
        const float h = terrain->SampleHeight(p.x, p.z);
        for (float r : {1.5f, 3.0f, 4.5f})
            for (int k = 0; k < 8; ++k) {
                // Eight directions 22.5 degrees apart cover half a circle; the opposite end of
                // each line covers the other half.
                const float a = static_cast<float>(k) * kPi / 8.0f, dx = r * std::cos(a), dz = r * std::sin(a);
                // Compares the two ends of a line through the point. At r = 3 the line is 6 m
                // long, and 3 degrees allows a fall of about 0.31 m.
                const float fall = std::fabs(terrain->SampleHeight(p.x + dx, p.z + dz) - terrain->SampleHeight(p.x - dx, p.z - dz));
                EXPECT_LE(std::atan(fall / (2 * r)) * 180.0f / kPi, 3.0f) << "across " << 2 * r << " m, " << k;
            }
        EXPECT_GT(h, waterLevel + 1.0f) << "out of the water";
        float nearest = 1e9f;
        for (const Vector3& s : scenery) nearest = std::min(nearest, Flat(s, p));
        EXPECT_GE(nearest, 8.0f) << "no tree or rock on it";

        // Put there as a session puts a player's truck, and left alone.
        spawner->spawnPoint->SetPositionAndRotation(p, point->rotation());
        // The spawn point has to be moved first, since the truck is then expected where that point
        // stands.
        spawner->RepositionVehicle(vehicle);
        // Gives the truck time to come to rest, so that the drop onto its wheels is not counted as
        // rolling.
        runtime.RunFor(1.0);
        const Vector3 settled = vehicle->transform()->position();
        // Compared on the flat, because the truck's height changes as it settles.
        EXPECT_LT(Flat(settled, p), 0.5f) << "where it was put";
        runtime.RunFor(10.0);
        const Vector3 after = vehicle->transform()->position();
        // Measured from the settled place and with height included, so slow creep and sinking over
        // the 10 seconds both count.
        EXPECT_LT(glm::length(after - settled), 0.5f) << "rolled away";
        for (auto* wheel : vehicle->vehicleController->Wheels()) EXPECT_TRUE(wheel->isGrounded) << wheel->gameObject->name;
    }
}

// Each name serves as both the scene's file name and the map's content folder, so a map added here
// needs both.
INSTANTIATE_TEST_SUITE_P(Maps, SessionSpawnSceneTest, ::testing::Values("Valley", "Quarry"));

}  // namespace
