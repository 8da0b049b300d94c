// A remote copy's levels of detail: one group on its root holds the body's levels with every rim,
// tire, track, suspension and body part level, and shows one level of each piece at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "multiplayer/session/NetworkPlayerObject.h"
#include "multiplayer/session/RemoteVehicleLevels.h"
#include "multiplayer/session/RemoteVehicleProxy.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/render/DetailLevelGroup.h"
#include "platform/render/Mesh.h"
#include "tests/vehicle/VehicleTestWorld.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/RimsVehicle.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/runninggear/TracksVehicle.h"
#include "vehicle/runninggear/WheelRig.h"

namespace offroad {
namespace {

using Set = std::set<const eng::MeshDrawer*>;

// Turns handles into plain pointers so that levels compare by identity, whatever their order.
// Empty handles are dropped and duplicates collapse; where a duplicate matters, Names keeps it.
Set Of(const std::vector<eng::Handle<eng::MeshDrawer>>& list) {
    Set out;
    for (const auto& h : list)
        if (h.Get()) out.insert(h.Get());
    return out;
}

// Narrows a set to the renderers switched on now. Set against one level's own set, the result
// shows both a missing piece and a stray one from another level.
Set Enabled(const Set& among) {
    Set out;
    for (const auto* r : among)
        if (r->IsEnabled()) out.insert(r);
    return out;
}

// The level a renderer's object names ("Rim_LOD1" is level 1), or -1.
int NamedLevel(const std::string& name) {
    for (int level = 0; level < 3; ++level)
        if (WheelRig::IsLevel(name, level)) return level;
    return -1;
}

// A small vehicle built by hand: a body of three levels, one axle with a rim pair, a tire pair
// with beads and a track pair, a suspension set and one body part, every level a box of its own.
struct Synthetic {
    // The two level counts and the flag vary independently, with one tie: a groupLevels above 1
    // takes body renderers from bodyRendererLods, so it needs bodyLevels to be true. groupLevels
    // may not pass 3, the number of heights listed in the constructor.
    struct Shape {
        const char* what;
        int groupLevels;       // levels of the root's own group; 0: none
        int suspensionLevels;  // renderers in the suspension set's list
        bool bodyLevels;       // whether the body has its two lower levels
    };

