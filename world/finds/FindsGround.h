#pragma once
// The ground straight below a point, for what free roam places on the map. The map's collider only
// lies under the player's vehicle, so a ray that finds nothing far from it takes the height the
// terrain draws there instead of the world's origin.
#include "platform/core/Math.h"

namespace offroad {

struct GroundHit {
    eng::Vector3 point{0.0f};
    eng::Vector3 normal{0.0f};
    bool found = false;     // false: all zeros, nothing below
    bool collider = false;  // a collider was hit (not the terrain's heights)
};

// A ray down from `from`, unlimited, on the default layers; then the terrain's drawn height.
GroundHit GroundBelow(const eng::Vector3& from);

}  // namespace offroad
