#pragma once
// Mail delivery: from the start place to a mailbox at least 250 m away, chosen by the task's point
// value; driving into the mailbox's checkpoint completes the task.
#include <memory>
#include <vector>

#include "frame/catalogue/GameMode.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "vehicle/body/MapIndicator.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/GameModeTask.h"

namespace offroad {

class GameModeMailDelivery : public GameModeTask {
    ENG_COMPONENT(GameModeMailDelivery)

    static eng::Handle<GameModeMailDelivery> instance;
    // The chosen task, set by the menu before the map loads.
    static std::shared_ptr<GameMode::MailDelivery> mailDelivery;

    eng::Handle<eng::Transform> startPoint;
    eng::PictureRef spriteDestination;
    eng::TemplateRef destinationPointPrefab;
    std::vector<TaskPlace*> taskPlaces;
    eng::Handle<TaskPlace> destinationPlace;
    eng::Handle<Checkpoint> destinationCheckpoint;
    std::shared_ptr<MapIndicator> mapIndicator_destination;

    ENG_FIELDS(GameModeMailDelivery, spriteDestination, destinationPointPrefab)

    static constexpr float minDistance = 250.0f;
    static constexpr const char* instructions = "Go to the mailbox";
    static constexpr const char* indicatorId = "task_mail_delivery_destination";
    // The mailbox's name in the scene.
    static constexpr const char* destinationName = "MailDeliveryDestination";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void TaskCompleted(int reward_cash) override;
    eng::Transform* StartPoint() const override { return startPoint.Get(); }
};

}  // namespace offroad
