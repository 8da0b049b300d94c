#pragma once
// What rims and tires share: a rig template copied once per wheel pair of an axle and hung on the
// pair's wheel visuals, the renderers of its three levels of detail (registered for dirt), and
// taking it all down again when the rims or tires go.
//
// Our renderers draw no skins, so a rig's levels of detail are mesh objects named "LOD0", "LOD1"
// and "LOD2" below each of its moving parts ("Rim_R", "Tire_L", ...) rather than one skinned
// renderer per level spanning both: a level's renderers are the ones of both sides. A piece with
// a mesh of its own hanging below a part (the tire's bead, "Bead_LOD0") names its levels with the
// same endings and joins the same levels, so one level of it is drawn at a time too.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Components.h"

namespace offroad {

class VehicleMain;
class QualityLevelListener;

using LodRenderers = std::vector<eng::Handle<eng::MeshDrawer>>;

class DrivetrainVehicle;

class WheelRig {
public:
    // What rims and tires find when created: the model trees built, the vehicle and drivetrain
    // above them, and every transform below them.
    static void Found(eng::Component& owner, eng::Handle<VehicleMain>& vehicle, eng::Handle<DrivetrainVehicle>& drivetrain,
                      std::vector<eng::Handle<eng::Transform>>& allChilds);

    // Whether an object of that name holds a renderer of that level (its name ends in "LOD<level>"),
    // and whether it is the part's own level ("LOD<level>" and nothing before it).
    static bool IsLevel(const std::string& name, int level);
    static bool IsOwnLevel(const std::string& name, int level);

    // A live copy of rigTemplate under owner, active; every transform of it joins allChilds, and
    // the renderers of each level (IsLevel, in hierarchy order) join lods[level], or pieces[level]
    // when given for those that are not the part's own level (IsOwnLevel), each registered
    // for dirt with the vehicle.
    static eng::GameObject* Copy(eng::Component& owner, const eng::GameObject& rigTemplate,
                                 std::vector<eng::Handle<eng::Transform>>& allChilds, std::array<LodRenderers, 3>& lods,
                                 VehicleMain* vehicle, std::array<LodRenderers, 3>* pieces = nullptr);

    // part becomes a child of visual at its centre, with the given scale, turned by yawDeg about up.
    static void Hang(eng::Transform* part, eng::Transform* visual, const eng::Vector3& scale, float yawDeg);

    // The owner's object moves to (0, y, z) of the right wheel visual, in its parent's frame.
    static void FollowVisual(eng::Transform& own, const eng::Transform* rightVisual);

    // A quality listener on owner's object: the renderers cast shadows at levels 3 and 4 only.
    static QualityLevelListener* ListenForShadows(eng::Component& owner, std::vector<std::array<LodRenderers, 3>*> rigs);

    // Shows level 0 and hides the others until owner's level-of-detail group chooses.
    static void ShowFirstLevel(const std::array<LodRenderers, 3>& lods);
    // A level-of-detail group on owner's object over the levels of every rig: the finest while the
    // wheels stand tall on screen, the coarsest far off.
    static void GroupLevels(eng::Component& owner, const std::vector<const std::array<LodRenderers, 3>*>& rigs);

    // Destroys every object of allChilds that still exists (copies hang outside the owner's own
    // object) and takes the renderers out of the vehicle's dirt list. The renderers' own material
    // copies go with them.
    static void TearDown(std::vector<eng::Handle<eng::Transform>>& allChilds,
                         const std::vector<const std::array<LodRenderers, 3>*>& rigs, VehicleMain* vehicle,
                         const eng::Transform* keep);
};

}  // namespace offroad
