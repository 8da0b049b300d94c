#pragma once
// The name, power and weight of the vehicle on a stand.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Routine.h"
#include "platform/ui/Graphic.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class VehicleInfoPanel : public eng::Component {
    ENG_COMPONENT(VehicleInfoPanel)

    static eng::Handle<VehicleInfoPanel> instance;

    eng::Handle<eng::GameObject> panel;
    eng::Handle<eng::ui::Text> infoName;
    eng::Handle<eng::ui::Text> infoPower;
    eng::Handle<eng::ui::Text> infoWeight;
    eng::Handle<VehicleMain> vehicle;
    ENG_FIELDS(VehicleInfoPanel, panel, infoName, infoPower, infoWeight)

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.Get() == this) instance = nullptr;
    }

    void UpdateInfo(VehicleMain* vehicleMain);
    void UpdateWeightLabel(float weight);
    void ToggleInfoPanel();
    void ShowInfoPanel();
    void HideInfoPanel();
    eng::Routine UpdateInfoPanel();

    // "<size=21><b>" and the engine's power in horsepower (kW / 0.746, no decimals).
    static std::string PowerText(float kilowatts);
    static std::string WeightText(float kilograms);
};

}  // namespace offroad
