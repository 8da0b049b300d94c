#pragma once
// A remote copy draws all of itself through one level-of-detail group on its root: the body's
// levels with every rim, tire, track, suspension and body part level joined to them. The groups
// the wheels and tracks keep for themselves on a driven vehicle would otherwise choose by their
// own size and show one level of a wheel beside another level of the body.
#include <array>
#include <vector>

#include "platform/render/Components.h"
#include "platform/render/DetailLevelGroup.h"

namespace offroad {

class VehicleMain;

using RemoteLevelLists = std::array<std::vector<eng::Handle<eng::MeshDrawer>>, 3>;

// Heights of the group a copy gets from its body's three levels when its template brings none.
// The last never culls: another player's truck stays in sight as far as it is drawn at all.
inline constexpr std::array<float, 3> kRemoteLevelHeights{0.25f, 0.08f, 0.0f};

// The renderers each of the copy's three levels takes: the group's own, then per axle the rims',
// tires' (with their beads) and tracks' rigs and the suspension set's first three, then the body
// parts'. Lower levels of rigs and suspensions and every part renderer are enabled so the group
// alone decides what shows.
RemoteLevelLists CollectRemoteLevels(VehicleMain& vm, const eng::DetailLevelGroup* group);

// The copy's group: the one on its root, or none.
eng::DetailLevelGroup* RemoteLevelGroup(const VehicleMain& vm);

// Merges them into vm's group (made from the body's levels when its template brings none) when it has exactly three levels (each keeping its transition
// height, the bounds measured again) and stops the other groups below the copy; a group of any
// other size is left as it is. Returns whether the levels were merged.
bool MergeRemoteLevels(VehicleMain& vm);

}  // namespace offroad
