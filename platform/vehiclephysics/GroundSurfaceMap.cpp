/*
 * Forwards publishing, withdrawing and lookup to one shared seam, built on first use so that it
 * exists even for a caller running during static initialisation.
 */
#include "platform/vehiclephysics/GroundSurfaceMap.h"

#include "platform/core/PublishedSeam.h"

namespace eng {

namespace {
PublishedSeam<GroundSurfaceMap>& Seam() {
    static PublishedSeam<GroundSurfaceMap> seam;
    return seam;
}
}  // namespace

GroundSurfaceMap* GroundSurfaceMap::Current() { return Seam().Current(); }
void GroundSurfaceMap::Publish(Component* owner, GroundSurfaceMap* map) { Seam().Publish(owner, map); }
void GroundSurfaceMap::Withdraw(Component* owner) { Seam().Withdraw(owner); }

}  // namespace eng
