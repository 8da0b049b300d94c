// The task places the content tool lays on each map: one start, a dozen places or more on the roads
// 150 m to 1.2 km from their nearest neighbour, level and dry, rescue sites with their points; and
// the scene's template reading back as places a mail delivery can use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/support/GameTestTypes.h"
#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/TaskPlaces.h"
#include "world/WorldTypes.h"
#include "world/modes/GameModeMailDelivery.h"
#include "world/modes/GameModeTask.h"
#include "world/modes/TaskPlace.h"
#include "world/modes/TaskRescuePlace.h"

using namespace offroad;

namespace {

// Distance over the ground with height left out, so (0, 0, 0) and (3, 50, 4) are 5 m apart. The
// spacing and start checks below use it; the mail delivery check measures in three dimensions
// instead.
float Flat(const eng::Vector3& a, const eng::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The terrain is rebuilt from each catalogue entry's kind and seed and the places are laid on it
// in memory, so this checks the placer itself. The template files written for the maps are read in
// the next test.
TEST(TaskPlacesContent, EveryMapHasAStartAndADozenPlacesOnLevelDryRoadsSpreadOut) {
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        SCOPED_TRACE(map.name);
        const contentgen::MapTerrain terrain = contentgen::BuildTerrain(map.kind, map.seed);
        const contentgen::TaskPlaceLayout layout = contentgen::PlaceTasks(terrain);
        const std::vector<contentgen::SceneryLayer> scenery = contentgen::PlaceScenery(terrain);
        // Fatal, because the `front()` calls below are undefined on an empty vector.
        ASSERT_FALSE(layout.places.empty());
        EXPECT_EQ(layout.places.front().tag, "StartPoint");
        EXPECT_EQ(std::count_if(layout.places.begin(), layout.places.end(), [](const auto& p) { return p.tag == "StartPoint"; }), 1);
        EXPECT_GE(layout.places.size(), 13u) << "a start and at least 12 others";
        EXPECT_LT(Flat(layout.places.front().position, terrain.starts.front().position), 1.0f) << "at the free-roam start";
        for (size_t i = 0; i < layout.places.size(); ++i) {
            const eng::Vector3 p = layout.places[i].position;
            // Larger than any map, so a place with no neighbour would fail the upper bound. The
            // place itself is skipped, since its own distance of 0 would fail the lower one.
            float nearest = 1e9f;
            for (size_t k = 0; k < layout.places.size(); ++k)
                if (k != i) nearest = std::min(nearest, Flat(p, layout.places[k].position));
            // Both bounds apply to the nearest neighbour only: with others at 400 m and 2000 m,
            // 400 is compared and the place passes.
            EXPECT_GE(nearest, 150.0f) << i;
            EXPECT_LE(nearest, 1200.0f) << i;
            EXPECT_NEAR(p.y, terrain.HeightAt(p.x, p.z), 0.01f) << i;
            EXPECT_LT(terrain.RoadDistanceAt(p.x, p.z), 3.0f) << i << ": on a road";
            // Place 0 is the start, pinned to the free-roam start rather than chosen, so the slope
            // and water limits are not asked of it. The level and scenery checks after this still
            // are.
            if (i > 0) {
                EXPECT_LE(terrain.SlopeAt(p.x, p.z), 10.0f) << i;
                EXPECT_GE(terrain.WaterDistanceAt(p.x, p.z), 25.0f) << i;
            }
            // A task may start the vehicle here facing any way: no bank under it, nothing in its way.
            EXPECT_TRUE(contentgen::LevelAround(terrain, p.x, p.z)) << i;
            EXPECT_TRUE(contentgen::ClearOfScenery(scenery, p.x, p.z)) << i;
        }
        ASSERT_GE(layout.rescues.size(), 2u);
        for (const auto& site : layout.rescues) {
            EXPECT_FALSE(site.spawnPoints.empty());
            EXPECT_FALSE(site.targetPoints.empty());
            // The slope limit is held for the points where stranded vehicles appear; the target
            // points only have to exist here.
            for (const auto& p : site.spawnPoints) EXPECT_LE(terrain.SlopeAt(p.x, p.z), 10.0f);
        }
    }
}

TEST(TaskPlacesContent, TheMapsTemplatesReadAsPlacesAndSitesAMailDeliveryCanUse) {
    test::RegisterTypesThroughGarage();
    eng::HeadlessRuntime runtime;
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        SCOPED_TRACE(map.name);
        auto doc = eng::Documents::LoadTemplateFile("Maps/" + map.name + "/task_places.json");
        // The message is picked with a guard because a document that failed to load may still
        // carry an empty error list.
        ASSERT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
        eng::GameObject* root = eng::Instantiate(doc.roots.front().get());
        runtime.Step();
        std::vector<TaskPlace*> places = GameModeTask::ScenePlaces();
        ASSERT_GE(places.size(), 13u);
        TaskPlace* start = nullptr;
        for (TaskPlace* p : places)
            if (p->Tag == TaskPlace::startPointTag) start = p;
        ASSERT_NE(start, nullptr);
        // Both ends of the value's range and its middle. At 1.0 a choice scaled by the number of
        // candidates could run past the last one.
        for (float value : {0.0f, 0.5f, 1.0f}) {
            std::vector<TaskPlace*> others;
            for (TaskPlace* p : places)
                if (p != start) others.push_back(p);
            TaskPlace* destination = GameModeTask::GetTaskPlace(others, start->transform()->position(), value,
                                                                GameModeMailDelivery::minDistance);
            ASSERT_NE(destination, nullptr) << value;
            // The limit is written out instead of using `minDistance`, so lowering that constant
            // is not silently accepted here.
            EXPECT_GE(eng::Vec3::Distance(destination->transform()->position(), start->transform()->position()), 250.0f);
        }
        for (TaskRescuePlace* site : eng::FindAllOfType<TaskRescuePlace>()) {
            ASSERT_TRUE(site->spawnPointsHolder);
            ASSERT_TRUE(site->targetPointsHolder);
            EXPECT_GT(site->spawnPointsHolder->childCount(), 0u);
            EXPECT_GT(site->targetPointsHolder->childCount(), 0u);
        }
        // Done before the next map loads, because the place and site queries cover the whole scene
        // and would otherwise count this map's objects again.
        eng::Destroy(root);
        runtime.Step();
    }
}

}  // namespace

