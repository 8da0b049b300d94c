#pragma once
// Feeds the engine sound on its object, every frame, with the engine's state: rpm, road speed,
// whether the gas is down, shifting and reversing. An engine that is not running (nor cranking)
// is not heard: the sound's volume stays at 0 until it runs. Without a vehicle controller
// (another player's copy, whose sound is driven by the network) it leaves the sound alone.
#include "platform/audio/EngineSound.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/vehiclephysics/VehicleController.h"

namespace offroad {

class EngineSoundController : public eng::Component {
    ENG_COMPONENT(EngineSoundController)

    eng::Handle<eng::EngineSound> res;
    eng::Handle<eng::VehicleController> vehicleController;
    float speed_mul = 3.6f;
    float max_speed = 100.0f;
    ENG_FIELDS(EngineSoundController, vehicleController, speed_mul, max_speed)

    void Awake() override;
    void Start() override;
    void Update() override;

    // Sets the sound from the controller's state now (Update does it once a frame).
    void Feed(eng::EngineSound& sound, const eng::VehicleController& vc);

private:
    // The sound's own volume, kept while the engine is off and given back when it starts.
    eng::Unshared<float> runningVolume;
    eng::Unshared<int> engineState;  // 0 not fed yet, 1 off, 2 running
};

}  // namespace offroad
