#pragma once
// The frame of a game on a map scene: puts the player's selected vehicle at the start point, ends
// the loading panel once it is ready, saves now and then, and leads back to "Home".
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/ui/Graphic.h"

namespace offroad {

// The map scene's vehicle spawner as the frame sees it. The spawner lives with the vehicles, a
// folder above this one, and publishes itself here when it is created.
class PlayerVehicleSpawner {
public:
    // Given the vehicle's root object once it is ready, or none when the spawn gave no vehicle.
    using Ready = std::function<void(eng::GameObject* vehicle)>;
    // A routine that starts the creation of the saved vehicle with this id.
    virtual eng::Routine SpawnPlayerVehicle(int vehicle_id, Ready ready) = 0;

    // The live spawner of the scene, or none.
    static PlayerVehicleSpawner* Current();
    static void Publish(eng::Component* owner, PlayerVehicleSpawner* spawner);
    static void Withdraw(eng::Component* owner);

protected:
    ~PlayerVehicleSpawner() = default;
};

class GameSetup : public eng::Component {
    ENG_COMPONENT(GameSetup)

    static eng::Handle<GameSetup> instance;

    float autoSaveTime = 300.0f;
    // The name of the vehicle physics' ground-detection preset the player's vehicle gets; empty
    // keeps the vehicle's own. "StandardGroundDetection" is the one the physics offers.
    std::string groundDetectionPreset;
    // The player's VehicleMain, set by the spawner (this folder cannot name the type).
    eng::Handle<eng::Component> playerVehicle;
    eng::Handle<eng::ui::Text> labelJoinCode;
    ENG_FIELDS(GameSetup, autoSaveTime, groundDetectionPreset, labelJoinCode)

    // What the loading panel shows when the vehicle could not be put on the map, and for how long
    // before the game goes back to "Home".
    static constexpr const char* noVehicleNotice = "Your vehicle could not be put on the map.";
    static constexpr float noVehicleNoticeSeconds = 3.0f;
    static constexpr float firstSaveSeconds = 5.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    eng::Routine Setup();
    void ReturnGarage();
    void SaveGameData();

    // Whether the vehicle-ready step has run with a vehicle.
    bool VehicleReady() const { return vehicleReady; }

private:
    void OnVehicleReady(eng::GameObject* vehicle);
    eng::Routine ReturnAfterNotice();
    float startTime = 0.0f;
    bool vehicleReady = false;
    bool noVehicle = false;
};

}  // namespace offroad
