#pragma once
// One track's belt: a row of road wheels that the belt ties together, so that all of them run at
// one speed at the rim. The ground's grip on every road wheel drives, brakes and steers the belt as
// one, and a drive or brake on any of them reaches them all.
#include "platform/core/Fields.h"

#include <vector>

namespace eng {

struct TrackBeltSettings {
    std::vector<int> wheels;  // road wheels by wheel order, front to back; fewer than two: no belt
    ENG_FIELDS(TrackBeltSettings, wheels)
};

class TrackBelt {
public:
    TrackBeltSettings settings;

    float SpeedMps() const { return speedMps; }  // m/s of the running surface, positive rolling forward
    float TravelM() const { return travelM; }    // m the surface has run since the start, forward positive

    // After a step: the belt's speed, and how far it ran over dt s.
    void Advance(float speed, float dt);

private:
    float speedMps = 0.0f;
    float travelM = 0.0f;
};

}  // namespace eng
