/*
 * Runs one mail delivery: it picks a destination away from the start, marks it in the world and on
 * the map, and completes the task when a vehicle drives in. The task arrives through the static
 * mailDelivery, which must be set before Start runs and is cleared in OnDestroy.
 */
#include "world/modes/GameModeMailDelivery.h"

#include "frame/startup/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace offroad {

eng::Handle<GameModeMailDelivery> GameModeMailDelivery::instance;
std::shared_ptr<GameMode::MailDelivery> GameModeMailDelivery::mailDelivery;

void GameModeMailDelivery::Awake() { instance = this; }

void GameModeMailDelivery::OnDestroy() {
    // The map holds its own reference to the marker, so letting go of ours would not take it off
    // the map.
    RemoveIndicators({&mapIndicator_destination});
    if (instance.Get() == this) instance = nullptr;
    mailDelivery = nullptr;
    GameModeTask::OnDestroy();
}

void GameModeMailDelivery::Start() {
    // The rest of Start reads mailDelivery->data without testing it again, relying on the
    // condition passed here.
    if (!TakesTask(GameManager::GameMode::mail_delivery, mailDelivery && mailDelivery->data, taskPlaces, "GameModeMailDelivery"))
        return;
    TaskPlace* start = TaggedStart(taskPlaces);
    startPoint = start->transform();
    BecomeActive();

    std::vector<TaskPlace*> candidates;
    for (TaskPlace* p : taskPlaces)
        if (p != start) candidates.push_back(p);
    TaskPlace* destination =
        GetTaskPlace(candidates, start->transform()->position(), mailDelivery->data->randomPointValue, minDistance);
    if (!destination) {
        // The vehicle still starts at the start place; there is just nowhere to deliver to.
        eng::Log::Error("GameModeMailDelivery: no task place lies 250 m or more from the start");
        return;
    }
    destinationPlace = destination;
    const eng::Vector3 at = destination->transform()->position();
    if (eng::GameObject* made = eng::Instantiate(destinationPointPrefab.Get(), at, eng::Quat::Euler(-90.0f, 0.0f, 0.0f))) {
        made->name = destinationName;
        destinationCheckpoint = made->FindComponent<Checkpoint>();
    }
    if (Checkpoint* checkpoint = destinationCheckpoint.Get()) {
        // The listener holds a handle, not this, because the checkpoint is a separate object and
        // may outlive the mode. It tests mailDelivery too, which OnDestroy clears.
        eng::Handle<GameModeMailDelivery> self(this);
        checkpoint->OnTriggerInVehicle.Subscribe([self](VehicleMain*) {
            if (GameModeMailDelivery* s = self.Get(); s && mailDelivery) s->TaskCompleted(mailDelivery->cashReward);
        });
    } else {
        eng::Log::Error("GameModeMailDelivery: the destination template has no Checkpoint");
    }
    if (MapMarkers* map = MapMarkers::Current())
        mapIndicator_destination = map->AddIndicator(indicatorId, at, spriteDestination.path, eng::Color(1, 1, 1, 1), 32.0f);
    ShowInstructionsMsg(instructions);
    const eng::Vector3 along = at - start->transform()->position();
    // With both places at the same point there is no direction to look along, so the start keeps
    // its own rotation.
    if (glm::length(along) > 0.0f) startPoint->SetRotation(eng::Quat::RotationLookingAlong(along));
}

void GameModeMailDelivery::TaskCompleted(int reward_cash) {
    // A second entry, or another vehicle arriving, must not complete the task and pay again.
    if (IsFinished()) return;
    GameModeTask::TaskCompleted(reward_cash);
    // Hidden once the task is completed, so the checkpoint stops reporting vehicles.
    if (Checkpoint* checkpoint = destinationCheckpoint.Get()) checkpoint->gameObject->SetActivation(false);
}

}  // namespace offroad
