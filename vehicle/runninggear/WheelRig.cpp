/*
 * Helps components that put copies of a rig template on wheel visuals, and keeps no state itself:
 * the transform list and the renderer lists per level belong to the caller. Found starts the
 * transform list afresh, Copy appends to it and fills the level lists, and Hang moves parts under
 * the wheel visuals. TearDown later uses those lists to find the parts wherever they hang, so
 * Found has to come before Copy or the copies would drop out of the list.
 */
#include "vehicle/runninggear/WheelRig.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/settings/QualityLevelListener.h"
#include "platform/render/DetailLevelGroup.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

bool WheelRig::IsLevel(const std::string& name, int level) {
    static const char* const tails[3] = {"LOD0", "LOD1", "LOD2"};
    if (level < 0 || level > 2) return false;
    const std::string_view tail = tails[level];
    // The length is tested first, since the subtraction would wrap on a shorter name. "Bead_LOD1"
    // passes for level 1 and fails for 0 and 2.
    return name.size() >= tail.size() && std::string_view(name).substr(name.size() - tail.size()) == tail;
}

// The endings are four characters long, so a match of that length has nothing before it.
bool WheelRig::IsOwnLevel(const std::string& name, int level) { return IsLevel(name, level) && name.size() == 4; }

void WheelRig::Found(eng::Component& owner, eng::Handle<VehicleMain>& vehicle, eng::Handle<DrivetrainVehicle>& drivetrain,
                     std::vector<eng::Handle<eng::Transform>>& allChilds) {
    // The model trees must exist before the transforms are gathered, or their objects would be
    // missing from allChilds.
    eng::ModelInstance::BuildAll(owner.gameObject);
    vehicle = owner.FindComponentAbove<VehicleMain>();
    drivetrain = owner.FindComponentAbove<DrivetrainVehicle>();
    allChilds.clear();
    for (auto* t : owner.gameObject->FindComponentsBelow<eng::Transform>(true)) allChilds.push_back(t);
}

eng::GameObject* WheelRig::Copy(eng::Component& owner, const eng::GameObject& rigTemplate,
                                std::vector<eng::Handle<eng::Transform>>& allChilds, std::array<LodRenderers, 3>& lods,
                                VehicleMain* vehicle, std::array<LodRenderers, 3>* pieces) {
    eng::GameObject* copy = eng::Instantiate(&rigTemplate, owner.transform());
    if (!copy) return nullptr;
    copy->SetActivation(true);
    // Walks the copy depth first while it is still one tree, before Hang spreads its parts.
    // Children are pushed in reverse so they pop in hierarchy order: for A and B, B is pushed
    // first and A's subtree is listed before B.
    std::vector<eng::Transform*> stack{copy->transform()};
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        allChilds.push_back(t);
        for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back((*it)->transform());
    }
    for (auto* r : copy->FindComponentsBelow<eng::MeshDrawer>(true))
        for (int level = 0; level < 3; ++level)
            if (IsLevel(r->gameObject->name, level)) {
                // With pieces given, "LOD1" goes to lods[1] and "Bead_LOD1" to pieces[1]; without
                // it both go to lods[1].
                auto& into = pieces && !IsOwnLevel(r->gameObject->name, level) ? *pieces : lods;
                into[static_cast<size_t>(level)].push_back(r);
                if (vehicle) vehicle->SetupDirtRenderer(r);
            }
    return copy;
}

void WheelRig::Hang(eng::Transform* part, eng::Transform* visual, const eng::Vector3& scale, float yawDeg) {
    if (!part || !visual) return;
    // The local pose is written after the new parent is set, because it is relative to that
    // parent.
    part->SetParent(visual, false);
    part->SetLocalPosition(eng::Vector3(0.0f));
    part->SetLocalScale(scale);
    part->SetLocalAnglesDeg(eng::Vector3(0, yawDeg, 0));
}

