/*
 * Keeps one process-wide slot for the live map: Publish and Withdraw change it for an owner,
 * Current reads it, and it is built on first use.
 */
#include "vehicle/body/MapIndicator.h"

#include "platform/core/PublishedSeam.h"

namespace offroad {

namespace {
eng::PublishedSeam<MapMarkers>& Maps() {
    static eng::PublishedSeam<MapMarkers> seam;
    return seam;
}
}  // namespace

MapMarkers* MapMarkers::Current() { return Maps().Current(); }
void MapMarkers::Publish(eng::Component* owner, MapMarkers* map) { Maps().Publish(owner, map); }
void MapMarkers::Withdraw(eng::Component* owner) { Maps().Withdraw(owner); }

}  // namespace offroad