    // Builds the truck from the root down, filling each component's renderer lists by hand. Rims,
    // tires and tracks each get a level group of their own, while the suspension and the bumper
    // get none, so three groups besides the root's are running before a merge.
    explicit Synthetic(const Shape& shape) {
        root = eng::GameObject::Create("Truck");
        vm = root->AttachComponent<VehicleMain>();
        drivetrain = root->AttachComponent<DrivetrainVehicle>();
        vm->drivetrainVehicle = drivetrain;
        vm->bodyRenderer = Piece("Body_LOD0", root, {0, 1, 0});
        // Level 0 stays in bodyRenderer and the list starts at level 1, which is why level n is
        // read as bodyRendererLods[n - 1] below.
        if (shape.bodyLevels)
            for (const char* name : {"Body_LOD1", "Body_LOD2"}) vm->bodyRendererLods.emplace_back(Piece(name, root, {0, 1, 0}));
        if (shape.groupLevels > 0) {
            std::vector<eng::LOD> levels;
            // These differ from the tracks' own heights further down, so a merged group that took
            // its heights from a wheel or track group would show up in the test.
            const float heights[3] = {0.5f, 0.2f, 0.05f};
            for (int level = 0; level < shape.groupLevels; ++level)
                levels.emplace_back(heights[level], std::vector<eng::Handle<eng::MeshDrawer>>{level == 0 ? vm->bodyRenderer
                                                                                                : vm->bodyRendererLods[level - 1]});
            group = root->AttachComponent<eng::DetailLevelGroup>();
            group->SetLODs(std::move(levels));
        }
        DrivetrainVehicle::Axle axle;
        auto* rims = eng::GameObject::Create("Rims", root->transform())->AttachComponent<RimsVehicle>();
        rims->rimsRigs.emplace_back();
        // The pieces are spread out on purpose: rims and tires at x = -2, tracks at 2.5, the
        // bumper at z = 3.5. Bounds that left out the tracks or the bumper would come out clearly
        // too small.
        Levels(rims->rimsRigs.back().renderer_lod, "Rim", rims->gameObject, {-2.0f, 0.4f, 1.5f});
        WheelRig::GroupLevels(*rims, {&rims->rimsRigs.back().renderer_lod});
        axle.rimsVehicle.emplace_back(rims);
        auto* tires = eng::GameObject::Create("Tires", root->transform())->AttachComponent<TiresVehicle>();
        tires->tiresRigs.emplace_back();
        Levels(tires->tiresRigs.back().renderer_lod, "Tire", tires->gameObject, {-2.0f, 0.4f, -1.5f});
        Levels(tires->tiresRigs.back().bead_lod, "Bead_", tires->gameObject, {-2.0f, 0.4f, -1.6f});
        // Tire and bead levels go into one group, so a tire rig adds one running group, not two.
        WheelRig::GroupLevels(*tires, {&tires->tiresRigs.back().renderer_lod, &tires->tiresRigs.back().bead_lod});
        axle.tiresVehicle.emplace_back(tires);
        auto* tracks = eng::GameObject::Create("Tracks", root->transform())->AttachComponent<TracksVehicle>();
        tracks->tracksRigs.emplace_back();
        // A track rig keeps its levels in three separate fields instead of an array, so they are
        // built in a local array and then copied over.
        std::array<LodRenderers, 3> track;
        Levels(track, "Tracks_", tracks->gameObject, {2.5f, 0.4f, 0.0f});
        tracks->tracksRigs.back().renderer_lod_0 = track[0];
        tracks->tracksRigs.back().renderer_lod_1 = track[1];
        tracks->tracksRigs.back().renderer_lod_2 = track[2];
        tracks->gameObject->AttachComponent<eng::DetailLevelGroup>()->SetLODs(
            {eng::LOD(0.25f, track[0]), eng::LOD(0.08f, track[1]), eng::LOD(0.015f, track[2])});
        axle.tracksVehicle.emplace_back(tracks);
        auto* suspensions = eng::GameObject::Create("Suspensions", root->transform())->AttachComponent<SuspensionsVehicle>();
        for (int level = 0; level < shape.suspensionLevels; ++level) {
            auto* r = Piece("Arm_LOD" + std::to_string(level), suspensions->gameObject, {0, 0.3f, 1.5f});
            r->SetEnabled(level == 0);
            // The list is flat and its index is the level. With two entries there is no arm for
            // level 2, and the merged level 2 must then do without one.
            suspensions->rendererLods.emplace_back(r);
        }
        axle.suspensionsVehicle = suspensions;
        // The axle is moved in once it is complete; the local one must not be used after this.
        drivetrain->axles.push_back(std::move(axle));
        auto* part = eng::GameObject::Create("Bumper", root->transform())->AttachComponent<VehiclePart>();
        std::array<LodRenderers, 3> bumper;
        Levels(bumper, "Bumper_", part->gameObject, {0.0f, 0.6f, 3.5f});
        part->renderersLod0 = bumper[0];
        part->renderersLod1 = bumper[1];
        part->renderersLod2 = bumper[2];
        for (const auto& h : bumper[1]) h.Get()->SetEnabled(false);
        for (const auto& h : bumper[2]) h.Get()->SetEnabled(false);
        vm->parts.emplace_back(part);
        rt.Step();
    }

    // Makes a child object with one box to draw. The object's name matters as much as the mesh,
    // since the tests tell a piece's level from it.
    static eng::MeshDrawer* Piece(const std::string& name, eng::GameObject* parent, eng::Vector3 at) {
        auto* r = eng::GameObject::Create(name, parent->transform())->AttachComponent<eng::MeshDrawer>();
        r->mesh = eng::Mesh::Box(eng::Vector3(0.5f));
        r->transform()->SetPosition(at);
        return r;
    }

