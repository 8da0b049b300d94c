/*
 * Each physics step aims the four arms at their targets, then moves each side's knuckle and wheel
 * anchor to match the lower arm's end and the wheel visual. The arms come first because the arm
 * ends are read afterwards. Nothing moves while Ready gives no suspension set.
 */
#include "vehicle/runninggear/WishboneModule.h"

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void WishboneModule::FixedUpdate() {
    Suspensions* pair = Ready();
    if (!pair) return;
    const eng::Vector3 up = pair->RigBone()->up();
    Aim(wishboneLowerL.Get(), wishboneLowerTargetL.Get(), up);
    Aim(wishboneUpperL.Get(), wishboneUpperTargetL.Get(), up);
    Aim(wishboneLowerR.Get(), wishboneLowerTargetR.Get(), up);
    Aim(wishboneUpperR.Get(), wishboneUpperTargetR.Get(), up);
    FollowSide(*pair, wishboneLowerEndL.Get(), pair->sideL.Get(), pair->knuckleL.Get(), pair->wheelControllerPosL.Get(),
               pair->WheelVisualL());
    FollowSide(*pair, wishboneLowerEndR.Get(), pair->sideR.Get(), pair->knuckleR.Get(), pair->wheelControllerPosR.Get(),
               pair->WheelVisualR());
}

void WishboneModule::FollowSide(Suspensions& pair, eng::Transform* lowerEnd, const eng::Transform* side,
                                eng::Transform* knuckle, eng::Transform* anchor, const eng::Transform* wheelVisual) {
    if (!lowerEnd || !side || !knuckle || !wheelVisual) return;
    const eng::Transform* bone = pair.RigBone();
    const eng::Transform* boneParent = bone->parent();
    const eng::Vector3 end = boneParent ? boneParent->WorldToLocalPoint(lowerEnd->position()) : lowerEnd->position();
    // Height follows the wheel visual, while x is the arm end plus the side's local z: 0.6 and 0.1
    // give 0.7. All three parts are rewritten for each side, so the shared knucklePos carries
    // nothing from left to right.
    knucklePos.y = bone->WorldToLocalPoint(wheelVisual->position()).y;
    knucklePos.x = end.x + side->localPosition().z;
    knucklePos.z = knuckle->localPosition().z;
    knuckle->SetLocalPosition(knucklePos);
    if (!anchor) return;
    pair.wcPos = bone->WorldToLocalPoint(knuckle->position());
    // The anchor follows the knuckle sideways only; its own height and z are kept.
    pair.wcPos.y = anchor->localPosition().y;
    pair.wcPos.z = anchor->localPosition().z;
    anchor->SetLocalPosition(pair.wcPos);
}

}  // namespace offroad
