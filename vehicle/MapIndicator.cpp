#include "vehicle/MapIndicator.h"

#include "platform/core/Component.h"

namespace offroad {

namespace {
eng::Handle<eng::Component> mapOwner;
MapMarkers* mapPublished = nullptr;
}  // namespace

MapMarkers* MapMarkers::Current() { return mapOwner ? mapPublished : nullptr; }

void MapMarkers::Publish(eng::Component* owner, MapMarkers* map) {
    mapOwner = owner;
    mapPublished = map;
}

void MapMarkers::Withdraw(eng::Component* owner) {
    if (mapOwner.Get() != owner) return;
    mapOwner = nullptr;
    mapPublished = nullptr;
}

}  // namespace offroad
