/*
 * Lets the player add or remove ballast with a slider and puts the result on the vehicle at once.
 * Initialize must come first, as it sets the vehicle that Show and OnTouchUp work on. Letting go
 * of the slider and pressing reset both end in OnTouchUp, which writes the working record, sets
 * the masses and then tells the listeners.
 */
#include "garage/workshop/WeightInterface.h"

#include "garage/workshop/GearsInterface.h"
#include "platform/core/GameObject.h"

namespace offroad {

void WeightInterface::Start() {
    if (auto* slider = uiSlider.Get())
        touchUpListener = slider->OnTouchUp.Subscribe([this](CustomSlider*) { OnTouchUp(); });
}

void WeightInterface::SetMasses(VehicleMain& vehicleMain, float mass) {
    if (auto* vc = vehicleMain.vehicleController.Get()) vc->SetMass(mass);
    if (auto* body = vehicleMain.rb.Get()) body->mass = mass;
}

void WeightInterface::Initialize(VehicleMain* vehicleMain) {
    vehicle = vehicleMain;
    CustomSlider* slider = uiSlider.Get();
    if (!vehicleMain || !vehicleMain->vehicleItem || !vehicleMain->vehicleData || !slider) return;
    // Ballast may reach 15% of the item's weight either way: a weight of 2000 gives -300 to +300.
    const float range = 0.15f * vehicleMain->vehicleItem->weight;
    GearsInterface::PrepareSlider(*slider, -range, range, vehicleMain->vehicleData->upgradeData.custom_weight, "F0");
    if (auto* l = slider->uiLabelMax.Get()) l->text = "+" + l->text;
}

void WeightInterface::Show() {
    if (auto* go = ui.Get()) go->SetActivation(true);
    const VehicleMain* v = vehicle.Get();
    const bool custom = v && v->vehicleData && v->vehicleData->upgradeData.weight_selected == "custom";
    if (auto* p = uiPanelSlider.Get()) p->SetActivation(custom);
    if (auto* p = uiPanelWarning.Get()) p->SetActivation(!custom);
}

void WeightInterface::Hide() {
    if (auto* go = ui.Get()) go->SetActivation(false);
}

void WeightInterface::OnTouchUp() {
    VehicleMain* v = vehicle.Get();
    CustomSlider* slider = uiSlider.Get();
    if (!v || !slider || !v->vehicleData || !v->vehicleItem) return;
    v->vehicleData->upgradeData.custom_weight = slider->value;
    // Worked from the item's weight rather than the current mass, so repeated moves do not add up.
    SetMasses(*v, v->vehicleItem->weight + slider->value);
    OnSliderTouchUp.Invoke();
}

void WeightInterface::OnButtonReset() {
    // The quiet set raises no change event, so OnTouchUp is called by hand to store the zero and
    // restore the mass.
    if (auto* slider = uiSlider.Get()) slider->SetValueQuietly(0.0f);
    OnTouchUp();
}

}  // namespace offroad
