// VehicleMain's members that need the modules a whole vehicle is built of as complete types: its
// copy (which copies its handles to them), its field table, finding its drivetrain, and the
// spawner that takes it back from water. The body's room cannot name those types.
#include "frame/settings/QualityLevelListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "vehicle/assembly/VehicleAssemblyManager.h"
#include "vehicle/assembly/VehicleSpawner.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/body/VehiclePart.h"
#include "vehicle/runninggear/DrivetrainVehicle.h"

namespace offroad {

VehicleMain::VehicleMain(const VehicleMain& other) = default;

const eng::RecordFields<VehicleMain>& VehicleMain::Fields() {
    static const eng::RecordFields<VehicleMain> table = eng::RecordFields<VehicleMain>()
                                                            .Add("drivetrainVehicle", &VehicleMain::drivetrainVehicle)
                                                            .Add("dirtRenderers", &VehicleMain::dirtRenderers)
                                                            .Add("interiorCameraPos", &VehicleMain::interiorCameraPos)
                                                            .Add("modelRoot", &VehicleMain::modelRoot)
                                                            .Add("bodyRenderer", &VehicleMain::bodyRenderer)
                                                            .Add("bodyRendererLods", &VehicleMain::bodyRendererLods)
                                                            .Add("stability", &VehicleMain::stability)
                                                            .Add("stabilitySpeed", &VehicleMain::stabilitySpeed);
    return table;
}

void VehicleMain::FindDrivetrain() {
    if (!drivetrainVehicle) drivetrainVehicle = FindComponent<DrivetrainVehicle>();
}

void VehicleMain::OnTriggerBegin(eng::Collider* other) {
    VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    if (other && other->gameObject && other->gameObject->HasTag("water") && spawner && spawner->vehicle.Get() == this) {
        eng::Log::Info("VehicleMain: in the water, back to the spawn point");
        spawner->RepositionVehicle(this);
    }
    OnVehicleTirgger.Invoke(other);
}

void VehicleMain::OnCollisionBegin(eng::Collider* other) {
    if (!other || !other->gameObject || !other->gameObject->HasTag("water")) return;
    if (VehicleSpawner* spawner = VehicleSpawner::instance.Get()) spawner->RepositionVehicle(this);
}

}  // namespace offroad
