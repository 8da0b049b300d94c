#include "vehicle/VehicleTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/DrivetrainVehicle.h"
#include "vehicle/Cargo.h"
#include "vehicle/Trailer.h"
#include "vehicle/UpgradesList.h"
#include "vehicle/VehicleAssemblyHandler.h"
#include "vehicle/VehicleAssemblyManager.h"
#include "vehicle/VehicleMain.h"
#include "vehicle/VehiclePart.h"
#include "vehicle/VehiclePartsCategory.h"
#include "vehicle/VehicleTowHitch.h"
#include "vehicle/VehicleWinch.h"
#include "vehicle/VehiclesManager.h"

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
    Register<RimsVehicle>();
    Register<TiresVehicle>();
    Register<TracksVehicle>();
    Register<VehicleAssemblyManager>();
    Register<VehicleAssemblyHandler>().Method("HandleTransmissionShafts", &VehicleAssemblyHandler::HandleTransmissionShafts);
    Register<VehiclePartsCategory>();
    Register<VehiclePartItem>();
    Register<VehiclePart>();
    Register<VehicleWinch>()
        .Method("ToggleWinch", &VehicleWinch::ToggleWinch)
        .Method("ToggleWinchOff", &VehicleWinch::ToggleWinchOff);
    Register<VehicleTowHitch>();
    Register<Trailer>();
    Register<Cargo>();
}

}  // namespace offroad
