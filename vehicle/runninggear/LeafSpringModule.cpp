/*
 * Each physics step puts the low end of each spring at its target's world position, one side
 * independent of the other, and leaves rotation alone.
 */
#include "vehicle/runninggear/LeafSpringModule.h"

#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

void LeafSpringModule::FixedUpdate() {
    if (!Ready()) return;
    if (leafSpringLowR && leafSpringTargetR) leafSpringLowR->SetPosition(leafSpringTargetR->position());
    if (leafSpringLowL && leafSpringTargetL) leafSpringLowL->SetPosition(leafSpringTargetL->position());
}

}  // namespace offroad
