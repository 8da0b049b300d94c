#pragma once
// The workshop's gear-ratio sliders: one per ratio of the installed gearbox or transfer case, and
// the final-ratio multiplier of a gearbox. The sliders write straight into the tune record the
// vehicle runs on.
#include <memory>
#include <vector>

#include "frame/records/UpgradeData.h"
#include "frame/ui/CustomSlider.h"
#include "platform/core/Component.h"
#include "platform/core/DocumentValues.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "vehicle/parts/VehicleUpgrades.h"

namespace offroad {

class GearsInterface : public eng::Component {
    ENG_COMPONENT(GearsInterface)

    eng::Handle<eng::GameObject> ui;
    eng::TemplateRef sliderPrefab;
    eng::Handle<eng::Transform> slidersContainer;
    ENG_FIELDS(GearsInterface, ui, sliderPrefab, slidersContainer)

    std::vector<eng::Handle<CustomSlider>> ratioSliders;
    std::vector<VehicleUpgrades::GearRatio> itemRatios;
    float itemFinalRatio = 0.0f;
    std::shared_ptr<UpgradeData::GearboxData> gearboxData;
    std::shared_ptr<UpgradeData::TransfercaseData> transfercaseData;
    // Raised when the player lets go of a slider or resets them.
    eng::Event<> OnSliderTouchUp;

    // A tune with fewer ratios than the item is first made as long as the item's list.
    void SetupGearbox(const VehicleUpgrades::Gearbox& item, std::shared_ptr<UpgradeData::GearboxData> data);
    void SetupTransfercase(const VehicleUpgrades::Transfercase& item, std::shared_ptr<UpgradeData::TransfercaseData> data);
    void Show();
    void Hide();
    void OnSliderChanged(CustomSlider* slider);
    void OnButtonReset();

    // Quietly into a range, as every panel's slider is set up: never a value-changed call.
    static void PrepareSlider(CustomSlider& slider, float min, float max, float value, const std::string& format);

private:
    void Build(const std::vector<VehicleUpgrades::GearRatio>& ratios, std::vector<float>& data, float finalRatio);
    CustomSlider* AddCustomSlider(const std::string& label_name, float min, float max, float ratio);
    void Clear();
    std::vector<eng::Handle<eng::GameObject>> cleanObjects;
};

}  // namespace offroad
