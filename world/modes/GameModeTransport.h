#pragma once
// Transport: a cargo trailer waits at a cargo place at least 100 m from the start; once it is on the
// player's hitch the destination, at least 250 m beyond, opens. Unhitching closes it again.
#include <memory>
#include <vector>

#include "frame/catalogue/GameMode.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "vehicle/body/MapIndicator.h"
#include "vehicle/towing/Trailer.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/GameModeTask.h"

namespace offroad {

class GameModeTransport : public GameModeTask {
    ENG_COMPONENT(GameModeTransport)

    static eng::Handle<GameModeTransport> instance;
    // The chosen task, set by the menu before the map loads.
    static std::shared_ptr<GameMode::Transport> transport;

    std::vector<TaskPlace*> taskPlaces;
    eng::Handle<eng::Transform> startPoint;
    eng::PictureRef spriteCargo;
    eng::PictureRef spriteDestination;
    eng::TemplateRef trailerPrefab;
    eng::TemplateRef cargoPointPrefab;
    eng::TemplateRef destinationPointPrefab;
    eng::Handle<Checkpoint> cargoCheckpoint;
    eng::Handle<Checkpoint> destinationCheckpoint;
    eng::Handle<Trailer> cargoTrailer;
    std::shared_ptr<MapIndicator> mapIndicator_cargo;
    std::shared_ptr<MapIndicator> mapIndicator_destination;

    ENG_FIELDS(GameModeTransport, spriteCargo, spriteDestination, trailerPrefab, cargoPointPrefab, destinationPointPrefab)

    static constexpr float cargoMinDistance = 100.0f;
    static constexpr float destinationMinDistance = 250.0f;
    static constexpr const char* instructions = "Attach the trailer and transport to the destination point.";
    static constexpr const char* cargoIndicatorId = "task_transport_cargo";
    static constexpr const char* destinationIndicatorId = "task_transport_destination";
    // The objects' names in the scene.
    static constexpr const char* cargoName = "TransportCargo";
    static constexpr const char* destinationName = "TransportDestination";
    static constexpr const char* trailerName = "TransportTrailer";

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void TaskCompleted(int reward_cash) override;
    eng::Transform* StartPoint() const override { return startPoint.Get(); }

    // Holds the trailer's handbrake again once the frame is over, after whatever reset it.
    eng::Routine SetupTrailer();
    // Whether the trailer is on the hitch of the player's vehicle.
    bool TrailerOnPlayerHitch() const;

private:
    void ShowStage(bool towing);
};

}  // namespace offroad
