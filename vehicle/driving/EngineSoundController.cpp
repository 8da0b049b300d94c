/*
 * Start hands the sound its top speed once; Update then passes the controller's state to Feed each
 * frame while both objects are there. Feed remembers the last engine state, so it touches the
 * volume when that state changes and not on every frame.
 */
#include "vehicle/driving/EngineSoundController.h"

#include <cmath>

namespace offroad {

void EngineSoundController::Awake() { res = FindComponent<eng::EngineSound>(); }

void EngineSoundController::Start() {
    if (auto* sound = res.Get()) sound->topSpeed = max_speed;
}

void EngineSoundController::Update() {
    auto* sound = res.Get();
    auto* vc = vehicleController.Get();
    if (!sound || !vc) return;
    Feed(*sound, *vc);
}

void EngineSoundController::Feed(eng::EngineSound& sound, const eng::VehicleController& vc) {
    const int state = vc.engine.IsRunning() || vc.engine.IsStarting() ? 2 : 1;
    // Going off stores the volume before muting it, and going from 1 to 2 gives it back. From 0
    // straight to 2 nothing has been stored yet, so the volume is left as it is.
    if (state != engineState.value) {
        if (state == 1) {
            runningVolume.value = sound.volume;
            sound.volume = 0.0f;
        } else if (engineState.value == 1) {
            sound.volume = runningVolume.value;
        }
        engineState.value = state;
    }
    sound.rpm = vc.engine.Rpm();
    // With the default factor a speed of 10 is passed on as 36.
    sound.speed = vc.Speed() * speed_mul;
    const float vertical = vc.input.verticalInput;
    if (vertical == 0.0f) {
        sound.throttle = 0.0f;
    } else if (vc.transmission.IsShifting()) {
        sound.throttle = 0.0f;
        sound.shifting = true;
    } else {
        // The gas as hard as the driver presses it, which makes the engine sound under load.
        sound.throttle = vc.input.brakesEngaged ? 0.0f : eng::Scalar::Clamp01(std::fabs(vertical));
        sound.shifting = false;
    }
    sound.reversing = vc.transmission.Gear() < 0;
}

}  // namespace offroad