    // Three levels of one piece: "<stem>LOD0" shown, the lower two hidden as a driven vehicle has them.
    static void Levels(std::array<LodRenderers, 3>& into, const std::string& stem, eng::GameObject* parent, eng::Vector3 at) {
        for (int level = 0; level < 3; ++level) {
            auto* r = Piece(stem + "LOD" + std::to_string(level), parent, at);
            r->SetEnabled(level == 0);
            into[static_cast<size_t>(level)].emplace_back(r);
        }
    }

    eng::HeadlessRuntime rt;
    // Plain pointers that own nothing; group stays null when the shape asks for no group on the
    // root.
    eng::GameObject* root = nullptr;
    VehicleMain* vm = nullptr;
    DrivetrainVehicle* drivetrain = nullptr;
    eng::DetailLevelGroup* group = nullptr;
};

// Every level holds exactly the renderers named after it, and shows them alone.
void ExpectOneLevelAtATime(eng::DetailLevelGroup& group) {
    // The union of the three levels is what gets searched for enabled renderers. Looking at the
    // forced level alone would miss a piece of another level left on. Callers make sure beforehand
    // that the group has three levels, because lods is indexed 0 to 2 here.
    Set all;
    for (const auto& lod : group.lods) {
        const Set level = Of(lod.renderers);
        all.insert(level.begin(), level.end());
    }
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        for (const auto* r : Of(group.lods[static_cast<size_t>(level)].renderers)) {
            const int named = NamedLevel(r->gameObject->name);
            // A name without a level gives -1 and is not held to any level, though the enabled
            // check below still covers that renderer.
            if (named >= 0) EXPECT_EQ(named, level) << r->gameObject->name;
        }
        group.ForceDetailLevel(level);
        EXPECT_EQ(Enabled(all), Of(group.lods[static_cast<size_t>(level)].renderers));
    }
    // Ends the forcing, so the group isn't left pinned to level 2.
    group.ForceDetailLevel(-1);
}

// Sorted names make a level comparable with a written list and readable when it fails. Unlike Of,
// this keeps duplicates, so a renderer entered twice in one level is noticed.
std::vector<std::string> Names(const std::vector<eng::Handle<eng::MeshDrawer>>& list) {
    std::vector<std::string> out;
    for (const auto& h : list)
        if (h.Get()) out.push_back(h.Get()->gameObject->name);
    std::sort(out.begin(), out.end());
    return out;
}

// Merges each shape and checks either the full result or that nothing changed. The expected return
// value follows from the case: a case with no levels listed expects MergeRemoteLevels to return
// false.
TEST(RemoteVehicleLevels, EveryPieceJoinsTheLevelOfItsNameAndTheOtherGroupsStop) {
    struct Case {
        Synthetic::Shape shape;
        std::vector<std::vector<std::string>> levels;  // sorted names per level; empty: unchanged
    };
    const auto names = [](int level, bool arm) {
        const std::string l = std::to_string(level);
        // The underscore belongs to the stem given to Levels, so "Rim" makes "RimLOD0" and "Bead_"
        // makes "Bead_LOD0". These spellings must match the constructor's.
        std::vector<std::string> out{"Bead_LOD" + l, "Body_LOD" + l, "Bumper_LOD" + l, "RimLOD" + l, "TireLOD" + l, "Tracks_LOD" + l};
        if (arm) out.push_back("Arm_LOD" + l);
        // The arm is appended last, so the list has to be sorted again to line up with Names.
        std::sort(out.begin(), out.end());
        return out;
    };
    const Case cases[] = {
        {{"a group of three levels, a suspension of three", 3, 3, true}, {names(0, true), names(1, true), names(2, true)}},
        {{"a suspension of two adds to levels 0 and 1 only", 3, 2, true}, {names(0, true), names(1, true), names(2, false)}},
        {{"no group: the body's three levels make one", 0, 3, true}, {names(0, true), names(1, true), names(2, true)}},
        {{"a group of two levels is left as it is", 2, 3, true}, {}},
        {{"no group and a body of one level: nothing to merge into", 0, 3, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape.what);
        Synthetic s(c.shape);
        // Copied before the merge, as the merge may change the group's levels in place.
        const auto before = s.group ? s.group->lods : std::vector<eng::LOD>{};
        EXPECT_EQ(MergeRemoteLevels(*s.vm), !c.levels.empty());
        eng::DetailLevelGroup* group = RemoteLevelGroup(*s.vm);
        std::vector<eng::DetailLevelGroup*> running;
        for (auto* g : s.root->FindComponentsBelow<eng::DetailLevelGroup>(true))
            if (g->IsEnabled() && g != group) running.push_back(g);
        if (c.levels.empty()) {
            // After a refused merge there may be no group at all, or the root's own two-level
            // group, which must still hold the same renderers level by level.
            if (group) {
                ASSERT_EQ(group->lods.size(), before.size());
                for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Of(group->lods[i].renderers), Of(before[i].renderers));
            }
            // The three are those of the rims, the tires and the tracks. In the two-level case a
            // null from RemoteLevelGroup would let the root's own group be counted too, making
            // four.
            EXPECT_EQ(running.size(), 3u) << "the wheels' and tracks' own groups still choose";
            continue;
        }
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->lodCount(), 3);
        EXPECT_EQ(group->gameObject, s.root);
        // A wheel or track group still running would switch the same renderers by its own heights,
        // against the choice of the merged group.
        EXPECT_TRUE(running.empty());
        for (size_t level = 0; level < 3; ++level) {
            EXPECT_EQ(Names(group->lods[level].renderers), c.levels[level]) << "level " << level;
            // A group that was already there keeps its heights, 0.5, 0.2 and 0.05; one made by the
            // merge takes kRemoteLevelHeights.
            const float height = c.shape.groupLevels ? (level == 0 ? 0.5f : level == 1 ? 0.2f : 0.05f) : kRemoteLevelHeights[level];
            EXPECT_FLOAT_EQ(group->lods[level].screenRelativeTransitionHeight, height);
        }
        // Before any camera chooses, the finest level alone shows.
        Set all;
        for (const auto& lod : group->lods)
            for (const auto* r : Of(lod.renderers)) all.insert(r);
        EXPECT_EQ(Enabled(all), Of(group->lods[0].renderers));
        ExpectOneLevelAtATime(*group);
        // The bounds span the rims on one side to the tracks on the other and the bumper ahead.
        eng::Bounds box = (*all.begin())->bounds();
        for (const auto* r : all) box.Encapsulate(r->bounds());
        EXPECT_NEAR(group->size, std::max({box.size().x, box.size().y, box.size().z}), 1e-4f);
        // The reference point is in the root's local space and the box is in world space, so it is
        // converted before the two are compared.
        const eng::Vector3 centre = s.root->transform()->LocalToWorldPoint(group->localReferencePoint);
        EXPECT_NEAR(glm::length(centre - box.center()), 0.0f, 1e-4f);
        // Piece centres span 2.5 + 2 = 4.5 along x and 3.5 + 1.6 = 5.1 along z; the boxes' own
        // extent brings both past these limits.
        EXPECT_GT(box.size().x, 4.9f);
        EXPECT_GT(box.size().z, 5.4f);
    }
}

