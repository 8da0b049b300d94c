#pragma once
// The workshop's ballast slider, shown only with the "custom" weight upgrade fitted.
#include "frame/ui/CustomSlider.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class WeightInterface : public eng::Component {
    ENG_COMPONENT(WeightInterface)

    eng::Handle<eng::GameObject> ui;
    eng::Handle<eng::GameObject> uiPanelSlider;
    eng::Handle<eng::GameObject> uiPanelWarning;
    eng::Handle<CustomSlider> uiSlider;
    ENG_FIELDS(WeightInterface, ui, uiPanelSlider, uiPanelWarning, uiSlider)

    eng::Handle<VehicleMain> vehicle;
    eng::Event<> OnSliderTouchUp;

    void Start() override;
    void Initialize(VehicleMain* vehicleMain);
    void Show();
    void Hide();
    void OnTouchUp();
    void OnButtonReset();

    // Both bodies of the vehicle take the mass: the vehicle physics' and the rigid body's own.
    static void SetMasses(VehicleMain& vehicleMain, float mass);

private:
    int touchUpListener = 0;
};

}  // namespace offroad
