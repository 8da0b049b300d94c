#pragma once
#include <memory>
#include <string>

#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "frame/records/TaskData.h"

namespace offroad {

// Definitions of what the menu hands to a map scene.
class GameMode {
public:
    // The next multiple of 500 strictly above v (for v >= 0): 0 gives 500, 1000 gives 1500.
    static int RoundBy500(int v) { return (v / 500) * 500 + 500; }

    // The four kinds of task. `data` is the saved record itself, so completing the task changes
    // the player state.
    class MailDelivery {
    public:
        std::shared_ptr<MailDeliveryData> data;
        int cashReward = 0;
    };
    class Taxi {
    public:
        std::shared_ptr<TaxiData> data;
        int cashReward = 0;
    };
    class Rescue {
    public:
        std::shared_ptr<RescueData> data;
        int cashReward = 0;
    };
    class Transport {
    public:
        std::shared_ptr<TransportData> data;
        int cashReward = 0;
    };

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
