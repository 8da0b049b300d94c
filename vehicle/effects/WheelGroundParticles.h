#pragma once
// A wheel's mud and water: every third physics step, while the wheel touches the ground, the
// emitter of its surface (by the wheel's friction preset) follows it and plays while the tyre
// spins in mud or turns in water. Without its wheel controller (another player's copy) its
// emitter stops and it reads nothing.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehiclephysics/WheelController.h"

namespace offroad {

class WheelGroundParticles : public eng::Component {
    ENG_COMPONENT(WheelGroundParticles)

    static constexpr const char* mudPresetName = "MudTireFrictionPreset";
    static constexpr const char* waterPresetName = "WaterTireFrictionPreset";

    eng::Handle<eng::ParticleSystem> mudEmitter;
    eng::Handle<eng::ParticleSystem> waterEmitter;
    eng::Handle<eng::WheelController> wheelController;
    std::string current_friction_preset;
    int frameSkip = 0;
    eng::Handle<eng::ParticleSystem> currentEmitter;
    eng::Vector3 rot{0.0f};
    ENG_FIELDS(WheelGroundParticles, mudEmitter, waterEmitter)

    void Awake() override;
    void FixedUpdate() override;

    // One check of the wheel against its emitters (FixedUpdate runs it every third step).
    void Check();

private:
    void StopCurrent();
};

}  // namespace offroad
