#include "vehicle/VehicleTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/DoublePistonSteeringModule.h"
#include "vehicle/DrivetrainVehicle.h"
#include "vehicle/LeafSpringModule.h"
#include "vehicle/PistonSteeringModule.h"
#include "vehicle/SpringsShocksModule.h"
#include "vehicle/Suspensions.h"
#include "vehicle/SuspensionsAxleModule.h"
#include "vehicle/SuspensionsLinksModule.h"
#include "vehicle/SuspensionsRodsModule.h"
#include "vehicle/SuspensionsVehicle.h"
#include "vehicle/UpgradesList.h"
#include "vehicle/VehicleAssemblyHandler.h"
#include "vehicle/VehicleAssemblyManager.h"
#include "vehicle/VehicleMain.h"
#include "vehicle/VehiclePart.h"
#include "vehicle/VehiclePartsCategory.h"
#include "vehicle/VehiclesManager.h"
#include "vehicle/WishboneModule.h"

namespace offroad {

void RegisterVehicleTypes() {
    using eng::ComponentFields::Register;
    Register<eng::ModelInstance>();
    Register<UpgradesList>();
    Register<VehiclesManager>();
    Register<VehicleMain>()
        .Method("Cleanup", &VehicleMain::Cleanup)
        .Method("CheckErrors", &VehicleMain::CheckErrors);
    Register<DrivetrainVehicle>();
    Register<SuspensionsVehicle>();
    Register<Suspensions>();
    Register<DoublePistonSteeringModule>();
    Register<LeafSpringModule>();
    Register<PistonSteeringModule>();
    Register<SpringsShocksModule>();
    Register<SuspensionsAxleModule>();
    Register<SuspensionsLinksModule>();
    Register<SuspensionsRodsModule>();
    Register<WishboneModule>();
    Register<RimsVehicle>();
    Register<TiresVehicle>();
    Register<TracksVehicle>();
    Register<VehicleAssemblyManager>();
    Register<VehicleAssemblyHandler>().Method("HandleTransmissionShafts", &VehicleAssemblyHandler::HandleTransmissionShafts);
    Register<VehiclePartsCategory>();
    Register<VehiclePartItem>();
    Register<VehiclePart>();
}

}  // namespace offroad
