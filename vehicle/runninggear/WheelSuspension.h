#pragma once
// What the wheels ask of the suspension pairs of their axle: whether a pair hangs on a solid axle
// and steers (for a remote wheel's visual), and moving a pair's wheel anchors after the tires
// changed width.
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

struct PairSuspension {
    bool present = false;
    bool isSolidAxle = false;
    bool isSteering = false;
    float steerCoefficient = 0.0f;
};

// The pair's suspension as a remote wheel reads it; nothing present when the pair has none.
PairSuspension SuspensionOf(const DrivetrainWheelGroup& group);

// Every initialised suspension pair of the axle's set places its wheel anchors for the new width.
void ReplaceWheelAnchors(const DrivetrainVehicle::Axle& axle);

}  // namespace offroad
