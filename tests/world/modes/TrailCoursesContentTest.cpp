// The trail courses the content tool lays on each map: a road course and an off-road one through a
// mud patch and uphill, 8 to 20 checkpoints each, every one in sight of the one before; and the
// catalogue's trails naming those courses, with placements that grow from first to third.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frame/catalogue/MapList.h"
#include "platform/content/Document.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/support/GameTestTypes.h"
#include "tools/contentgen/MapFiles.h"
#include "tools/contentgen/TrailCourses.h"

using namespace offroad;

namespace {

TEST(TrailCoursesContent, EachMapHasARoadAndAMuddyUphillCourseEveryCheckpointInSightOfTheLast) {
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        SCOPED_TRACE(map.name);
        const contentgen::MapTerrain terrain = contentgen::BuildTerrain(map.kind, map.seed);
        const auto courses = contentgen::PlanTrails(terrain);
        ASSERT_EQ(courses.size(), 2u);
        for (const auto& course : courses) {
            SCOPED_TRACE(course.file);
            EXPECT_GE(course.checkpoints.size(), static_cast<size_t>(contentgen::kTrailMinCheckpoints));
            EXPECT_LE(course.checkpoints.size(), static_cast<size_t>(contentgen::kTrailMaxCheckpoints));
            eng::Vector3 before = course.start - eng::Vector3(0, 1, 0);
            for (size_t i = 0; i < course.checkpoints.size(); ++i) {
                EXPECT_TRUE(contentgen::InSight(terrain, before, course.checkpoints[i])) << i;
                EXPECT_GT(glm::length(course.checkpoints[i] - before), 15.0f) << i << ": apart from the one before";
                before = course.checkpoints[i];
            }
        }
        const auto& road = courses[0];
        for (const auto& p : road.checkpoints) EXPECT_LT(terrain.RoadDistanceAt(p.x, p.z), 4.0f);
        const auto& off = courses[1];
        const bool throughMud = std::any_of(off.checkpoints.begin(), off.checkpoints.begin() + 2,
                                            [&](const eng::Vector3& p) { return terrain.InMud(p.x, p.z); });
        EXPECT_TRUE(throughMud) << "the off-road course starts through a mud patch";
        EXPECT_GE(off.checkpoints.back().y - off.checkpoints.front().y, contentgen::kTrailMinClimb) << "and climbs";
        int offRoad = 0;
        for (const auto& p : off.checkpoints) offRoad += terrain.RoadDistanceAt(p.x, p.z) > 10.0f;
        EXPECT_GE(offRoad, static_cast<int>(off.checkpoints.size()) - 2) << "off the roads";
    }
}

// Every 2 m of the straight lines a driver steers from the start through the checkpoints.
template <class Check>
void AlongTheLines(const contentgen::TrailCourse& course, Check check) {
    eng::Vector3 before = course.start;
    for (size_t i = 0; i < course.checkpoints.size(); ++i) {
        const eng::Vector3 to = course.checkpoints[i];
        const int steps = std::max(1, static_cast<int>(glm::length(to - before) / 2.0f));
        for (int k = 0; k <= steps; ++k) {
            const eng::Vector3 p = before + (to - before) * (static_cast<float>(k) / static_cast<float>(steps));
            check(i, p.x, p.z);
        }
        before = to;
    }
}

TEST(TrailCoursesContent, TheLinesBetweenCheckpointsKeepToTheRoadOrToDryGround) {
    for (const contentgen::MapEntry& map : contentgen::MapCatalogue()) {
        SCOPED_TRACE(map.name);
        const contentgen::MapTerrain terrain = contentgen::BuildTerrain(map.kind, map.seed);
        const auto courses = contentgen::PlanTrails(terrain);
        ASSERT_EQ(courses.size(), 2u);
        // The road is 3.5 m either side of its centre: a line that leaves it cuts a bend, or
        // crosses the creek beside a ford.
        float widest = 0.0f;
        AlongTheLines(courses[0], [&](size_t, float x, float z) { widest = std::max(widest, terrain.RoadDistanceAt(x, z)); });
        EXPECT_LE(widest, 3.5f) << "the road course's lines keep to the road";
        // Water that puts the vehicle back on its spawn point begins 0.3 m under the surface.
        AlongTheLines(courses[1], [&](size_t i, float x, float z) {
            for (const contentgen::WaterBody& w : terrain.water)
                if (x >= w.minX && x <= w.maxX && z >= w.minZ && z <= w.maxZ)
                    EXPECT_GT(terrain.HeightAt(x, z), w.level) << "the line to checkpoint " << i + 1 << " at " << x << ", " << z;
        });
        // The starter truck's open differentials leave it stuck where the ground along a line
        // rises more steeply than the roads are made: every 2 m of each off-road line climbs or
        // falls no more than that.
        const float most = std::tan(contentgen::kTrailMaxGrade * 3.14159265f / 180.0f);
        float steepest = 0.0f;
        size_t where = 0, lastLine = 0;
        eng::Vector2 last{-1e9f};
        AlongTheLines(courses[1], [&](size_t i, float x, float z) {
            const eng::Vector2 p(x, z);
            const float run = glm::length(p - last);
            if (i == lastLine && run > 0.5f) {
                const float grade = std::fabs(terrain.HeightAt(x, z) - terrain.HeightAt(last.x, last.y)) / run;
                if (grade > steepest) {
                    steepest = grade;
                    where = i;
                }
            }
            last = p;
            lastLine = i;
        });
        EXPECT_LE(steepest, most * 1.01f) << "the off-road line to checkpoint " << where + 1 << " is too steep";
    }
}

TEST(TrailCoursesContent, TheCatalogueTrailsNameLoadableCoursesWithGrowingPlacements) {
    eng::HeadlessRuntime rt;
    test::RegisterTypesThroughGarage();
    auto doc = eng::Documents::LoadTemplateFile("Templates/GameManager.json");
    ASSERT_TRUE(doc) << (doc.errors.empty() ? "" : doc.errors.front());
    eng::GameObject* made = eng::Instantiate(doc.roots.front().get());
    MapList* maps = made->FindComponent<MapList>();
    ASSERT_NE(maps, nullptr);
    for (const auto& map : maps->gameMaps) {
        SCOPED_TRACE(map->scene_name);
        ASSERT_GE(map->trails.size(), 2u);
        for (const auto& t : map->trails) {
            SCOPED_TRACE(t->id);
            ASSERT_TRUE(t->trail_prefab);
            EXPECT_GE(t->trail_prefab.Get()->transform()->childCount(), 9u) << "a start and 8 checkpoints or more";
            EXPECT_LT(t->placement_1.time, t->placement_2.time);
            EXPECT_LT(t->placement_2.time, t->placement_3.time);
            EXPECT_GT(t->placement_1.cash_reward, t->placement_2.cash_reward);
            EXPECT_GT(t->placement_2.cash_reward, t->placement_3.cash_reward);
            EXPECT_GT(t->placement_3.cash_reward, t->completed_cash_reward);
            EXPECT_GT(t->max_time, t->placement_3.time);
        }
    }
}

}  // namespace
