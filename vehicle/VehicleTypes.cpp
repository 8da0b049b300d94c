#include "vehicle/VehicleTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/CustomVehicleInputProvider.h"
#include "vehicle/Dashboard.h"
#include "vehicle/DrivetrainVehicle.h"
#include "vehicle/EngineSoundController.h"
#include "vehicle/FixWheelParticles.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/RimsVehicle.h"
#include "vehicle/TiresVehicle.h"
#include "vehicle/UpgradesList.h"
#include "vehicle/VehicleAssemblyHandler.h"
#include "vehicle/VehicleAssemblyManager.h"
#include "vehicle/VehicleMain.h"
#include "vehicle/VehiclePart.h"
#include "vehicle/VehiclePartsCategory.h"
#include "vehicle/VehiclesManager.h"
#include "vehicle/WheelGroundParticles.h"
#include "vehicle/WheelSkidmarks.h"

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
}
}  // namespace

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
    Register<WheelVehicle>();
    Register<VehicleAssemblyManager>();
    Register<VehicleAssemblyHandler>().Method("HandleTransmissionShafts", &VehicleAssemblyHandler::HandleTransmissionShafts);
    Register<VehiclePartsCategory>();
    Register<VehiclePartItem>();
    Register<VehiclePart>();
    RegisterDrivingTypes();
}

}  // namespace offroad
