#pragma once
#include <string>

#include "platform/core/Fields.h"

namespace offroad {

// The best time on one trail, in seconds.
class TrailData {
public:
    std::string trail_id;
    float player_record = 0.0f;

    TrailData() = default;
    TrailData(std::string trail_id_, float record) : trail_id(std::move(trail_id_)), player_record(record) {}

    ENG_FIELDS(TrailData, trail_id, player_record)
};

}  // namespace offroad
