/*
 * Gathers the player's money, garage, vehicles, blueprints, trails and tasks in one component.
 * Other code reaches it through the static handle, which Awake sets and OnDestroy clears if it
 * still points to this object.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/records/BlueprintData.h"
#include "frame/records/GarageData.h"
#include "frame/records/TaskData.h"
#include "frame/records/TrailData.h"
#include "frame/records/VehicleData.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace offroad {

// The whole persistent state of the player; its fields are exactly the save file's content.
class GameData : public eng::Component {
    ENG_COMPONENT(GameData)

    static eng::Handle<GameData> instance;

    // The longest nickname, in UTF-16 units as the nickname field counts them.
    static constexpr int nicknameLimit = 32;

    // These initial values are what a newly made object holds: 30000 cash, 300 gold and 5 satcom
    // cards.
    int cash = 30000;
    int gold = 300;
    GarageData garageData;
    std::vector<std::shared_ptr<VehicleData>> vehicleDatas;
    std::vector<std::shared_ptr<BlueprintData>> blueprintDatas;
    int satcom_cards = 5;
    std::vector<std::shared_ptr<TrailData>> trailsData;
    // Each task kind has its own typed list, so an entry's kind follows from the list it is in.
    std::vector<std::shared_ptr<MailDeliveryData>> mailDeliveryDatas;
    std::vector<std::shared_ptr<TaxiData>> taxiDatas;
    std::vector<std::shared_ptr<RescueData>> rescueDatas;
    std::vector<std::shared_ptr<TransportData>> transportDatas;
    // The task reward amounts are held apart from cash and gold; nothing in this class adds them
    // together.
    int tasksRewards_cash = 0;
    int tasksRewards_gold = 0;
    int tasksRewards_blueprints = 0;
    std::string tasksRewards_blueprintVehicle;
    std::string user_nickname;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }

    // A new persistent field has to be added here as well as declared above.
    ENG_FIELDS(GameData, cash, gold, garageData, vehicleDatas, blueprintDatas, satcom_cards, trailsData,
               mailDeliveryDatas, taxiDatas, rescueDatas, transportDatas, tasksRewards_cash, tasksRewards_gold,
               tasksRewards_blueprints, tasksRewards_blueprintVehicle, user_nickname)
};

}  // namespace offroad
