#pragma once
// The frame of a game on a map scene: puts the player's selected vehicle at the start point, ends
// the loading panel once it is ready, saves now and then, and leads back to "Home".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/ui/Graphic.h"
#include "vehicle/assembly/PlayerVehicleSpawner.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class GameSetup : public eng::Component {
    ENG_COMPONENT(GameSetup)

    static eng::Handle<GameSetup> instance;

    float autoSaveTime = 300.0f;
    // The name of the vehicle physics' ground-detection preset the player's vehicle gets; empty
    // keeps the vehicle's own. "StandardGroundDetection" is the one the physics offers.
    std::string groundDetectionPreset;
    // The player's vehicle as the frame took it when it was ready: the spawner's `vehicle`, which is
    // where the rest of the game looks for it.
    eng::Handle<VehicleMain> playerVehicle;
    eng::Handle<eng::ui::Text> labelJoinCode;
    ENG_FIELDS(GameSetup, autoSaveTime, groundDetectionPreset, labelJoinCode)

    // What the loading panel shows when the vehicle could not be put on the map, and for how long
    // before the game goes back to "Home".
    static constexpr const char* noVehicleNotice = "Your vehicle could not be put on the map.";
    static constexpr float noVehicleNoticeSeconds = 3.0f;
    static constexpr float firstSaveSeconds = 5.0f;
    // How long the notice of a lost online session stays before "Home".
    static constexpr float disconnectionNoticeSeconds = 5.0f;
    // The view shown over the map while that notice stands.
    static constexpr const char* disconnectionView = "mp-disconnection";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    eng::Routine Setup();
    void ReturnGarage();
    void SaveGameData();
    // The online session is lost (the HUD says why): back to "Home" after the notice's time, once.
    void OnMultiplayerDisconnected(const std::string& reason);

    // Whether the vehicle-ready step has run with a vehicle.
    bool VehicleReady() const { return vehicleReady; }

private:
    void OnVehicleReady(eng::GameObject* vehicle);
    void MoveSpawnPointToTaskStart();
    eng::Routine ReturnAfterNotice();
    eng::Routine ReturnAfterDisconnection(std::string reason);
    bool disconnected = false;
    float startTime = 0.0f;
    bool vehicleReady = false;
    bool noVehicle = false;
};

}  // namespace offroad
