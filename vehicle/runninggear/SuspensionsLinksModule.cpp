/*
 * Aims link and joint pairs on both sides, with this object's up axis as reference.
 */
#include "vehicle/runninggear/SuspensionsLinksModule.h"

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void SuspensionsLinksModule::Update() {
    if (!Ready()) return;
    const eng::Vector3 up = transform()->up();
    AimBoth(linkAxleL.Get(), linkJointL.Get(), up);
    AimBoth(linkAxleR.Get(), linkJointR.Get(), up);
    // The second pair is optional; its left link decides for both sides.
    if (!linkAxle2L) return;
    AimBoth(linkAxle2L.Get(), linkJoint2L.Get(), up);
    AimBoth(linkAxle2R.Get(), linkJoint2R.Get(), up);
}

}  // namespace offroad
