#pragma once
// The cab view's dashboard: a panel of the driving view's canvas, shown exactly while the in-cab
// camera is in use, whose speedometer and tachometer needles the driven vehicle's Dashboard turns.
// Each time the in-cab camera is handed another vehicle, the panel puts a Dashboard of its own on
// it (leaving any other, a cab model's say, with its needles) with these needles and scales: the
// speedometer to speedMaxValue km/h, the tachometer to the vehicle's maximum RPM.
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "vehicle/driving/Dashboard.h"

namespace offroad {

class CameraControlInterior;
class VehicleMain;

class CabDashboard : public eng::Component {
    ENG_COMPONENT(CabDashboard)

    eng::Handle<CameraControlInterior> interiorCamera;
    eng::Handle<eng::GameObject> panel;
    eng::Handle<eng::Transform> speedNeedle;
    eng::Handle<eng::Transform> rpmNeedle;
    float speedMaxValue = 160.0f;
    float startAngle = 135.0f;
    float endAngle = -135.0f;
    float needleSmoothing = 0.3f;
    ENG_FIELDS(CabDashboard, interiorCamera, panel, speedNeedle, rpmNeedle, speedMaxValue, startAngle, endAngle,
               needleSmoothing)

    void Start() override;
    void LateUpdate() override;

    void OnDestroy() override;

    // The vehicle whose readings the needles show, and the Dashboard that turns them; none before
    // the first cab view.
    VehicleMain* ShownVehicle() const { return bound.Get(); }
    Dashboard* NeedlesDashboard() const { return dashboard.Get(); }

private:
    void Bind(VehicleMain* vehicle);
    void Unbind();
    eng::Handle<VehicleMain> bound;
    eng::Handle<Dashboard> dashboard;
};

}  // namespace offroad
