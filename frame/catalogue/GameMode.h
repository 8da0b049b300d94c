#pragma once
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"

namespace offroad {

// Definitions of what the menu hands to a map scene.
class GameMode {
public:
    // A timed trail of a map.
    class Trail {
    public:
        class Placement {
        public:
            float time = 0.0f;  // seconds
            int cash_reward = 0;
            ENG_FIELDS(Placement, time, cash_reward)
        };

        std::string id;
        std::string display_name;
        Placement placement_1;
        Placement placement_2;
        Placement placement_3;
        int completed_cash_reward = 0;
        float max_time = 0.0f;  // seconds; shown only
        eng::TemplateRef trail_prefab;

        ENG_FIELDS(Trail, id, display_name, placement_1, placement_2, placement_3, completed_cash_reward, max_time,
                   trail_prefab)
    };
};

}  // namespace offroad
