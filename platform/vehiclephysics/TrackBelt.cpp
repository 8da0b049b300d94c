#include "platform/vehiclephysics/TrackBelt.h"

#include <cmath>

namespace eng {

void TrackBelt::Advance(float speed, float dt) {
    if (!std::isfinite(speed) || !std::isfinite(dt)) return;
    speedMps = speed;
    // Kept within a long lap so that the float keeps its precision over hours of driving.
    travelM = std::fmod(travelM + speed * dt, 10000.0f);
}

}  // namespace eng