// Checks the choice a camera makes, where the test above forces the levels. One merged vehicle is
// used at all four distances, so each step also has to switch off what the one before had shown.
TEST(RemoteVehicleLevels, ACameraMovingAwayWalksTheCopyThroughItsLevelsOnePieceLevelAtATime) {
    Synthetic s({"three levels", 3, 3, true});
    ASSERT_TRUE(MergeRemoteLevels(*s.vm));
    eng::DetailLevelGroup& group = *RemoteLevelGroup(*s.vm);
    eng::GameObject* eye = eng::GameObject::Create("Camera");
    eye->tag = "MainCamera";
    auto* camera = eye->AttachComponent<eng::Camera>();
    Set all;
    for (const auto& lod : group.lods)
        for (const auto* r : Of(lod.renderers)) all.insert(r);
    std::vector<int> seen;
    for (float distance : {4.0f, 15.0f, 60.0f, 400.0f}) {
        eye->transform()->SetPosition(eng::Vector3(0, 1, -distance));
        s.rt.Step();
        // Selection is run by hand for this camera, after the step, so the level read next belongs
        // to the distance just set.
        eng::DetailLevelGroup::SelectAllFor(*camera);
        const int level = group.currentLOD();
        seen.push_back(level);
        // A culled group reports -1, which is no index into lods, so the expected set is then
        // empty.
        EXPECT_EQ(Enabled(all), level < 0 ? Set{} : Of(group.lods[static_cast<size_t>(level)].renderers)) << distance;
    }
    // The template's last level culls far off, and then nothing of the copy is left drawn.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, -1}));
}

