/*
 * Aims both tie rods on each physics step, with this object's up axis as their shared reference.
 */
#include "vehicle/runninggear/SuspensionsRodsModule.h"

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void SuspensionsRodsModule::FixedUpdate() {
    if (!Ready()) return;
    const eng::Vector3 up = transform()->up();
    AimBoth(tieRod1.Get(), tieRod1_target.Get(), up);
    Aim(tieRod2.Get(), tieRod2_target.Get(), up);
}

}  // namespace offroad