namespace {

// The checks the places are held to, on ground made for them.
TEST(TaskPlacesContent, LevelGroundAndClearGroundAreToldFromABankAndATree) {
    contentgen::MapTerrain flat;
    // 257 samples across 256 m put one sample on each metre, so a sample index below is also a
    // position in metres.
    flat.size = 256.0f;
    flat.samples = 257;
    flat.height.assign(static_cast<size_t>(flat.samples) * flat.samples, 10.0f);
    EXPECT_TRUE(contentgen::LevelAround(flat, 128.0f, 128.0f));
    // A bank a metre and a half high three metres to one side.
    contentgen::MapTerrain bank = flat;
    // Heights are stored row by row along z. Samples from x = 131 on rise from 10 to 11.5, so the
    // step lies between 130 and 131.
    for (int z = 0; z < bank.samples; ++z)
        for (int x = 131; x < bank.samples; ++x) bank.height[static_cast<size_t>(z) * bank.samples + x] = 11.5f;
    EXPECT_FALSE(contentgen::LevelAround(bank, 128.0f, 128.0f));
    // The step is about 20 m away from this point, against 3 m for the one before.
    EXPECT_TRUE(contentgen::LevelAround(bank, 110.0f, 128.0f)) << "far enough from it";
    // The pine stands at x = 133, z = 128: 5 m from the first point tested, which must be refused,
    // and 23 m from the second, which must pass.
    const std::vector<contentgen::SceneryLayer> tree = {{"Models/Scenery/pine.glb", {133.0f, 10.0f, 128.0f, 0.0f, 1.0f}}};
    EXPECT_FALSE(contentgen::ClearOfScenery(tree, 128.0f, 128.0f));
    EXPECT_TRUE(contentgen::ClearOfScenery(tree, 110.0f, 128.0f));
}

}  // namespace
