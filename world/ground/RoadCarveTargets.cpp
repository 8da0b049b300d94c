#include "world/ground/RoadCarveTargets.h"

namespace offroad {

RoadCarveTargets::Set::Set(int side)
    : roadHeight(side, side, 1), mask(side, side, 2), heights(side, side, 1), temporary(side, side, 1), depth(side, side) {}

RoadCarveTargets::Set& RoadCarveTargets::For(int side) {
    if (!set || heldSide != side) {
        set.reset();  // the old one goes before the new one is made
        set = std::make_unique<Set>(side);
        heldSide = side;
        ++builds;
    }
    return *set;
}

}  // namespace offroad
