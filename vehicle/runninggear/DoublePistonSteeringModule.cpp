/*
 * Each physics step aims both ends of each steering ram at one another, then the tie rod with its
 * end if one is set.
 */
#include "vehicle/runninggear/DoublePistonSteeringModule.h"

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void DoublePistonSteeringModule::FixedUpdate() {
    if (!Ready()) return;
    const eng::Vector3 up = transform()->up();
    Aim(pistonEndL.Get(), pistonL.Get(), up);
    Aim(pistonL.Get(), pistonEndL.Get(), up);
    Aim(pistonEndR.Get(), pistonR.Get(), up);
    Aim(pistonR.Get(), pistonEndR.Get(), up);
    if (tieRod) AimBoth(tieRod.Get(), tieRodEnd.Get(), up);
}

}  // namespace offroad
