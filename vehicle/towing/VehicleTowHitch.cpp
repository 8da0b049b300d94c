#include "vehicle/towing/VehicleTowHitch.h"

#include "platform/core/GameObject.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

VehicleTowHitch::VehicleTowHitch(const VehicleTowHitch& other) = default;

namespace {
// The model may put the point at any depth below the part (under "InstallPoints", for one).
eng::Transform* FindBelow(eng::Transform* root, const std::string& name) {
    for (const auto& child : root->Children()) {
        if (child->IsDestroyed()) continue;
        if (child->name == name) return child->transform();
        if (eng::Transform* t = FindBelow(child->transform(), name)) return t;
    }
    return nullptr;
}
}  // namespace

void VehicleTowHitch::Awake() {
    VehiclePart::Awake();
    if (!hitchPoint) hitchPoint = FindBelow(transform(), hitchPointName);
}

void VehicleTowHitch::Initialize(VehicleMain* vehicleMain) {
    VehiclePart::Initialize(vehicleMain);
    eng::VehicleController* vc = vehicleMain ? vehicleMain->vehicleController.Get() : nullptr;
    if (!vc) return;
    vc->hitchPoint = hitchPoint;
    vc->trailerHitchEnabled = true;
}

void VehicleTowHitch::OnDestroy() {
    VehiclePart::OnDestroy();
    VehicleMain* v = vehicle.Get();
    eng::VehicleController* vc = v ? v->vehicleController.Get() : nullptr;
    if (!vc) return;
    // Only the hitch this part gave: a newer hitch part may have taken over already.
    const eng::Transform* given = vc->hitchPoint.Weak().lock().get();
    if (given != hitchPoint.Weak().lock().get()) return;
    vc->hitchPoint = nullptr;
    vc->trailerHitchEnabled = false;
    if (eng::VehicleSimulation* sim = vc->Simulation())
        if (sim->trailerHitch.IsAttached()) sim->trailerHitch.Detach();
}

}  // namespace offroad