// Takes the route of a real remote player: SetUpRemoteVehicle is called and the merge is expected
// as part of it. Each vehicle gets a world of its own, so nothing carries over from the wheeled
// one to the tracked one.
TEST(RemoteVehicleLevels, ACatalogueVehicleMadeARemoteCopyDrawsEveryPieceAtOneLevel) {
    for (const char* name : {"scout_4x4", "dozer_tracks"}) {
        SCOPED_TRACE(name);
        test::VehicleWorld world;
        VehicleMain* vm = world.CreateDefault(name);
        ASSERT_NE(vm, nullptr);
        world.rt.Step();
        eng::GameObject* owner = eng::GameObject::Create("player");
        NetworkPlayerObject* player = owner->AttachComponent<NetworkPlayerObject>();
        SetUpRemoteVehicle(player, vm, *vm->vehicleData);
        world.rt.Step();
        eng::DetailLevelGroup* group = RemoteLevelGroup(*vm);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->lodCount(), 3);
        EXPECT_EQ(vm->gameObject->FindComponent<eng::DetailLevelGroup>(), group) << "kept on the root";
        for (auto* g : vm->gameObject->FindComponentsBelow<eng::DetailLevelGroup>(true))
            if (g != group) EXPECT_FALSE(g->IsEnabled()) << g->gameObject->name;
        // Every level renderer of the body and the running gear sits in the level its name gives
        // (the inactive sources the tires copy twin meshes from are never drawn).
        Set grouped;
        for (const auto& lod : group->lods)
            for (const auto* r : Of(lod.renderers)) grouped.insert(r);
        int levelRenderers = 0;
        for (auto* r : vm->gameObject->FindComponentsBelow<eng::MeshDrawer>(true)) {
            const int named = NamedLevel(r->gameObject->name);
            if (named < 0 || !r->gameObject->ActiveInScene()) continue;
            ++levelRenderers;
            EXPECT_TRUE(Of(group->lods[static_cast<size_t>(named)].renderers).count(r)) << r->gameObject->name;
        }
        // Keeps the loop above from passing on nothing: at least ten active renderers must have
        // carried a level in their name.
        EXPECT_GT(levelRenderers, 9);
        EXPECT_TRUE(Of(group->lods[0].renderers).count(vm->bodyRenderer.Get()));
        // Finds track renderers through their rigs rather than by name, so a track mesh whose name
        // gives no level is checked as well. Handles that don't lead to a TracksVehicle are
        // skipped, and an axle without tracks adds no checks.
        for (const auto& axle : vm->drivetrainVehicle->axles)
            for (const auto& h : axle.tracksVehicle)
                if (auto* tracks = dynamic_cast<TracksVehicle*>(h.Get()))
                    for (const auto& rig : tracks->tracksRigs)
                        for (const auto* r : Of(rig.renderer_lod_1)) EXPECT_TRUE(Of(group->lods[1].renderers).count(r));
        ExpectOneLevelAtATime(*group);
        EXPECT_GT(group->size, 2.5f) << "the bounds take the whole vehicle";
    }
}

}  // namespace
}  // namespace offroad
