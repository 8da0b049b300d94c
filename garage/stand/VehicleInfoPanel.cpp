/*
 * Fills the name, power and weight texts from a vehicle and shows or hides their panel. UpdateInfo
 * remembers the vehicle, so that UpdateInfoPanel can read the same one again after a short wait.
 */
#include "garage/stand/VehicleInfoPanel.h"

#include "platform/core/GameObject.h"
#include "platform/ui/NumberFormat.h"

namespace offroad {

eng::Handle<VehicleInfoPanel> VehicleInfoPanel::instance;

std::string VehicleInfoPanel::PowerText(float kilowatts) {
    // Dividing by 0.746 turns kilowatts into horsepower: 149.2 kW gives 200.
    return "<size=21><b>" + eng::ui::FormatNumber(kilowatts / 0.746f, "F0");
}

std::string VehicleInfoPanel::WeightText(float kilograms) { return "<size=21><b>" + eng::ui::FormatNumber(kilograms, "F0"); }

void VehicleInfoPanel::UpdateInfo(VehicleMain* vehicleMain) {
    vehicle = vehicleMain;
    // Null forgets the vehicle but leaves the last texts standing.
    if (!vehicleMain) return;
    if (auto* t = infoName.Get(); t && vehicleMain->vehicleItem) t->text = vehicleMain->vehicleItem->display_name;
    if (auto* vc = vehicleMain->vehicleController.Get()) {
        if (auto* t = infoPower.Get()) t->text = PowerText(vc->engine.settings.maxPowerKW);
        // The weight is the rigid body's current mass, so it needs both a controller and a body;
        // otherwise the old text stays.
        if (auto* body = vc->rigidbody()) UpdateWeightLabel(body->mass);
    }
}

void VehicleInfoPanel::UpdateWeightLabel(float weight) {
    if (auto* t = infoWeight.Get()) t->text = WeightText(weight);
}

// With no panel this falls through to ShowInfoPanel, which then does nothing.
void VehicleInfoPanel::ToggleInfoPanel() {
    eng::GameObject* p = panel.Get();
    if (p && p->ActiveInScene()) HideInfoPanel();
    else ShowInfoPanel();
}

void VehicleInfoPanel::ShowInfoPanel() {
    if (auto* p = panel.Get()) p->SetActivation(true);
}

void VehicleInfoPanel::HideInfoPanel() {
    if (auto* p = panel.Get()) p->SetActivation(false);
}

eng::Routine VehicleInfoPanel::UpdateInfoPanel() {
    co_await eng::WaitSeconds{0.1f};
    // If the vehicle went away during the wait, the handle gives null and the texts stay as they
    // are.
    UpdateInfo(vehicle.Get());
}

}  // namespace offroad
