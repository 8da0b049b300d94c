#pragma once
// How much of the lock a key or a button asks for at speed. A key is all or nothing: held at
// speed, the full lock it asks for would spin or roll any vehicle, where a driver with a wheel
// turns it only a little. The share falls with the square of the speed, as a tyre's grip allows
// a radius that grows with it: all of it at rest, half at halfLockSpeedMps, a third at 1.41 times
// that.
#include <algorithm>
#include <cmath>

namespace offroad {

inline float SteeringBySpeed(float steering, float speedMps, float halfLockSpeedMps) {
    if (!(halfLockSpeedMps > 0.0f) || !std::isfinite(speedMps)) return steering;
    const float r = speedMps / halfLockSpeedMps;
    return steering / (1.0f + r * r);
}

}  // namespace offroad
