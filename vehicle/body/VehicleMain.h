#pragma once
// The root component of every vehicle: its record and catalogue entry, the installed upgrades and
// body parts, the dirt on its meshes, and its own per-step behaviour over the vehicle physics.
// The installs and the driver modes are in VehicleUpgradeInstalls.cpp. The members that name the
// modules above this room (the drivetrain, the assembly manager, the spawner) are defined with the
// assembly: the record repair in VehicleRecordRepair.cpp, the rest in VehicleMainModules.cpp.
#include <memory>
#include <string>
#include <vector>

#include "frame/records/UpgradeData.h"
#include "frame/records/VehicleData.h"
#include "frame/catalogue/PaintsList.h"
#include "frame/catalogue/VehicleItem.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Task.h"
#include "platform/core/Unshared.h"
#include "platform/paint/DecalStamp.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Components.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/body/MapIndicator.h"
#include "vehicle/parts/VehicleUpgrades.h"

namespace offroad {

class DrivetrainVehicle;
class VehicleAssemblyManager;
class VehiclePart;
class QualityLevelListener;

class VehicleMain : public eng::Component {
    ENG_COMPONENT(VehicleMain)

    // Copies are made where the types it refers to are complete.
    VehicleMain() = default;
    VehicleMain(const VehicleMain& other);

    class Gearbox {
    public:
        std::shared_ptr<VehicleUpgrades::Gearbox> item;
        std::shared_ptr<UpgradeData::GearboxData> data;
    };
    class Transfercase {
    public:
        std::shared_ptr<VehicleUpgrades::Transfercase> item;
        std::shared_ptr<UpgradeData::TransfercaseData> data;
    };

    std::shared_ptr<VehicleItem> vehicleItem;
    std::shared_ptr<VehicleData> vehicleData;
    eng::Handle<DrivetrainVehicle> drivetrainVehicle;
    std::shared_ptr<VehicleUpgrades::Engine::Stage> engine_stage;
    std::shared_ptr<VehicleUpgrades::CPU> cpu;
    float finalGearRatio = 3.0f;
    Gearbox gearbox;
    Transfercase transfercase;
    std::shared_ptr<VehicleUpgrades::Traction> traction;
    std::shared_ptr<VehicleUpgrades::Differential> differential;
    std::shared_ptr<VehicleUpgrades::TractionControl> traction_control;
    std::vector<eng::Handle<VehiclePart>> parts;
    float dirtLevel = 0.0f;
    std::vector<eng::Handle<eng::MeshDrawer>> dirtRenderers;
    eng::Handle<eng::VehicleController> vehicleController;
    eng::Handle<VehicleAssemblyManager> vehicleAssemblyManager;
    float stability = 1.0f;
    float stabilitySpeed = 60.0f;
    eng::Handle<eng::Rigidbody> rb;
    eng::Handle<eng::Transform> interiorCameraPos;
    eng::Handle<eng::Transform> pivotPoint;
    eng::Handle<eng::Transform> modelRoot;
    eng::Handle<eng::MeshDrawer> bodyRenderer;
    std::vector<eng::Handle<eng::MeshDrawer>> bodyRendererLods;
    eng::Color bodyColor = eng::Color::White();
    std::shared_ptr<BodyPaint> bodyPaint;
    // The body's decal colour and metal/smoothness textures, made with the body's paint atlas on
    // first need; a copy of the vehicle makes its own.
    eng::Unshared<std::shared_ptr<eng::paint::PaintableTexture>> paintableTexture_decals;
    eng::Unshared<std::shared_ptr<eng::paint::PaintableTexture>> paintableTexture_decalsMS;
    // UV units per metre of the body's paint atlas (1 until the atlas replaces the model's UVs).
    float paintUvPerMetre = 1.0f;
    eng::Handle<QualityLevelListener> qualityLevelListener;
    eng::Handle<eng::Transform> partInstallPoint;
    bool isNetworkVehicle = false;
    std::vector<eng::Handle<eng::MeshDrawer>> vehicleRenderes;
    eng::Event<eng::Collider*> OnVehicleTirgger;
    eng::Handle<eng::Transform> pivotRoot;
    float mudDirtTimer = 0.0f;
    float dirtWetLevel = 0.0f;
    bool inAir = false;
    eng::Vector3 initMassCentre{0.0f};
    float initDistWheelsToBaseY = 0.0f;
    float initShiftDuration = 0.3f;
    // The vehicle's map marker, set by the spawner; may be none. A copy of the vehicle has none.
    eng::Unshared<std::shared_ptr<MapIndicator>> playerIndicator;
    std::shared_ptr<eng::LoadableObject> loadableObject;

