/*
 * Enters the vehicle components into the engine's field registry, one Register call for each type.
 * Where a type also has methods to be called by name, they are chained on with the name given as
 * text. RegisterVehicleTypes is the entry point and calls RegisterDrivingTypes partway through for
 * the controls, readouts and ground effects. A new component of this folder needs its header above
 * and its own Register call in one of the two.
 */
#include "vehicle/VehicleTypes.h"

#include "platform/core/ComponentFields.h"
#include "platform/render/ModelInstance.h"
#include "vehicle/CustomVehicleInputProvider.h"
#include "vehicle/Dashboard.h"
#include "vehicle/DrivetrainVehicle.h"
#include "vehicle/EngineSoundController.h"
#include "vehicle/FixWheelParticles.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/Cargo.h"
#include "vehicle/Trailer.h"
#include "vehicle/DoublePistonSteeringModule.h"
#include "vehicle/LeafSpringModule.h"
#include "vehicle/PistonSteeringModule.h"
#include "vehicle/SpringsShocksModule.h"
#include "vehicle/Suspensions.h"
#include "vehicle/SuspensionsAxleModule.h"
#include "vehicle/SuspensionsLinksModule.h"
#include "vehicle/SuspensionsRodsModule.h"
#include "vehicle/SuspensionsVehicle.h"
#include "vehicle/TracksDrivetrain.h"
#include "vehicle/TracksVehicle.h"
#include "vehicle/RimsVehicle.h"
#include "vehicle/TiresVehicle.h"
#include "vehicle/UpgradesList.h"
#include "vehicle/VehicleAssemblyHandler.h"
#include "vehicle/VehicleAssemblyManager.h"
#include "vehicle/VehicleMain.h"
#include "vehicle/VehiclePart.h"
#include "vehicle/VehiclePartsCategory.h"
#include "vehicle/VehicleTowHitch.h"
#include "vehicle/VehicleWinch.h"
#include "vehicle/SpawnVehicle.h"
#include "vehicle/VehicleSelectable.h"
#include "vehicle/VehicleSpawner.h"
#include "vehicle/VehicleTrigger.h"
#include "vehicle/VehiclesManager.h"
#include "vehicle/WheelGroundParticles.h"
#include "vehicle/WheelSkidmarks.h"
#include "vehicle/WishboneModule.h"

namespace offroad {

namespace {
// The driver's controls, the cockpit readouts and the wheels' marks on the ground.
void RegisterDrivingTypes() {
    using eng::ComponentFields::Register;
    using Provider = CustomVehicleInputProvider;
    // Held by reference because the two handlers below are added to this same registration; a copy
    // would take them and be thrown away. The second type argument names the base class. The text
    // names are separate from the C++ names, so renaming a method does not rename its entry, and
    // "SetHandrabe" has to be kept exactly as spelled by whatever looks it up.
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
    // The release is wrapped in the same way, so that press and release can both be bound.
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

// Adds the types to the registry and creates no components.
void RegisterVehicleTypes() {
    using eng::ComponentFields::Register;
    Register<eng::ModelInstance>();
    Register<UpgradesList>();
    Register<VehiclesManager>();
    // Cleanup is also called directly by VehicleSpawner once a vehicle is ready; the entry here
    // adds the call by name.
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
    // No header above bears this type's name: its declaration comes in through one of the others,
    // so take care when removing an include that looks unused.
    Register<WheelVehicle>();
    Register<VehicleAssemblyManager>();
    Register<VehicleAssemblyHandler>().Method("HandleTransmissionShafts", &VehicleAssemblyHandler::HandleTransmissionShafts);
    Register<VehiclePartsCategory>();
    Register<VehiclePartItem>();
    // Registered ahead of VehicleTowHitch, which derives from it and names it as the base of its
    // fields.
    Register<VehiclePart>();
    RegisterDrivingTypes();
    Register<VehicleWinch>()
        .Method("ToggleWinch", &VehicleWinch::ToggleWinch)
        .Method("ToggleWinchOff", &VehicleWinch::ToggleWinchOff);
    Register<VehicleTowHitch>();
    Register<Trailer>();
    Register<Cargo>();
    // The method toggles, so something bound to this name can both hide the player's vehicle and
    // bring it back.
    Register<VehicleSpawner>().Method("DisableVehicle", &VehicleSpawner::DisableVehicle);
    Register<VehicleTrigger>();
    Register<VehicleSelectable>();
    // SpawnVehicle here is a component type of its own, not the VehicleSpawner method of the same
    // name.
    Register<SpawnVehicle>().Method("Spawn", &SpawnVehicle::Spawn);
}

}  // namespace offroad
