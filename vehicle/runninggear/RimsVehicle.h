#pragma once
// The rims of one axle: a rig template of one rim pair, copied onto every wheel pair of the axle
// and sized, coloured and finished from the axle's record.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/runninggear/WheelRig.h"

namespace offroad {

class QualityLevelListener;
class RimsPaint;

class RimsRig {
public:
    eng::Handle<eng::Transform> rimR, rimL;
    eng::Handle<eng::Transform> wheelVisualL, wheelVisualR;
    // Each level's renderers, both sides (see WheelRig).
    std::array<LodRenderers, 3> renderer_lod;
    eng::Vector3 rimR_scale{1.0f}, rimL_scale{1.0f};
};

class RimsVehicle : public eng::Component {
    ENG_COMPONENT(RimsVehicle)

    RimsVehicle() = default;
    // Copies are made where the types it refers to are complete.
    RimsVehicle(const RimsVehicle& other);

    DrivetrainVehicle::Axle* axle = nullptr;
    eng::Handle<eng::GameObject> rigRoot;
    std::vector<RimsRig> rimsRigs;
    eng::Handle<QualityLevelListener> qualityLevelListener;
    std::vector<eng::Handle<eng::Transform>> allChilds;
    eng::Handle<VehicleMain> vehicle;
    eng::Handle<DrivetrainVehicle> drivetrainVehicle;
    ENG_FIELDS(RimsVehicle, rigRoot)

    void Awake() override;
    void OnDestroy() override;

    void Initialize(DrivetrainVehicle::Axle& axle);
    void SetRadius(float radius);
    void SetColor(const eng::Color& color);
    void SetPaint(const RimsPaint& rimsPaint);
    void OnTune(const std::string& tune_id, float value);

private:
    std::vector<const std::array<LodRenderers, 3>*> Levels() const;
};

}  // namespace offroad
