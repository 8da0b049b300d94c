#pragma once
// The moving rig of a tracked machine's tracks: road-wheel bones that follow the wheels, the
// track bones under them, wishbones and shocks that follow those, the road wheels' spin, the two
// belt textures and the track sound. Everything waits for Initialize.
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Components.h"
#include "platform/vehiclephysics/VehicleController.h"

namespace offroad {

struct TrackTorqueWheel {
    eng::Handle<eng::Transform> wheelBoneVisual;
    eng::Handle<eng::Transform> trackWheelBone;
    eng::Handle<eng::WheelController> wheelController;
    eng::Vector3 wheelPosTemp{0.0f};
    eng::Vector3 trackPosTemp{0.0f};
    ENG_FIELDS(TrackTorqueWheel, wheelBoneVisual, trackWheelBone, wheelController)
};

struct WishboneRig {
    eng::Handle<eng::Transform> whishbone;
    eng::Handle<eng::Transform> whishboneEnd;
    eng::Handle<eng::Transform> followTarget;
    eng::Vector3 wishBoneTargetPos{0.0f};
    eng::Vector3 wishBoneLookPos{0.0f};
    ENG_FIELDS(WishboneRig, whishbone, whishboneEnd, followTarget)
};

struct ShockRig {
    eng::Handle<eng::Transform> top;
    eng::Handle<eng::Transform> bottom;
    ENG_FIELDS(ShockRig, top, bottom)
};

struct TracksRigging {
    bool isInitalized = false;
    eng::Handle<eng::MeshDrawer> tracksRenderer;
    eng::Handle<eng::AudioSource> audioSource;  // optional
    int tracksMatIdx_right = 0;
    int tracksMatIdx_left = 0;
    bool turnInPlace = false;
    float wcInitOffset = 0.2f;    // m a wheel sits above its road-wheel bone at initialisation
    float wheelsOffset_Y = 0.06f; // m the road-wheel bone sits below the wheel
    float trackOffset_Y = 0.2f;   // m the track bone sits below the road-wheel bone
    float turnRate = 85.0f;       // degrees per second at full steering
    float wheelControllers_width = 0.55f;  // m
    float texSpeedTurn_mlp = 0.5f;     // belt texture shift per second at full steering, turning in place
    float texSpeedForward_mlp = 0.5f;  // belt texture shift per metre driven
    float visualTurn_mlp = 1.0f;       // road-wheel spin per degree of turn, turning in place
    float tracksVolume = 0.2f;
    eng::Handle<eng::Transform> side_right;
    eng::Handle<eng::Transform> side_left;
    std::vector<TrackTorqueWheel> torqueWheels_right;  // front to back
    std::vector<TrackTorqueWheel> torqueWheels_left;
    std::vector<eng::Handle<eng::Transform>> wheelVisuals_right;
    std::vector<eng::Handle<eng::Transform>> wheelVisuals_left;
    std::vector<WishboneRig> wishbones;
    std::vector<ShockRig> shocks;
    eng::Handle<eng::VehicleController> vehicleController;
    eng::Vector3 wheelsLeftRot{0.0f};   // degrees this step, about x
    eng::Vector3 wheelsRightRot{0.0f};
    eng::Vector3 tracksWidthScale{1.0f};
    float texScroll_left = 0.0f;
    float texScroll_right = 0.0f;
    ENG_FIELDS(TracksRigging, tracksRenderer, audioSource, tracksMatIdx_right, tracksMatIdx_left, wcInitOffset,
               wheelsOffset_Y, trackOffset_Y, turnRate, wheelControllers_width, texSpeedTurn_mlp, texSpeedForward_mlp,
               visualTurn_mlp, tracksVolume, side_right, side_left, torqueWheels_right, torqueWheels_left,
               wheelVisuals_right, wheelVisuals_left, wishbones, shocks)

    void Initialize(eng::VehicleController* controller);

    // The step's updates, in this order; each does nothing before Initialize.
    void UpdateTorqueWheels();
    void UpdateVisualRotation(float dt);
    void UpdateWishbones();
    void UpdateShocks();
    void UpdateTrackMaterial(float dt);
    void UpdateTrackSound();
    void Update(float dt);

private:
    float Steering() const;
    bool TurningOnTheSpot() const;
};

}  // namespace offroad
