#pragma once
// The tires of one axle: a rig template of one tire pair, copied onto every wheel pair of the axle.
// It sizes the wheel visuals and the physics wheels from the axle's record (width, radius, the
// rim's radius inside the tire) and sets their grip; twin tires swap in the shared twin meshes and
// run 1.7 times as wide.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/catalogue/TiresItem.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/render/Mesh.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/WheelRig.h"

namespace offroad {

class QualityLevelListener;

class TiresRig {
public:
    eng::Handle<eng::Transform> tireR, tireL;
    eng::Handle<eng::Transform> rimControlR, rimControlL;
    eng::Handle<eng::WheelController> wheelControllerL, wheelControllerR;
    eng::Handle<eng::Transform> wheelVisualL, wheelVisualR;
    eng::Vector3 tireR_scale{1.0f}, tireL_scale{1.0f}, rimControlR_scale{1.0f}, rimControlL_scale{1.0f};
    // Each level's renderers, both sides (see WheelRig).
    std::array<LodRenderers, 3> renderer_lod;
    // The bead's levels ("Bead_LOD0" ...): shown with the tire's, but never swapped for a twin's.
    std::array<LodRenderers, 3> bead_lod;
};

class TiresVehicle : public eng::Component {
    ENG_COMPONENT(TiresVehicle)

    TiresVehicle() = default;
    // Copies are made where the types it refers to are complete.
    TiresVehicle(const TiresVehicle& other);

    static constexpr float duallyWidthFactor = 1.7f;
    static constexpr float contactWidthShare = 0.7f;  // of the tire's width, on the ground
    static constexpr float frictionSlip = 0.9f;
    static constexpr float frictionForce = 1.1f;
    // A catalogue entry's grip per kind of ground, as the wheels take it (not a number or below 0
    // counts as 1 or 0).
    static std::vector<eng::TerrainGrip> TerrainGripOf(const TiresItem* item);
    // Road and all-terrain tyres brake with anti-lock; a tyre that bites in mud at least as well as
    // on firm ground is made to dig, and brakes without it.
    static bool BrakesWithAntiLock(const std::vector<eng::TerrainGrip>& grip);

    std::shared_ptr<eng::Mesh> duallyMesh_lod0, duallyMesh_lod1, duallyMesh_lod2;
    // Where the twin meshes come from: the renderers named "LOD0" to "LOD2" below this object.
    eng::Handle<eng::GameObject> duallyMeshes;
    DrivetrainVehicle::Axle* axle = nullptr;
    eng::Handle<eng::GameObject> rigRoot;
    std::vector<TiresRig> tiresRigs;
    std::shared_ptr<TiresItem> tiresItem;
    eng::Handle<QualityLevelListener> qualityLevelListener;
    std::vector<eng::Handle<eng::Transform>> allChilds;
    eng::Handle<VehicleMain> vehicle;
    eng::Handle<DrivetrainVehicle> drivetrainVehicle;
    ENG_FIELDS(TiresVehicle, duallyMeshes, rigRoot)

    void Awake() override;
    void OnDestroy() override;

    void Initialize(DrivetrainVehicle::Axle& axle, const std::shared_ptr<TiresItem>& tiresItem);
    void SetWidth(float width);
    void SetRadius(float radius);
    void SetRimsRadius(float rims_size);
    void OnTune(const std::string& tune_id, float value);

    bool IsDually() const;

private:
    std::vector<const std::array<LodRenderers, 3>*> Levels() const;
};

}  // namespace offroad
