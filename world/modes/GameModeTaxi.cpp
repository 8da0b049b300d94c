/*
 * Runs a taxi ride in two legs, from laying out the places to paying the fare. Start chooses
 * start, pick-up and destination in that order, since each is measured from the one before, and
 * makes both checkpoints with the destination hidden. Reaching the pick-up calls OnPickupPoint,
 * which sets pickedUp and swaps the checkpoints and map indicators. The destination's trigger
 * completes the task only after that.
 */
#include "world/modes/GameModeTaxi.h"

#include "frame/startup/GameManager.h"
#include "frame/tasks/TasksManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

eng::Handle<GameModeTaxi> GameModeTaxi::instance;
std::shared_ptr<GameMode::Taxi> GameModeTaxi::taxi;

void GameModeTaxi::Awake() { instance = this; }

void GameModeTaxi::OnDestroy() {
    // Either slot may be empty, depending on how far the ride got; RemoveIndicators allows for
    // that.
    RemoveIndicators({&mapIndicator_passenger, &mapIndicator_destination});
    if (instance.Get() == this) instance = nullptr;
    taxi = nullptr;
    GameModeTask::OnDestroy();
}

void GameModeTaxi::Start() {
    // Guarantees a record and at least one place, so StartByValue below returns a place.
    if (!TakesTask(GameManager::GameMode::taxi, taxi && taxi->data, taskPlaces, "GameModeTaxi")) return;
    const TaxiData& record = *taxi->data;
    TaskPlace* start = StartByValue(taskPlaces, record.startPointValue);
    startPoint = start->transform();
    BecomeActive();

    // Works on a copy, because GetTaskPlace removes the places that are too near while taskPlaces
    // is needed whole again for the destination.
    std::vector<TaskPlace*> places = Without(taskPlaces, start);
    TaskPlace* pickup = GetTaskPlace(places, start->transform()->position(), record.pickupPointValue, pickupMinDistance);
    // Rebuilt from the full list, so places dropped for being near the start are candidates again.
    // The start itself is among them and can be the destination if it lies at least 250 m from the
    // pick-up.
    places = pickup ? Without(taskPlaces, pickup) : std::vector<TaskPlace*>{};
    TaskPlace* destination =
        pickup ? GetTaskPlace(places, pickup->transform()->position(), record.destinationPointValue, destinationMinDistance)
               : nullptr;
    if (!pickup || !destination) {
        // The vehicle still starts at the start place; there is just no ride to give.
        eng::Log::Error("GameModeTaxi: the map has no pick-up 150 m from the start with a destination 250 m beyond");
        return;
    }

    const eng::Quaternion upright = eng::Quat::Euler(-90.0f, 0.0f, 0.0f);
    const eng::Vector3 pickupAt = pickup->transform()->position();
    pickupCheckpoint = MakeCheckpoint(pickupPointPrefab, pickupAt, upright, pickupName, "GameModeTaxi");
    destinationCheckpoint =
        MakeCheckpoint(destinationPointPrefab, destination->transform()->position(), upright, destinationName, "GameModeTaxi");
    // Stays hidden until OnPickupPoint activates it.
    HideCheckpoint(destinationCheckpoint.Get());

    eng::Handle<GameModeTaxi> self(this);
    if (Checkpoint* c = pickupCheckpoint.Get())
        c->OnTriggerInVehicle.Subscribe([self](VehicleMain*) {
            if (GameModeTaxi* s = self.Get()) s->OnPickupPoint();
        });
    if (Checkpoint* c = destinationCheckpoint.Get())
        c->OnTriggerInVehicle.Subscribe([self](VehicleMain*) {
            // The destination opens only once the passengers are aboard.
            if (GameModeTaxi* s = self.Get(); s && taxi && s->pickedUp) s->TaskCompleted(taxi->cashReward);
        });

    const TasksManager* board = TasksManager::instance.Get();
    if (const eng::GameObject* group = board ? TemplateNamed(board->taxiPassengePrefabs, record.passengers_id) : nullptr) {
        // Without a pick-up checkpoint the group stands at the chosen place itself.
        const eng::Vector3 at = pickupCheckpoint ? pickupCheckpoint->transform()->position() : pickupAt;
        passengersObj = eng::Instantiate(group, at, eng::Quat::Identity());
        if (MapMarkers* map = MapMarkers::Current())
            mapIndicator_passenger =
                map->AddIndicator(passengerIndicatorId, at, spritePassenger.path, eng::Color(1, 1, 1, 1), 32.0f);
    }
    ShowInstructionsMsg(instructions);
    FaceTowards(startPoint.Get(), pickupAt);
}

void GameModeTaxi::OnPickupPoint() {
    // Entering the pick-up again, or after the task has ended, must not restart the second leg.
    if (pickedUp || IsFinished()) return;
    // Set before the destination is activated, so an entry reported from then on already counts.
    pickedUp = true;
    HideCheckpoint(pickupCheckpoint.Get());
    if (Checkpoint* c = destinationCheckpoint.Get()) c->gameObject->SetActivation(true);
    if (eng::GameObject* group = passengersObj.Get()) group->SetActivation(false);
    MapMarkers* map = MapMarkers::Current();
    if (map && mapIndicator_passenger) map->RemoveIndicator(mapIndicator_passenger);
    // Dropped even when there is no map to remove it from, so OnDestroy does not handle it a
    // second time.
    mapIndicator_passenger = nullptr;
    // Added only now, so the map points to one goal at a time: first the passengers, then the
    // destination.
    if (map && destinationCheckpoint)
        mapIndicator_destination = map->AddIndicator(destinationIndicatorId, destinationCheckpoint->transform()->position(),
                                                     spriteDestination.path, eng::Color(1, 1, 1, 1), 32.0f);
}

void GameModeTaxi::TaskCompleted(int reward_cash) {
    // Checked ahead of the base call, which sets the finished flag; afterwards this test would
    // always return and leave the checkpoint showing.
    if (IsFinished()) return;
    GameModeTask::TaskCompleted(reward_cash);
    HideCheckpoint(destinationCheckpoint.Get());
}

}  // namespace offroad
