#include "vehicle/WheelSuspension.h"

#include "platform/core/GameObject.h"

// The suspension pairs are built beside the wheels; until they are, no pair answers.
#if __has_include("vehicle/Suspensions.h")
#include "vehicle/Suspensions.h"
#define OFFROAD_HAS_SUSPENSIONS 1
#endif

namespace offroad {

PairSuspension SuspensionOf(const DrivetrainWheelGroup& group) {
    PairSuspension out;
#ifdef OFFROAD_HAS_SUSPENSIONS
    if (const auto* s = dynamic_cast<const Suspensions*>(group.suspensions.Get())) {
        out.present = true;
        out.isSolidAxle = s->isSolidAxle;
        out.isSteering = s->isSteering;
        out.steerCoefficient = s->steerCoefficient;
    }
#else
    (void)group;
#endif
    return out;
}

void ReplaceWheelAnchors(const DrivetrainVehicle::Axle& axle) {
    const SuspensionsVehicle* set = axle.suspensionsVehicle.Get();
    if (!set) return;
#ifdef OFFROAD_HAS_SUSPENSIONS
    for (Suspensions* s : set->gameObject->FindComponentsBelow<Suspensions>(true))
        if (s->isInitialized) s->OnWidthChanged();
#else
    set->gameObject->CallOnTree("OnWidthChanged");
#endif
}

}  // namespace offroad
