#pragma once
// The component on every body-part template: its renderers by level of detail, its mounting
// points, its paint materials, and its place in the vehicle's list of parts.
#include <memory>
#include <vector>

#include "frame/records/PartData.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/render/Components.h"

namespace offroad {

class BodyPaint;
class VehicleMain;
class VehiclePartItem;
class QualityLevelListener;

class VehiclePart : public eng::Component {
    ENG_COMPONENT(VehiclePart)

    // Copies are made where the types it refers to are complete.
    VehiclePart() = default;
    VehiclePart(const VehiclePart& other);

    // Shader names the parts recognise: the body's paint, and a part's own paint.
    static constexpr const char* bodyPaintShader = "VehicleBody";
    static constexpr const char* partPaintShader = "VehicleParts";

    eng::Handle<VehiclePartItem> partItem;
    std::shared_ptr<PartData> partData;
    bool allowDirt = true;
    eng::Handle<VehicleMain> vehicle;
    std::vector<eng::Handle<eng::MeshDrawer>> renderersLod0;
    std::vector<eng::Handle<eng::MeshDrawer>> renderersLod1;
    std::vector<eng::Handle<eng::MeshDrawer>> renderersLod2;
    eng::Handle<QualityLevelListener> qualityLevelListener;
    std::vector<eng::Handle<eng::Transform>> installPoints;
    std::vector<std::shared_ptr<eng::Material>> paintMaterials;
    bool isBodyPaint = false;
    std::shared_ptr<eng::LoadableObject> loadableObject;
    ENG_FIELDS(VehiclePart, allowDirt)

    // The winch and the tow hitch add their own first-update, per-frame and per-step work.
    void Awake() override;
    virtual void Initialize(VehicleMain* vehicleMain);
    void OnDestroy() override;

    eng::Transform* GetInstallPoint(const std::string& point_id) const;
    void SetPartPaint(float metallic, float smoothness);
    void SetPartColor(const eng::Color& color);
    void SetBodyColor(const eng::Color& color);
    // Only for a part painted with the body: the finish on each paint material.
    void SetBodyPaint(const BodyPaint& paint);
    void SetShadows(bool on);

private:
    eng::Routine ShareBodyMaterials();
    bool collected = false;
};

}  // namespace offroad
