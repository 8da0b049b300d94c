#pragma once
// The workshop's per-axle tune sliders: wheel width, wheel and rims radius, track size and
// width, and the six suspension values, one slider for each axle name ("front", "rear", "all").
#include <string>
#include <utility>
#include <vector>

#include "frame/ui/CustomSlider.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/ui/Graphic.h"
#include "vehicle/body/VehicleMain.h"

namespace offroad {

class AxlesInterface : public eng::Component {
    ENG_COMPONENT(AxlesInterface)

    eng::Handle<eng::GameObject> ui;
    eng::Handle<CustomSlider> uiSliderFront;
    eng::Handle<CustomSlider> uiSliderRear;
    eng::Handle<CustomSlider> uiSliderAll;
    eng::Handle<eng::GameObject> tabsTuneWheels;
    eng::Handle<eng::GameObject> tabsTuneTracks;
    eng::Handle<eng::GameObject> tabsTuneSuspensions;
    eng::Handle<eng::ui::Text> tuneLabel;
    // Each slider's reset button, shown with it.
    eng::Handle<eng::GameObject> resetFront;
    eng::Handle<eng::GameObject> resetRear;
    eng::Handle<eng::GameObject> resetAll;
    ENG_FIELDS(AxlesInterface, ui, uiSliderFront, uiSliderRear, uiSliderAll, tabsTuneWheels, tabsTuneTracks,
               tabsTuneSuspensions, tuneLabel, resetFront, resetRear, resetAll)

    std::string tune_id = "wheels_width";
    eng::Handle<VehicleMain> vehicle;
    // Raised when the player lets go of a slider or resets it.
    eng::Event<CustomSlider*> OnSliderTouchUp;

    struct Range {
        float min = 0.0f, max = 1.0f, value = 0.0f;
        const char* format = "F2";
    };

    void Start() override;
    void Initialize(VehicleMain* vehicleMain);
    void Setup(const std::string& tune);
    // "wheels", "tracks" or "suspensions".
    void Show(const std::string& group);
    void Hide();
    void OnTuneTab(const std::string& tune);
    void OnTuneSliderChanged(CustomSlider* slider);
    // The slider of that axle name back to the catalogue's value.
    void OnButtonReset(const std::string& axle_name);
    // The axle a slider tunes, -1 for none.
    int AxleOf(const CustomSlider* slider) const;
    CustomSlider* SliderOf(const std::string& axle_name) const;

    // The range and current value of a tune of an axle; false when the axle has nothing to tune.
    bool RangeOf(int axle, const std::string& tune, Range& out) const;

private:
    std::vector<std::pair<eng::Handle<CustomSlider>, int>> axles;
    bool subscribed = false;
};

}  // namespace offroad
