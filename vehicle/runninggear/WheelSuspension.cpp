/*
 * Copies a wheel pair's suspension settings into plain values and passes a width change on to an
 * axle's suspension pairs.
 */
#include "vehicle/runninggear/WheelSuspension.h"

#include "platform/core/GameObject.h"
#include "vehicle/runninggear/Suspensions.h"

namespace offroad {

PairSuspension SuspensionOf(const DrivetrainWheelGroup& group) {
    PairSuspension out;
    // A group with no suspension, or with another type there, leaves present false and the
    // defaults in place.
    if (const auto* s = dynamic_cast<const Suspensions*>(group.suspensions.Get())) {
        out.present = true;
        out.isSolidAxle = s->isSolidAxle;
        out.isSteering = s->isSteering;
        out.steerCoefficient = s->steerCoefficient;
    }
    return out;
}

void ReplaceWheelAnchors(const DrivetrainVehicle::Axle& axle) {
    const SuspensionsVehicle* set = axle.suspensionsVehicle.Get();
    // An axle without a suspension set has no anchors to move.
    if (!set) return;
    for (Suspensions* s : set->gameObject->FindComponentsBelow<Suspensions>(true))
        if (s->isInitialized) s->OnWidthChanged();
}

}  // namespace offroad
