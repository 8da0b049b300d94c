#pragma once
// Installs a vehicle's whole saved configuration (upgrades, running gear per axle, body parts,
// paint) and serves single installs and removals. It is the root of the vehicle's parts
// template; its categories and their part items are below it.
//
// Every step that waits checks afterwards that the vehicle (and this manager) still exist: a
// vehicle destroyed mid-assembly, or a scene changed under it, ends the assembly there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/records/PartData.h"
#include "frame/catalogue/RimsItem.h"
#include "frame/catalogue/SuspensionItem.h"
#include "frame/catalogue/TiresItem.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

class VehicleMain;
class VehiclePart;
class VehiclePartItem;
class VehiclePartsCategory;

class VehicleAssemblyManager : public eng::Component {
    ENG_COMPONENT(VehicleAssemblyManager)

    // Copies are made where the types it refers to are complete.
    VehicleAssemblyManager() = default;
    VehicleAssemblyManager(const VehicleAssemblyManager& other);

    std::vector<eng::Handle<VehiclePartsCategory>> partsCategories;

    void Start() override;

    void Initialize();
    eng::Task<> AssemblyVehicle(VehicleMain* vehicleMain);
    eng::Task<> InstallSuspensions(VehicleMain* vehicleMain, std::shared_ptr<SuspensionItem> suspensionItem, int axleIndex,
                                   std::function<void()> callback = nullptr);
    eng::Task<> InstallRims(VehicleMain* vehicleMain, std::shared_ptr<RimsItem> rimsItem, int axleIndex,
                            std::function<void()> callback = nullptr);
    eng::Task<> InstallTires(VehicleMain* vehicleMain, std::shared_ptr<TiresItem> tiresItem, int axleIndex,
                             std::function<void()> callback = nullptr);
    void InstallWheelTracks(VehicleMain* vehicleMain, int axleIndex);
    static void RemoveWheels(DrivetrainVehicle::Axle& axle);
    static void RemoveTracks(DrivetrainVehicle::Axle& axle);
    eng::Task<eng::Handle<VehiclePart>> InstallPart(VehicleMain* vehicleMain, VehiclePartItem* partItem,
                                                    std::shared_ptr<PartData> partData, eng::Transform* parent_part);
    eng::Task<> InstallPartBranch(VehicleMain* vehicleMain, std::shared_ptr<PartData> partData,
                                  std::vector<std::shared_ptr<PartData>>* partDatasList, eng::Transform* parent_part,
                                  std::function<void()> callback = nullptr);
    void UnistallPart(VehicleMain* vehicleMain, const std::string& category_id);
    VehiclePartsCategory* GetPartsCategory(const std::string& cat_id) const;

    // The stance fix-up that ends an assembly: the centre of mass follows the wheels down, the
    // vehicle's width follows its right wheels.
    static void FixStance(VehicleMain& vehicleMain);

    // The template of a content-pack key, loaded; none when no pack has it or it did not load.
    static eng::Task<std::shared_ptr<eng::LoadableObject>> LoadTemplate(std::string key);
};

}  // namespace offroad
