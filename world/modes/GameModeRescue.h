#pragma once
// Rescue: a stranded catalogue vehicle stands at a rescue site and must be brought into the site's
// target, most likely on the winch; the player's vehicle touching water fails the task.
#include <memory>
#include <vector>

#include "frame/catalogue/GameMode.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Unshared.h"
#include "vehicle/body/MapIndicator.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/towing/VehicleWinch.h"
#include "world/modes/Checkpoint.h"
#include "world/modes/GameModeTask.h"

namespace offroad {

class GameModeRescue : public GameModeTask {
    ENG_COMPONENT(GameModeRescue)

    static eng::Handle<GameModeRescue> instance;
    // The chosen task, set by the menu before the map loads.
    static std::shared_ptr<GameMode::Rescue> rescue;

    std::vector<TaskPlace*> taskPlaces;
    eng::Handle<eng::Transform> startPoint;
    eng::PictureRef spriteRescue;
    eng::TemplateRef vehiclePointPrefab;
    eng::TemplateRef targetPointPrefab;
    eng::Handle<VehicleWinch> vehicleWinch;
    eng::Handle<VehicleMain> vehicleToRescue;
    eng::Handle<eng::Transform> vehiclePoint;
    eng::Handle<Checkpoint> targetCheckpoint;
    eng::Handle<eng::GameObject> vehicleToRescue_HUDElement;
    eng::Handle<eng::GameObject> targetPoint_HUDElement;
    bool isRescued = false;
    std::shared_ptr<MapIndicator> mapIndicator_rescue_point;
    eng::Handle<VehicleMain> vehicleMain;

    ENG_FIELDS(GameModeRescue, spriteRescue, vehiclePointPrefab, targetPointPrefab)

    static constexpr const char* instructions = "Rescue the vehicle.";
    static constexpr const char* indicatorId = "task_rescue_vehicle";
    static constexpr const char* waterTag = "water";
    // The child of the marker and target templates that shows on the HUD.
    static constexpr const char* hudElementName = "HudMarker";
    static constexpr const char* vehiclePointName = "RescueVehiclePoint";
    static constexpr const char* targetName = "RescueTarget";
    static constexpr float strandedYaw = 180.0f;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void TaskCompleted(int reward_cash) override;
    void TaskFailed() override;
    eng::Transform* StartPoint() const override { return startPoint.Get(); }
    void OnPlayerVehicleReady(VehicleMain* vehicle) override { Setup(vehicle); }

    // Binds the player's vehicle: its winch swaps the HUD markers, water fails the task.
    void Setup(VehicleMain* vehicle);

private:
    void OnStrandedVehicleReady(VehicleMain* vehicle);
    void ShowHudOnTarget(bool onTarget);
    void Unbind();
    eng::Unshared<int> anchoredListener;
    eng::Unshared<int> anchoredOffListener;
    eng::Unshared<eng::ListenerId> triggerListener;
};

}  // namespace offroad
