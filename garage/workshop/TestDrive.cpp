/*
 * Runs one temporary vehicle at a time in the test area. Setup switches the surroundings on and is
 * called separately from StartTestDrive, which prepares controls and camera and then asks the
 * vehicle manager for the vehicle. The rest of the start happens in the manager's callback, which
 * stores the vehicle and its position. StopTestDrive reads both, destroys the vehicle and switches
 * the surroundings off again.
 */
#include "garage/workshop/TestDrive.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/NumberFormat.h"
#include "vehicle/assembly/VehiclesManager.h"
#include "world/camera/CameraControl.h"
#include "world/controls/UIVehicleControls.h"

namespace offroad {

eng::Handle<TestDrive> TestDrive::instance;

void TestDrive::Awake() { instance = this; }

void TestDrive::OnDestroy() {
    // A newer instance may have registered since, and it must not be cleared by the old one going
    // away.
    if (instance.Get() == this) instance = nullptr;
}

void TestDrive::Setup() {
    if (auto* env = environment.Get()) env->SetActivation(true);
}

eng::Task<VehicleMain*> TestDrive::StartTestDrive(std::shared_ptr<VehicleItem> item, std::shared_ptr<VehicleData> vehicleData,
                                                  std::function<void(VehicleMain*)> startTestCallback) {
    VehiclesManager* manager = VehiclesManager::instance.Get();
    if (!manager || !item || !vehicleData) return eng::Task<VehicleMain*>::FromResult(nullptr);
    UIVehicleControls* controls = UIVehicleControls::instance.Get();
    if (controls) controls->ActivateControls();
    // Without a spawn point the vehicle is made where this component itself stands.
    const eng::Vector3 at = spawnPoint ? spawnPoint->position() : transform()->position();
    if (CameraControl* orbit = controls ? controls->cameraControl.Get() : nullptr) {
        orbit->minDistance = item->minCameraDistance;
        orbit->maxDistance = item->maxCameraDistance;
        orbit->distance = item->initCameraDistance;
        orbit->targetPositionOffset.y = item->cameraOffsetY;
        orbit->ResetRotationInstant();
    }
    // The vehicle may be ready after this component is gone, so the callback holds a handle and
    // checks it instead of capturing a bare pointer.
    eng::Handle<TestDrive> self(this);
    return manager->InstantiateVehicle(item, vehicleData, at, eng::Vector3(0, 180, 0),
                                       [self, startTestCallback](VehicleMain* made) {
                                           TestDrive* t = self.Get();
                                           if (!t || !made) return;
                                           t->vehicle = made;
                                           // Kept before the player can drive off, as the origin
                                           // for the distance logged at the end.
                                           t->startPosition = made->transform()->position();
                                           eng::Log::Info("Test drive: " + made->vehicleItem->display_name + " ready");
                                           if (auto* c = UIVehicleControls::instance.Get()) c->TakePlayerVehicle(made);
                                           if (auto* vc = made->vehicleController.Get()) {
                                               vc->groundDetectionPreset = eng::GroundDetectionPreset::Standard();
                                               vc->input.RequestEngineStart();
                                           }
                                           // Called last, so the caller receives a vehicle already
                                           // handed to the controls and with its engine start
                                           // requested.
                                           if (startTestCallback) startTestCallback(made);
                                       });
}

void TestDrive::StopTestDrive() {
    if (auto* controls = UIVehicleControls::instance.Get()) {
        controls->ChangeCameraView(UIVehicleControls::CameraView::Follow);
        controls->DeactivateControls();
    }
    if (auto* v = vehicle.Get()) {
        // This is the straight line from start to end, not the path: 300 m out and back again logs
        // 0. It has to be read before the vehicle is destroyed.
        const float driven = eng::Vec3::Magnitude(v->transform()->position() - startPosition);
        eng::Log::Info("Test drive: ended " + eng::ui::FormatNumber(driven, "F0") + " m from the start");
        eng::Destroy(v->gameObject);
    }
    vehicle = nullptr;
    if (auto* env = environment.Get()) env->SetActivation(false);
}

}  // namespace offroad
