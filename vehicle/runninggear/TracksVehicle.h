#pragma once
// Wheel tracks on an axle: instead of rims and tires, one track pair per wheel pair of the axle,
// each track kept on its wheel, its road wheels turning with it and its belt texture scrolling
// with the wheel's spin. The record's tracks_size and tracks_width size the tracks and the wheels
// under them; the workshop tunes both live ("tracks_size", "tracks_width").
//
// The axle's wheel pairs are the vehicle controller's wheel groups named after the axle ("all",
// or "all" followed by a number). On a tracked machine, pairs whose wheels run on the same two
// belts share one track pair: it follows the middle pair, and sizing it sizes every road wheel of
// the two belts.
#include <string>
#include <vector>

#include "frame/settings/QualityLevelListener.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/render/Components.h"
#include "platform/vehiclephysics/WheelController.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

class VehicleMain;

struct TracksRig {
    eng::Handle<eng::Transform> trackR;
    eng::Handle<eng::Transform> trackL;
    std::vector<eng::Handle<eng::Transform>> trackVisualWheelsR;
    std::vector<eng::Handle<eng::Transform>> trackVisualWheelsL;
    eng::Handle<eng::WheelController> WheelVehicleL;
    eng::Handle<eng::WheelController> WheelVehicleR;
    // Every wheel the pair sizes: its own two and, on belts, the rest of their road wheels.
    std::vector<eng::Handle<eng::WheelController>> sizedWheels;
    eng::Vector2 textScrollOffset{0.0f};
    // "Tracks_LOD0" to "Tracks_LOD2": our meshes are not skinned, so each track has its own.
    std::vector<eng::Handle<eng::MeshDrawer>> renderer_lod_0;
    std::vector<eng::Handle<eng::MeshDrawer>> renderer_lod_1;
    std::vector<eng::Handle<eng::MeshDrawer>> renderer_lod_2;
    eng::Vector3 trackR_scale{1.0f};
    eng::Vector3 trackL_scale{1.0f};
};

class TracksVehicle : public eng::Component {
    ENG_COMPONENT(TracksVehicle)

    DrivetrainVehicle::AxleID axle_id = DrivetrainVehicle::AxleID::front;  // the axle, from Initialize
    float track_size = 0.63f;   // m, the track mesh's size at scale 1
    float track_width = 0.3f;   // m, its width at scale 1
    int tracksMatIdx = 0;       // the belt's material among a track renderer's materials
    float trackScroll_mlp = 1.0f;  // belt texture shift per radian of wheel spin
    eng::Handle<eng::GameObject> rigRoot;  // template of one track pair
    eng::TextureRef beltTexture;           // the belt's picture, given to the belt material
    std::vector<TracksRig> tracksRigs;
    eng::Handle<QualityLevelListener> qualityLevelListener;
    eng::Handle<VehicleMain> vehicle;
    eng::Handle<DrivetrainVehicle> drivetrainVehicle;
    ENG_FIELDS(TracksVehicle, track_size, track_width, tracksMatIdx, trackScroll_mlp, rigRoot, beltTexture)

    void Awake() override;
    void OnDestroy() override;

    // Builds one track pair per wheel pair of the axle and sizes them from the axle's record.
    void Initialize(DrivetrainVehicle::Axle& axle);
    void SetSize(float size);
    void SetWidth(float width);
    void OnTune(const std::string& tune_id, float value);

    // Shadows of every track renderer: on at level 4 only.
    void ApplyQuality(int level);

private:
    void BuildRig(eng::WheelController* left, eng::WheelController* right,
                  std::vector<eng::Handle<eng::WheelController>> sized);
    // After every physics step, once the wheels are posed: the tracks are where their wheels are.
    void PlaceAll();
    void Place(TracksRig& rig, float dt);
    eng::Unshared<int> stepListener;  // 0: none
};

}  // namespace offroad