    // drivetrainVehicle, dirtRenderers, interiorCameraPos, modelRoot, bodyRenderer, bodyRendererLods,
    // stability, stabilitySpeed. The table names the drivetrain's type, so it is built where that
    // type is complete (assembly/VehicleMainModules.cpp).
    static const eng::RecordFields<VehicleMain>& Fields();

    // Names the template's model gives the body's levels of detail, when no renderer is set.
    static constexpr const char* bodyLod0Name = "Body_LOD0";

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerBegin(eng::Collider* other) override;
    // Water puts the vehicle back on the map's spawn point.
    void OnCollisionBegin(eng::Collider* other) override;
    void OnDestroy() override;

    void SetupDirtRenderer(eng::MeshDrawer* renderer);
    // The camera pivot to a world point, and back to (0, 0.5, 0) under the vehicle, in 0.2 s.
    void SetPivotPos(const eng::Vector3& pos);
    void ResetPivotPos();
    void Cleanup() {}
    void CheckErrors();

    // Record repair, engine limits and the parts template (assembly/VehicleRecordRepair.cpp).
    void InitializeVehicle(const std::shared_ptr<VehicleItem>& vehicle_item, const std::shared_ptr<VehicleData>& vehicle_data);

    // Installs and driver modes (VehicleUpgradeInstalls.cpp).
    void InstallEngineStage(const std::shared_ptr<VehicleUpgrades::Engine::Stage>& stage);
    void InstallCPU(const std::shared_ptr<VehicleUpgrades::CPU>& cpu);
    void RecalculatePower();
    void InstallWeight(const std::shared_ptr<VehicleUpgrades::Weight>& wgt);
    void InstallGearbox(const std::shared_ptr<VehicleUpgrades::Gearbox>& gearbox,
                        const std::shared_ptr<UpgradeData::GearboxData>& gearboxData);
    void InstallTransfercase(const std::shared_ptr<VehicleUpgrades::Transfercase>& transfercase,
                             const std::shared_ptr<UpgradeData::TransfercaseData>& transfercaseData);
    void InstallTraction(const std::shared_ptr<VehicleUpgrades::Traction>& t) { traction = t; }
    void InstallDifferential(const std::shared_ptr<VehicleUpgrades::Differential>& d) { differential = d; }
    void InstallTractionControl(const std::shared_ptr<VehicleUpgrades::TractionControl>& t) { traction_control = t; }
    void UseLowGear(int low_gear);
    void SelectTraction(bool rear, bool front);
    void LockAllDifferentials(bool lock);
    void LockDifferential(const std::string& differential_id, bool lock);
    void TractionControlTCS(bool state);
    void AdjustFlippedOver();

    // Appearance (VehicleAppearance.cpp). SetPaintByData: the record's colour and finish, when it
    // has a paint record.
    void SetPaintByData();
    void SetBodyColor(const eng::Color& color);
    void SetBodyMaterial(const std::shared_ptr<BodyPaint>& paint);
    // Stamps the record's decal layers afresh: the decal textures are cleared first, so layers
    // baked again (after a part change) do not build up over their earlier stamps.
    eng::Task<> ApplyDecals();
    // None without a body renderer with a mesh.
    eng::paint::PaintableTexture* DecalTexture();
    eng::paint::PaintableTexture* DecalMSTexture();
    eng::paint::PaintSurface BodyPaintSurface() const;
    void ClearDecalTextures();
    static constexpr int decalTextureSize = 1024;

    // Where a wheel's visual sits in the vehicle's own space (visuals may hang below their wheel's
    // object rather than straight below the vehicle).
    eng::Vector3 WheelVisualLocal(const eng::WheelController& wheel) const;

    // Every material of the body and its levels of detail that carries the body's paint.
    std::vector<eng::Material*> BodyPaintMaterials();

private:
    // The per-step behaviour over the vehicle physics; none without a controller.
    void StepWithController();
    // The drivetrain on the vehicle's own object, unless one is set (assembly/VehicleMainModules.cpp).
    void FindDrivetrain();
    void InitializeParts(VehicleItem& item, VehicleData& data);
    void ApplyDirtValues();
    bool started = false;
};

}  // namespace offroad