void WheelRig::FollowVisual(eng::Transform& own, const eng::Transform* rightVisual) {
    if (!rightVisual) return;
    const eng::Transform* parent = own.parent();
    // A local position is measured in the parent's frame, hence the conversion; without a parent,
    // local and world agree. x is dropped to stay on the parent's centre line.
    const eng::Vector3 at = parent ? parent->WorldToLocalPoint(rightVisual->position()) : rightVisual->position();
    own.SetLocalPosition(eng::Vector3(0.0f, at.y, at.z));
}

QualityLevelListener* WheelRig::ListenForShadows(eng::Component& owner, std::vector<std::array<LodRenderers, 3>*> rigs) {
    auto* listener = owner.gameObject->AttachComponent<QualityLevelListener>();
    eng::Handle<eng::Component> self(&owner);
    // The arrays are held by pointer and read at each change, so renderers added later are
    // covered. They must live as long as owner, whose handle is checked before they are touched.
    listener->onQualityChanged.Subscribe([self, rigs](int level) {
        if (!self) return;
        for (const auto* rig : rigs)
            for (const auto& lod : *rig)
                for (const auto& h : lod)
                    if (auto* r = h.Get()) r->castShadows = level == 3 || level == 4;
    });
    return listener;
}

void WheelRig::ShowFirstLevel(const std::array<LodRenderers, 3>& lods) {
    for (size_t level = 0; level < lods.size(); ++level)
        for (const auto& h : lods[level])
            if (auto* r = h.Get()) r->SetEnabled(level == 0);
}

void WheelRig::GroupLevels(eng::Component& owner, const std::vector<const std::array<LodRenderers, 3>*>& rigs) {
    // The last level never culls: the wheels go when the body does.
    static constexpr float heights[3] = {0.12f, 0.04f, 0.0f};
    std::vector<eng::LOD> levels;
    for (size_t level = 0; level < 3; ++level) {
        eng::LOD lod;
        lod.screenRelativeTransitionHeight = heights[level];
        // Merging the rigs level by level makes them switch together as one group.
        for (const auto* rig : rigs) lod.renderers.insert(lod.renderers.end(), (*rig)[level].begin(), (*rig)[level].end());
        levels.push_back(std::move(lod));
    }
    // An existing group is reused, so a repeated call does not attach a second one.
    eng::DetailLevelGroup* group = owner.gameObject->FindComponent<eng::DetailLevelGroup>();
    if (!group) group = owner.gameObject->AttachComponent<eng::DetailLevelGroup>();
    group->SetLODs(std::move(levels));
}

void WheelRig::TearDown(std::vector<eng::Handle<eng::Transform>>& allChilds,
                        const std::vector<const std::array<LodRenderers, 3>*>& rigs, VehicleMain* vehicle,
                        const eng::Transform* keep) {
    // Matching is by pointer, so this runs before the objects are destroyed. Entries that no
    // longer resolve are removed as well.
    if (vehicle) {
        auto& dirt = vehicle->dirtRenderers;
        auto mine = [&](const eng::Handle<eng::MeshDrawer>& h) {
            const eng::MeshDrawer* d = h.Get();
            if (!d) return true;
            for (const auto* rig : rigs)
                for (const auto& lod : *rig)
                    for (const auto& r : lod)
                        if (r.Get() == d) return true;
            return false;
        };
        dirt.erase(std::remove_if(dirt.begin(), dirt.end(), mine), dirt.end());
    }
    // Only the tops of what hangs outside: their children go with them.
    for (const auto& h : allChilds) {
        eng::Transform* t = h.Get();
        // keep and everything below it are spared; a null keep spares nothing.
        if (!t || t == keep || (keep && t->IsChildOf(keep))) continue;
        eng::Transform* p = t->parent();
        bool parentListed = false;
        // A part hung on a wheel visual has an unlisted parent and is destroyed, while its "LOD0"
        // child has a listed one and goes with it. Without the null test, a dead entry would match
        // a transform that has no parent and leave it standing.
        for (const auto& o : allChilds)
            if (o.Get() && o.Get() == p) {
                parentListed = true;
                break;
            }
        if (!parentListed) eng::Destroy(t->gameObject);
    }
    allChilds.clear();
}

}  // namespace offroad
