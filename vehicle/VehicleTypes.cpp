#include "vehicle/VehicleTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/driving/CustomVehicleInputProvider.h"
#include "vehicle/driving/Dashboard.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"
#include "vehicle/driving/EngineSoundController.h"
#include "vehicle/effects/FixWheelParticles.h"
#include "vehicle/effects/GroundShadow.h"
#include "vehicle/effects/Skidmarks.h"
#include "vehicle/towing/Cargo.h"
#include "vehicle/towing/Trailer.h"
#include "vehicle/runninggear/DoublePistonSteeringModule.h"
#include "vehicle/runninggear/LeafSpringModule.h"
#include "vehicle/runninggear/PistonSteeringModule.h"
#include "vehicle/runninggear/SpringsShocksModule.h"
#include "vehicle/runninggear/Suspensions.h"
#include "vehicle/runninggear/SuspensionsAxleModule.h"
#include "vehicle/runninggear/SuspensionsLinksModule.h"
#include "vehicle/runninggear/SuspensionsRodsModule.h"
#include "vehicle/runninggear/SuspensionsVehicle.h"
#include "vehicle/runninggear/TracksDrivetrain.h"
#include "vehicle/runninggear/TracksVehicle.h"
#include "vehicle/runninggear/RimsVehicle.h"
#include "vehicle/runninggear/TiresVehicle.h"
#include "vehicle/parts/UpgradesList.h"
#include "vehicle/assembly/VehicleAssemblyHandler.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/PaintController.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/parts/VehiclePartsCategory.h"
#include "vehicle/towing/VehicleTowHitch.h"
#include "vehicle/towing/VehicleWinch.h"
#include "vehicle/assembly/SpawnVehicle.h"
#include "vehicle/assembly/VehicleSelectable.h"
#include "vehicle/assembly/VehicleShader.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/assembly/VehicleTrigger.h"
#include "vehicle/assembly/VehiclesManager.h"
#include "vehicle/effects/WheelGroundParticles.h"
#include "vehicle/effects/WheelSkidmarks.h"
#include "vehicle/runninggear/WishboneModule.h"

namespace offroad {

namespace {
// The driver's controls, the cockpit readouts and the wheels' marks on the ground.
void RegisterDrivingTypes() {
    using eng::ComponentFields::Register;
    using Provider = CustomVehicleInputProvider;
    auto& provider = Register<Provider, eng::VehicleInputProviderBase>()
                         .Method("SetThrottle", &Provider::SetThrottle)
                         .Method("SetBrakes", &Provider::SetBrakes)
                         .Method("SetHandrabe", &Provider::SetHandrabe)
                         .Method("SetSteering", &Provider::SetSteering)
                         .Method("SetFlipOver", &Provider::SetFlipOver)
                         .Method("SetShiftUp", &Provider::SetShiftUp)
                         .Method("SetShiftDown", &Provider::SetShiftDown)
                         .Method("SetTrailerAttach", &Provider::SetTrailerAttach);
    // The knob's press and release, bound to its pointer events (which carry no pointer to data).
    provider.methods["OnGasSliderDown"] = {eng::MethodArg::Kind::None, [](eng::Component* c, const eng::MethodArg&) {
                                               static_cast<Provider*>(c)->OnGasSliderDown({});
                                           }};
    provider.methods["OnGasSliderUp"] = {eng::MethodArg::Kind::None, [](eng::Component* c, const eng::MethodArg&) {
                                             static_cast<Provider*>(c)->OnGasSliderUp({});
                                         }};
    Register<Dashboard>();
    Register<EngineSoundController>();
    Register<Skidmarks>();
    Register<WheelSkidmarks>();
    Register<WheelGroundParticles>();
    Register<FixWheelParticles>();
    Register<GroundShadow>();
}
}  // namespace

void RegisterVehicleTypes() {
    using eng::ComponentFields::Register;
    RegisterVehicleShader();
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
    Register<TracksDrivetrain>().Method("Initialize", &TracksDrivetrain::Initialize);
    Register<WheelVehicle>();
    Register<VehicleAssemblyManager>();
    Register<VehicleAssemblyHandler>().Method("HandleTransmissionShafts", &VehicleAssemblyHandler::HandleTransmissionShafts);
    Register<VehiclePartsCategory>();
    Register<VehiclePartItem>();
    Register<VehiclePart>();
    Register<PaintController>();
    RegisterDrivingTypes();
    Register<VehicleWinch>()
        .Method("ToggleWinch", &VehicleWinch::ToggleWinch)
        .Method("ToggleWinchOff", &VehicleWinch::ToggleWinchOff);
    Register<VehicleTowHitch>();
    Register<Trailer>();
    Register<Cargo>();
    Register<VehicleSpawner>().Method("DisableVehicle", &VehicleSpawner::DisableVehicle);
    Register<VehicleTrigger>();
    Register<VehicleSelectable>();
    Register<SpawnVehicle>().Method("Spawn", &SpawnVehicle::Spawn);
}

}  // namespace offroad
