#pragma once
// A vehicle's mud tracks and mud spray. Each wheel gets a track mask that lies under it and tells
// the mud (through its two materials) which way the tyre pushes and slides; one particle system
// per vehicle throws mud clods off wheels spinning in mud. The vehicle's drivetrain holds this
// record and calls it when first updated, every physics step and when destroyed.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/DocumentValues.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/effects/WheelTrackSource.h"

namespace eng {
class Component;
class GameObject;
class Transform;
}  // namespace eng

namespace offroad {

class VehicleMain;

class Rigging {
public:
    static constexpr const char* mudPresetName = "MudTireFrictionPreset";

    class MudTrack {
    public:
        eng::Handle<eng::Transform> mudTrackMask;
        std::shared_ptr<eng::Material> trackDeepMaterial;
        std::shared_ptr<eng::Material> trackSlidesMaterial;
        // The game's wheel whose state the track follows, also on another player's copy.
        eng::Handle<eng::Component> wheelVehicle;
        const WheelTrackSource* wheelSource = nullptr;
        // Read when there is no game wheel.
        eng::Handle<eng::WheelController> wheelController;
        // The wheel's state now; none when neither wheel is there.
        std::optional<WheelTrackState> State() const;
        float curPushVel = 0.0f;
        float pushDir = 0.0f;
    };

    eng::Handle<VehicleMain> vehicle;
    float shaftAngularVelocty = 1.0f;
    std::vector<MudTrack> mudTracks;
    eng::Handle<eng::ParticleSystem> mudParticles;
    eng::ParticleEmitOverrides mudEmitParams;

    Rigging();
    // A copy (an instantiated vehicle) builds its own tracks when it starts.
    Rigging(const Rigging& other);
    Rigging& operator=(const Rigging& other);
    ~Rigging();

    // The particle system's main and shape settings.
    eng::ParticleMainSettings* mudMainModule() const;
    eng::ParticleShapeSettings* mudShapeModule() const;

    // First update of the drivetrain on `owner`: a mask per wheel of the controller on that
    // object, from the game manager's templates, and the vehicle's mud particles.
    void Start(eng::Component& owner);
    // Every physics step.
    void FixedUpdate(float dt);
    // When the drivetrain is destroyed: the mud particles, which stand in the scene root, go too.
    void OnDestroy();

private:
    void Step(MudTrack& track, float dt);
};

}  // namespace offroad
