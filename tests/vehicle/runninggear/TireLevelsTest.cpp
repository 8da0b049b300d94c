// A tire's levels of detail are shown one at a time, the bead on the rim's edge with them: a bead
// of every level drawn at once shows three rubber lips fighting over one face.
#include <string>
#include <utility>

#include "platform/render/DetailLevelGroup.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/runninggear/WheelRig.h"

namespace offroad {
namespace {

// Totals for both tires of one rig: Count adds to what is already there, so each rig and level
// needs a fresh one. The two shown counts take drawn renderers only, while beadsOfLevel also takes
// hidden ones.
struct LevelCount {
    int shownOfLevel = 0, shownOfOthers = 0, beadsOfLevel = 0;
};

// The renderers below one tire, counted by whether they belong to level and are drawn.
void Count(const eng::Transform* tire, int level, LevelCount& out) {
    if (!tire) return;
    for (auto* r : tire->gameObject->FindComponentsBelow<eng::MeshDrawer>(true)) {
        const std::string& name = r->gameObject->name;
        // Stays -1 for a renderer whose name ends in no level; such a mesh is skipped and cannot
        // count as another level being drawn.
        int own = -1;
        for (int l = 0; l < 3; ++l)
            if (WheelRig::IsLevel(name, l)) own = l;
        if (own < 0) continue;
        const bool shown = r->IsEnabledAndActive();
        if (own == level) {
            out.shownOfLevel += shown;
            if (name.rfind("Bead_", 0) == 0) ++out.beadsOfLevel;
        } else {
            out.shownOfOthers += shown;
        }
    }
}

TEST(TireLevels, EveryTireShowsOneLevelAtATimeBeadIncluded) {
    test::VehicleWorld world;
    for (const char* tires : {"tires_road", "tires_allterrain", "tires_mud", "tires_paddle"}) {
        auto item = world.Item("scout_4x4");
        ASSERT_NE(item, nullptr);
        auto record = test::VehicleWorld::CopyOfDefault(*item);
        // Each axle gets the same tires, written to a copied record before the vehicle is created
        // from it.
        for (auto& a : record->axleDatas) a->tiresInstalled = tires;
        VehicleMain* v = world.Create(item, record);
        ASSERT_NE(v, nullptr) << tires;
        for (const auto& axle : v->drivetrainVehicle->axles) {
            auto* t = dynamic_cast<TiresVehicle*>(axle.tiresVehicle.at(0).Get());
            ASSERT_NE(t, nullptr) << tires;
            auto* group = t->gameObject->FindComponent<eng::DetailLevelGroup>();
            ASSERT_NE(group, nullptr) << tires;
            // -1: as the tires come, before any camera has chosen; then each level forced.
            for (int level : {-1, 0, 1, 2}) {
                // The -1 pass has to run first, since a forced level would hide which one the
                // tires come with.
                if (level >= 0) group->ForceDetailLevel(level);
                // Untouched tires are expected to show level 0. This also keeps the index into
                // bead_lod from being negative.
                const int expected = level < 0 ? 0 : level;
                for (const TiresRig& rig : t->tiresRigs) {
                    LevelCount c;
                    // Count returns at once for a null tire, so a rig with one tire and one bead
                    // ends at 1 and fails the check for 2.
                    Count(rig.tireR.Get(), expected, c);
                    Count(rig.tireL.Get(), expected, c);
                    EXPECT_GT(c.shownOfLevel, 0) << tires << " level " << level;
                    EXPECT_EQ(c.beadsOfLevel, 2) << tires << " level " << level << ": a bead each side";
                    EXPECT_EQ(c.shownOfOthers, 0) << tires << " level " << level << ": another level is drawn with it";
                    EXPECT_EQ(rig.bead_lod[static_cast<size_t>(expected)].size(), 2u) << tires << ": the beads' own list";
                }
            }
        }
        // One world serves all four tire sets, so the vehicle is destroyed and the world stepped
        // before the next is created.
        eng::Destroy(v->gameObject);
        world.rt.Step();
    }
}

TEST(TireLevels, LevelNamesByTheirEnding) {
    const std::pair<const char*, int> own[] = {{"LOD0", 0}, {"LOD1", 1}, {"LOD2", 2}};
    for (const auto& [name, level] : own) {
        EXPECT_TRUE(WheelRig::IsLevel(name, level)) << name;
        EXPECT_TRUE(WheelRig::IsOwnLevel(name, level)) << name;
        // The modulo keeps the wrong level within 0 to 2: LOD2 is tried against level 0.
        EXPECT_FALSE(WheelRig::IsLevel(name, (level + 1) % 3)) << name;
    }
    EXPECT_TRUE(WheelRig::IsLevel("Bead_LOD1", 1));
    EXPECT_FALSE(WheelRig::IsOwnLevel("Bead_LOD1", 1)) << "a bead keeps its own mesh on a dually";
    // The level has to be the very end of the name, its digit present and in 0 to 2; an empty name
    // matches nothing.
    EXPECT_FALSE(WheelRig::IsLevel("LOD1_", 1));
    EXPECT_FALSE(WheelRig::IsLevel("LOD", 0));
    EXPECT_FALSE(WheelRig::IsLevel("LOD3", 3));
    EXPECT_FALSE(WheelRig::IsLevel("", 0));
}

}  // namespace
}  // namespace offroad
