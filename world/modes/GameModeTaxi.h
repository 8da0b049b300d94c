#pragma once
// Taxi: from a start place to a pick-up point where passengers wait, then on to their destination.
// The places are chosen by the task's three point values; the pick-up is at least 150 m from the
// start and the destination at least 250 m from the pick-up.
#include <memory>
#include <vector>

#include "frame/catalogue/GameMode.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/body/MapIndicator.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/GameModeTask.h"

namespace offroad {

class GameModeTaxi : public GameModeTask {
    ENG_COMPONENT(GameModeTaxi)

    static eng::Handle<GameModeTaxi> instance;
    // The chosen task, set by the menu before the map loads.
    static std::shared_ptr<GameMode::Taxi> taxi;

    std::vector<TaskPlace*> taskPlaces;
    eng::Handle<eng::Transform> startPoint;
    eng::PictureRef spritePassenger;
    eng::PictureRef spriteDestination;
    eng::TemplateRef pickupPointPrefab;
    eng::TemplateRef destinationPointPrefab;
    eng::Handle<Checkpoint> pickupCheckpoint;
    eng::Handle<Checkpoint> destinationCheckpoint;
    eng::Handle<eng::GameObject> passengersObj;
    std::shared_ptr<MapIndicator> mapIndicator_passenger;
    std::shared_ptr<MapIndicator> mapIndicator_destination;

    ENG_FIELDS(GameModeTaxi, spritePassenger, spriteDestination, pickupPointPrefab, destinationPointPrefab)

    static constexpr float pickupMinDistance = 150.0f;
    static constexpr float destinationMinDistance = 250.0f;
    static constexpr const char* instructions = "Pick up the passengers and take them to their destination.";
    static constexpr const char* passengerIndicatorId = "task_taxi_passenger";
    static constexpr const char* destinationIndicatorId = "task_taxi_destination";
    // The checkpoints' names in the scene.
    static constexpr const char* pickupName = "TaxiPickup";
    static constexpr const char* destinationName = "TaxiDestination";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void TaskCompleted(int reward_cash) override;
    eng::Transform* StartPoint() const override { return startPoint.Get(); }

    // The passengers are aboard: on to the destination.
    void OnPickupPoint();
    bool PassengersAboard() const { return pickedUp; }

private:
    bool pickedUp = false;
};

}  // namespace offroad
