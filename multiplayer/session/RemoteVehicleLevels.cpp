/*
 * Gathers the renderers of a copied vehicle into three shared detail levels and hands them to one
 * group on its root. MergeRemoteLevels finds that group or builds it from the body, collects the
 * lists while the group still holds its old renderers, stops the other groups below the root and
 * then replaces the group's levels. Collecting switches renderers on as it goes, so the merge has
 * to end by choosing a level, or several levels would show over one another.
 */
#include "multiplayer/session/RemoteVehicleLevels.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/DetailLevelGroup.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/RimsVehicle.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/runninggear/TracksVehicle.h"

namespace offroad {
namespace {

using Renderers = std::vector<eng::Handle<eng::MeshDrawer>>;

// A renderer joins a level once, however many lists name it.
void Join(Renderers& level, eng::MeshDrawer* r, bool enable) {
    if (!r) return;
    if (enable) r->SetEnabled(true);
    if (std::none_of(level.begin(), level.end(), [&](const auto& h) { return h.Get() == r; })) level.emplace_back(r);
}

void JoinAll(Renderers& level, const Renderers& from, bool enable) {
    for (const auto& h : from) Join(level, h.Get(), enable);
}

void JoinRig(RemoteLevelLists& lists, const std::array<LodRenderers, 3>& rig) {
    // Level 0 is joined as it stands, while levels 1 and 2 are also switched on. A finest rim or
    // tire renderer that was off is therefore not turned on by the joining itself.
    for (size_t level = 0; level < 3; ++level) JoinAll(lists[level], rig[level], level > 0);
}

template <typename T>
void ForEach(const std::vector<eng::Handle<eng::Component>>& list, auto&& act) {
    // The lists hold plain components, so the cast picks out the wanted type; an empty handle
    // casts to null and is passed over like a component of another type.
    for (const auto& h : list)
        if (auto* c = dynamic_cast<T*>(h.Get())) act(*c);
}

// A template without a group of its own: the body's three levels make one.
eng::DetailLevelGroup* GroupFromBody(VehicleMain& vm) {
    eng::MeshDrawer* body = vm.bodyRenderer.Get();
    // A body lacking one of its three renderers gets no group at all, and the merge then gives up
    // with the copy unchanged.
    if (!body || vm.bodyRendererLods.size() != 2 || !vm.bodyRendererLods[0] || !vm.bodyRendererLods[1]) return nullptr;
    std::vector<eng::LOD> levels;
    levels.emplace_back(kRemoteLevelHeights[0], Renderers{vm.bodyRenderer});
    // The coarser renderers are counted from 0 but fill levels 1 and 2: bodyRendererLods[0] gets
    // height 0.08 and bodyRendererLods[1] gets 0.
    for (size_t i = 0; i < 2; ++i) levels.emplace_back(kRemoteLevelHeights[i + 1], Renderers{vm.bodyRendererLods[i]});
    auto* group = vm.gameObject->AttachComponent<eng::DetailLevelGroup>();
    group->lods = std::move(levels);
    return group;
}

}  // namespace

eng::DetailLevelGroup* RemoteLevelGroup(const VehicleMain& vm) {
    return vm.gameObject ? vm.gameObject->FindComponent<eng::DetailLevelGroup>() : nullptr;
}

RemoteLevelLists CollectRemoteLevels(VehicleMain& vm, const eng::DetailLevelGroup* group) {
    RemoteLevelLists lists;
    // Without a group the lists start empty; a group with more than three levels gives only its
    // first three.
    if (group)
        for (size_t level = 0; level < 3 && level < group->lods.size(); ++level)
            JoinAll(lists[level], group->lods[level].renderers, false);
    if (DrivetrainVehicle* drivetrain = vm.drivetrainVehicle.Get())
        for (const auto& axle : drivetrain->axles) {
            ForEach<RimsVehicle>(axle.rimsVehicle, [&](RimsVehicle& rims) {
                for (const auto& rig : rims.rimsRigs) JoinRig(lists, rig.renderer_lod);
            });
            ForEach<TiresVehicle>(axle.tiresVehicle, [&](TiresVehicle& tires) {
                for (const auto& rig : tires.tiresRigs) {
                    JoinRig(lists, rig.renderer_lod);
                    JoinRig(lists, rig.bead_lod);
                }
            });
            ForEach<TracksVehicle>(axle.tracksVehicle, [&](TracksVehicle& tracks) {
                for (const auto& rig : tracks.tracksRigs)
                    JoinRig(lists, {rig.renderer_lod_0, rig.renderer_lod_1, rig.renderer_lod_2});
            });
            // A set with fewer than three levels adds what it has to the finest levels only.
            if (SuspensionsVehicle* suspensions = axle.suspensionsVehicle.Get())
                for (size_t level = 0; level < 3 && level < suspensions->rendererLods.size(); ++level)
                    Join(lists[level], suspensions->rendererLods[level].Get(), level > 0);
        }
    for (const auto& h : vm.parts)
        if (VehiclePart* part = h.Get()) {
            // Unlike the rigs, parts are switched on at level 0 as well.
            JoinAll(lists[0], part->renderersLod0, true);
            JoinAll(lists[1], part->renderersLod1, true);
            JoinAll(lists[2], part->renderersLod2, true);
        }
    return lists;
}

bool MergeRemoteLevels(VehicleMain& vm) {
    eng::DetailLevelGroup* group = RemoteLevelGroup(vm);
    if (!group) group = GroupFromBody(vm);
    // This test comes before the collecting, so a refused copy has had no renderer switched on and
    // no group stopped.
    if (!group || group->lodCount() != 3) return false;
    RemoteLevelLists lists = CollectRemoteLevels(vm, group);
    // Stopped, not destroyed: a rig that groups its levels again finds its old group and leaves it
    // stopped.
    for (eng::DetailLevelGroup* other : vm.gameObject->FindComponentsBelow<eng::DetailLevelGroup>(true))
        if (other != group) other->SetEnabled(false);
    std::vector<eng::LOD> levels;
    // Each height is read from the group's old levels, which stay in place until SetLODs below
    // replaces them.
    for (size_t level = 0; level < 3; ++level)
        levels.emplace_back(group->lods[level].screenRelativeTransitionHeight, std::move(lists[level]));
    group->SetLODs(std::move(levels));
    // Until the group chooses for a camera, the finest level alone shows.
    if (eng::Camera* camera = eng::DetailLevelGroup::SelectingCamera()) {
        group->SelectFor(*camera);
    } else {
        // Runs 2, 1, 0, finest last. A renderer shared by levels 0 and 2 is switched off for level
        // 2 and then on for level 0; counting upwards would leave it hidden.
        for (size_t level = 3; level-- > 0;)
            for (const auto& h : group->lods[level].renderers)
                if (eng::MeshDrawer* r = h.Get()) r->SetEnabled(level == 0);
    }
    return true;
}

}  // namespace offroad
