/*
 * Watches the in-cab camera's vehicle once a frame and moves the needles' Dashboard along when
 * that vehicle changes. LateUpdate compares the driven vehicle with bound and calls Bind on a
 * difference; Bind starts with Unbind, and OnDestroy ends with it, so the Dashboard added here is
 * removed again.
 */
#include "world/camera/CabDashboard.h"

#include "platform/core/GameObject.h"
#include "vehicle/body/VehicleMain.h"
#include "vehicle/driving/Dashboard.h"
#include "world/camera/CameraControlInterior.h"

namespace offroad {

void CabDashboard::Start() { LateUpdate(); }

void CabDashboard::LateUpdate() {
    CameraControlInterior* interior = interiorCamera.Get();
    VehicleMain* driven = interior ? interior->drivenVehicle.Get() : nullptr;
    if (driven != bound.Get()) Bind(driven);
    const bool inCab = interior && interior->IsEnabled() && driven;
    if (eng::GameObject* p = panel.Get(); p && p->LocallyActive() != inCab) p->SetActivation(inCab);
}

void CabDashboard::OnDestroy() { Unbind(); }

void CabDashboard::Unbind() {
    if (Dashboard* old = dashboard.Get()) eng::Destroy(old);
    dashboard = nullptr;
    bound = nullptr;
}

void CabDashboard::Bind(VehicleMain* vehicle) {
    Unbind();
    bound = vehicle;
    if (!vehicle) return;
    Dashboard* dash = vehicle->gameObject->AttachComponent<Dashboard>();
    dashboard = dash;
    dash->speed_needle = speedNeedle;
    dash->rpm_needle = rpmNeedle;
    dash->speed_maxValue = speedMaxValue;
    float maxRpm = vehicle->vehicleItem ? vehicle->vehicleItem->max_rpm : 0.0f;
    // An item without a positive maximum falls back to the engine's setting: 0 on the item and
    // 6000 in the engine give a scale to 6000. The negated test also catches NaN.
    if (!(maxRpm > 0.0f))
        if (const eng::VehicleController* vc = vehicle->vehicleController.Get()) maxRpm = vc->engine.settings.maxRpm;
    dash->rpm_maxValue = maxRpm;
    dash->speed_startAngle = dash->rpm_startAngle = startAngle;
    dash->speed_endAngle = dash->rpm_endAngle = endAngle;
    dash->speed_needleSmoothing = dash->rpm_needleSmoothing = needleSmoothing;
}

}  // namespace offroad
